#pragma once

#include "device/DeviceTable.h"
#include "device/MainWindowServices.h"
#include "i18n/Language.h"
#include "macro/MacroStore.h"
#include "mainwindow/FileChooser.h"
#include "mainwindow/LightSyncData.h"
#include "support/Folders.h"
#include "support/Messages.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace j460 {

namespace platform {
class HidController;
}

class BalloonHint;
class Clock;
class ControlFactory;
class InstanceChannel;
class KeyboardPages;
class TFormHint;
class TickTimer;
class TrayIcon;
class TSkin;
class TSkinImage;
struct TSkinButton;
class UiLock;

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

// What a start of the program hands its main window. Everything has the
// program's own default; tests replace the pieces that reach the outside.
struct MainWindowSetup
{
    QStringList arguments;             // after the program's name
    Folders folders;
    QString instanceName;              // the single-instance channel's name
    std::function<std::unique_ptr<platform::HidController>()> makeHidController;
    std::vector<DeviceTable::DeviceFactory> devices;
    Clock* clock = nullptr;            // the clock waits run on
    FileChooser chooseFile;            // open and save dialogs
    std::function<void(const QString&)> showPlainMessage; // fatal start-up messages
    std::function<void(const QString&)> openAddress;      // "Help" and "Web"
};

// The defaults of this run: the folders, the channel, the HID controller of
// the arguments, the keyboard model, the desktop's dialogs and messages.
MainWindowSetup ProgramSetup(const QStringList& arguments);

// The address "Help" and "Web" open and "Web" shows.
QString WebAddress();

// The main window: a borderless window drawn by "skin_main.ini" that shows the
// current device, its versions and its pages, carries the global commands,
// and lives in the tray. It owns the device table and is the hub through
// which devices and dialogs reach texts, folders, menus and each other.
class TForm1 final : public QWidget, public MainWindowServices
{
public:
    // Runs the whole first start-up; Terminating() tells whether it failed or
    // this start handed over to a running instance.
    explicit TForm1(MainWindowSetup setup);
    ~TForm1() override;

    // The other windows, closed with the main window.
    void SetOtherWindows(std::vector<QWidget*> windows, TFormHint* messageBox);
    // Texts, tray menu, devices ready, first device search, tick timer.
    void MainInitialisation();

    // --- program state
    bool Terminating() const { return terminating_; }
    bool Constructed() const { return constructed_; }
    bool Exiting() const { return exiting_; }
    bool DeleteOnExit() const { return deleteOnExit_; }
    const Languages& Language() const { return languages_; }
    TSkin* MainSkin() const { return skin_.get(); }
    TrayIcon& Tray() const { return *tray_; }
    TickTimer& Ticks() const { return *ticks_; }
    DeviceTable& Devices() const { return *devices_; }
    QMenu* ProfileMenu() const { return profileMenu_.get(); }
    KeyboardPages* ModelPages() const { return keyboardPages_.get(); }

    // --- main window (skin and pages)
    bool BuildMainWindow();
    void RefreshDeviceCaptions() override;
    void RebuildPageButtons() override;
    // -1: the device's requested page if set, else its shown page.
    void ShowPage(int index);
    void ShowPage() override { ShowPage(-1); }
    void RefreshUpdateButton();
    void SetUpdateCount(int count);
    void RefreshModeCaption(TClassDevice& device) override;
    void OnMainSkinClick(TSkin& skin, const TSkinButton* control);

    // --- tray and window behaviour
    void SetTrayIcon(bool normal);
    // < 0: automatic (a device available with settings read); 0 false; > 0 true.
    void SetTrayState(int state);
    void SetTrayStateAutomatic() override { SetTrayState(-1); }
    void OpenMainWindow(bool show, bool force) override;
    void CloseMainWindow() override;
    void EnableUi(bool on) override;
    bool UiEnabled() const override { return uiEnabled_; }
    // "Exit" of the tray menu.
    void ExitProgram();

    // --- languages
    void SetLanguage(int id);
    void ApplyLanguage();
    void ApplyFonts();

    // --- light sync
    int SendLightSync(const LightSyncRecord* record, int apply, int save, int group);
    std::uint32_t LightSyncGroupsPresent() const;
    void RestartTickReports(int slot);
    void RestartTickReports() override { RestartTickReports(-1); }

    // --- profiles
    void RefreshProfileCaption();
    void RefreshProfileCaptions() override { RefreshProfileCaption(); }
    void SelectProfileOnSlot(int profile, int slot);
    void ExportProfile(int profile);
    void ImportProfile(int profile);

    // --- automatic profile switching: the wish and whether it is on
    void SetAutoSwitch(bool on, bool remember);
    void SetShellHook(bool on) override { SetAutoSwitch(on, true); }
    bool AutoSwitchActive() const { return autoSwitchActive_; }

    // --- the private messages of the main window
    void OnPrivateMessage(const PrivateMessage& message);

