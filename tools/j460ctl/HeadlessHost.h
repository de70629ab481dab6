#pragma once

#include "device/Clock.h"
#include "device/DeviceTable.h"
#include "device/MainWindowServices.h"
#include "firmware/FirmwareUpdateRun.h"
#include "i18n/Language.h"
#include "macro/MacroStore.h"
#include "support/Folders.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace j460 {

namespace platform {
class HidController;
}

class TClassDevice5316;

// The languages with the one configured in "config_main.ini" (or the
// system's) chosen, as the program chooses it at start-up.
Languages LoadLanguages(const QString& configFolder);

// What the main window is to the device layer, without a window: texts in
// the configured language, the folders, the device table with its one
// keyboard, the macro store, timers on the event loop and the firmware
// update flags. Window reactions have nothing to show and do nothing.
class HeadlessHost final : public MainWindowServices, public FirmwareUpdateFlags
{
public:
    // hidArguments pick the HID backend ("--simulate" for the emulator).
    HeadlessHost(const QString& configFolder, const QStringList& hidArguments);
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Enumerates and connects; waits a moment for a keyboard the backend
    // announces late (the emulator's socket). The model object exists either way.
    void ConnectDevices();
    TClassDevice5316& Keyboard() const;
    // The keyboard is connected and its settings were read.
    bool KeyboardReady() const;
    platform::HidController& Hid() const { return *hid_; }
    DeviceEnvironment Environment();
    // The handshake values shipped with the program.
    QString HandshakeFile() const;
    // Messages the device layer wanted the user to see, in order.
    const QStringList& PlainMessages() const { return plainMessages_; }

    // MainWindowServices
    QString TextById(int n) const override { return languages_.TextById(n); }
    QString SkinFolder() const override { return folders_.skins; }
    QString ConfigFolder() const override { return configFolder_; }
    bool ProgramEnding() const override { return false; }
    bool DevicesReady() const override { return true; }
    bool DemoMode() const override { return false; }
    bool ShowOnFirstConnection() const override { return false; }
    void ClearShowOnFirstConnection() override {}
    bool MainWindowVisible() const override { return false; }
    TClassDevice* DeviceAt(int slot) const override { return devices_->DeviceAt(slot); }
    int DeviceCount() const override { return devices_->DeviceCount(); }
    TClassDevice* CurrentDevice() const override { return devices_->CurrentDevice(); }
    const TClassDevice* FirmwareTarget() const override { return firmwareTarget_; }
    bool FirmwareUpdating() const override { return firmwareUpdating_; }
    bool UpdateBusy() const override { return updateBusy_; }
    void ShowPlainMessage(const QString& text) override { plainMessages_.append(text); }
    void RebuildPageButtons() override {}
    void RefreshProfileCaptions() override {}
    void RefreshDeviceCaptions() override {}
    void ShowPage() override {}
    void SetTrayStateAutomatic() override {}
    void OpenMainWindow(bool /*show*/, bool /*force*/) override {}
    void CloseMainWindow() override {}
    void RestartTickReports() override {}
    void SetShellHook(bool /*on*/) override {}
    void CheckForUpdates() override {}
    void RefreshLightSyncDevices() override {}
    void ShowPageSkin(TSkin& /*skin*/) override {}
    void SetSkinFont(TSkin& /*skin*/, const QString& /*face*/, Charset /*charset*/) override {}
    void DestroySkin(TSkin* /*skin*/) override {}
    std::unique_ptr<DeviceTimer> CreateTimer(int intervalMs, std::function<void()> tick) override;
    MacroStore& Macros() override { return macros_; }
    void EnableUi(bool on) override { uiEnabled_ = on; }
    bool UiEnabled() const override { return uiEnabled_; }
    void RefreshDevicePages(TClassDevice& /*device*/) override {}
    void RefreshModeCaption(TClassDevice& /*device*/) override {}
    void ClearKeyHighlights() override {}
    bool HasKeyboardPicture() const override { return false; }
    void ShowKeyColours(std::span<const KeyOverlay> /*overlays*/) override {}
    void PostKeyAction(std::uintptr_t /*wParam*/) override {}
    bool MainWindowMinimised() const override { return true; }
    bool MainWindowInForeground() const override { return false; }
    bool PopupMenuOpen() const override { return false; }
    bool ClickHandlerRunning() const override { return false; }

    // FirmwareUpdateFlags
    void SetFirmwareTarget(const TClassDevice* device) override { firmwareTarget_ = device; }
    void SetFirmwareUpdating(bool on) override { firmwareUpdating_ = on; }
    void SetUpdateBusy(bool on) override { updateBusy_ = on; }

private:
    QString configFolder_;
    Folders folders_;
    Languages languages_;
    MacroStore macros_;
    QObject eventContext_;
    std::unique_ptr<platform::HidController> hid_;
    std::unique_ptr<DeviceTable> devices_;
    QStringList plainMessages_;
    const TClassDevice* firmwareTarget_ = nullptr;
    bool firmwareUpdating_ = false;
    bool updateBusy_ = false;
    bool uiEnabled_ = true;
};

} // namespace j460