    // --- what the device layer asks of the window
    QString TextById(int n) const override { return languages_.TextById(n); }
    QString SkinFolder() const override { return folders_.skins; }
    QString ConfigFolder() const override { return folders_.config; }
    bool ProgramEnding() const override { return terminating_; }
    bool DevicesReady() const override { return devicesReady_; }
    bool DemoMode() const override { return demo_; }
    bool ShowOnFirstConnection() const override { return showOnFirstConnection_; }
    void ClearShowOnFirstConnection() override { showOnFirstConnection_ = false; }
    bool MainWindowVisible() const override { return isVisible(); }
    TClassDevice* DeviceAt(int slot) const override;
    int DeviceCount() const override;
    TClassDevice* CurrentDevice() const override;
    const TClassDevice* FirmwareTarget() const override { return nullptr; }
    bool FirmwareUpdating() const override { return false; }
    bool UpdateBusy() const override { return false; }
    void ShowPlainMessage(const QString& text) override;
    void CheckForUpdates() override;
    void RefreshLightSyncDevices() override;
    void ShowPageSkin(TSkin& skin) override;
    void SetSkinFont(TSkin& skin, const QString& face, Charset charset) override;
    void DestroySkin(TSkin* skin) override;
    std::unique_ptr<DeviceTimer> CreateTimer(int intervalMs, std::function<void()> tick) override;
    MacroStore& Macros() override { return macros_; }
    void RefreshDevicePages(TClassDevice& device) override;
    void ClearKeyHighlights() override;
    bool HasKeyboardPicture() const override;
    void ShowKeyColours(std::span<const KeyOverlay> overlays) override;
    void PostKeyAction(std::uintptr_t wParam) override;
    bool MainWindowMinimised() const override { return isMinimized(); }
    bool MainWindowInForeground() const override { return isActiveWindow(); }
    bool PopupMenuOpen() const override { return popupMenuOpen_; }
    bool ClickHandlerRunning() const override;
    int BuildModelPages(TClassDevice& device, QPoint origin, const PageSkinKeeper& keep) override;
    void PrepareModelPage(TClassDevice& device, int index) override;
    void ModelPageShown(TClassDevice& device, int index) override;
    void UpdateModelPageTexts(TClassDevice& device) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // start-up and shutdown
    void PrepareMenus();
    bool StartInstance();
    bool HandOverOrClaim();
    bool InitialiseSettings();
    void FinishConstruction();
    void Shutdown();
    void DeleteAllSettings();

    // the main skin
    void DestroySkins();
    bool BuildDevicePages();
    void FillProfileMenu();
    void SetPageButtonCaptions();
    QString FirmwareText(const TClassDevice* device) const;
    void SetMainCaptions();
    void MouseLeaveAll();
    void HidePlacedControls();
    void ForEachDevice(const std::function<void(TClassDevice&)>& action) const;
    KeyboardPages* PagesOf(const TClassDevice& device) const;

    // clicks of the main skin; the profile manager, the light-sync dialog and
    // the update window have no action yet
    void MinimiseClicked();
    void CloseClicked();
    void OkClicked();
    void ApplyClicked();
    void HelpClicked();
    void LanguageClicked();
    void PreviousDeviceClicked();
    void NextDeviceClicked();
    void ProfileSelectClicked();
    void DeviceSelectClicked();
    void ResetDefaultClicked();
    void ResetClicked();
    void ImportClicked();
    void ExportClicked();
    void ModeSelectClicked();
    void CommitAll();
    using ClickAction = void (TForm1::*)();
    static const std::array<ClickAction, 22> kClickActions;

    bool WaitForForeground();
    bool AllDevicesAccept(const QString& path) const;
    FileDialogRequest ProfileDialogRequest(const TClassDevice& device, bool save) const;

    MainWindowSetup setup_;
    Folders folders_;
    Clock& clock_;
    Languages languages_;
    MacroStore macros_;

    // start-up flags
    bool demo_ = false;
    bool showOnFirstConnection_ = true;
    bool deleteOnExit_ = false;
    bool constructed_ = false;
    bool devicesReady_ = false;
    bool exiting_ = false;
    bool terminating_ = false;
    bool shutDown_ = false;

    std::unique_ptr<InstanceChannel> instance_;
    std::unique_ptr<LightSyncStore> lightSync_;
    // The keyboard's pages outlive the device table, whose devices free their skins.
    std::unique_ptr<KeyboardPages> keyboardPages_;
    // The controller outlives the device table that checks devices out of it.
    std::unique_ptr<platform::HidController> hid_;
    std::unique_ptr<DeviceTable> devices_;
    std::unique_ptr<TickTimer> ticks_;
    std::unique_ptr<ControlFactory> controls_;
    std::unique_ptr<BalloonHint> balloonHint_;

    TSkinImage* image1_;
    std::unique_ptr<TSkin> skin_;
    QPoint pageOrigin_;
    std::array<bool, 4> pageButtonInUse_{};
    std::vector<TSkin*> pageSkins_; // the devices' page skins shown so far

    std::unique_ptr<QMenu> languageMenu_;
    std::unique_ptr<QMenu> profileMenu_;
    QMenu* deviceSelectMenu_ = nullptr;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<UiLock> uiLock_;
    bool uiEnabled_ = true;
    bool opening_ = false;
    bool popupMenuOpen_ = false;
    bool autoSwitchWish_ = false;
    bool autoSwitchActive_ = false;
    int updateCount_ = 0;
    int installedFontId_ = -1;

    std::vector<QPointer<QWidget>> otherWindows_;
    TFormHint* messageBox_ = nullptr;
};

} // namespace j460
