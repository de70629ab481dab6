/*
 * A fake of the main window's services for the device layer. It answers queries from plain members
 * that a test sets and appends each reaction to the calls list, so the order can be compared. The
 * device queries forward to table only once a test sets it. The folders are fixed strings rather
 * than a temporary directory. Opening and closing the window also track its visibility, and skin
 * calls record only the font face or the call's name.
 */
#pragma once

#include "device/DeviceTable.h"
#include "device/MainWindowServices.h"

#include <QStringList>

namespace j460::test {

// The main window as the device layer sees it, recording each reaction.
class FakeServices final : public MainWindowServices
{
public:
    QString TextById(int n) const override { return QStringLiteral("text %1").arg(n); }
    QString SkinFolder() const override { return QStringLiteral("/skins/"); }
    QString ConfigFolder() const override { return configFolder; }

    bool ProgramEnding() const override { return ending; }
    bool DevicesReady() const override { return devicesReady; }
    bool DemoMode() const override { return demo; }
    bool ShowOnFirstConnection() const override { return showOnFirstConnection; }
    void ClearShowOnFirstConnection() override { showOnFirstConnection = false; }
    bool MainWindowVisible() const override { return windowVisible; }

    // Without a table these report no devices and no current device.
    TClassDevice* DeviceAt(int slot) const override { return table ? table->DeviceAt(slot) : nullptr; }
    int DeviceCount() const override { return table ? table->DeviceCount() : 0; }
    TClassDevice* CurrentDevice() const override { return table ? table->CurrentDevice() : nullptr; }

    const TClassDevice* FirmwareTarget() const override { return firmwareTarget; }
    bool FirmwareUpdating() const override { return firmwareUpdating; }
    bool UpdateBusy() const override { return updateBusy; }

    void ShowPlainMessage(const QString& text) override { calls << QStringLiteral("message ") + text; }
    void RebuildPageButtons() override { calls << QStringLiteral("RebuildPageButtons"); }
    void RefreshProfileCaptions() override { calls << QStringLiteral("RefreshProfileCaptions"); }
    void RefreshDeviceCaptions() override { calls << QStringLiteral("RefreshDeviceCaptions"); }
    void ShowPage() override { calls << QStringLiteral("ShowPage"); }
    void SetTrayStateAutomatic() override { calls << QStringLiteral("SetTrayStateAutomatic"); }
    // Opening only ever makes the window visible. Only CloseMainWindow hides it again.
    void OpenMainWindow(bool show, bool force) override
    {
        calls << QStringLiteral("OpenMainWindow %1 %2").arg(show).arg(force);
        windowVisible = windowVisible || show;
    }
    void CloseMainWindow() override
    {
        calls << QStringLiteral("CloseMainWindow");
        windowVisible = false;
    }
    void RestartTickReports() override { calls << QStringLiteral("RestartTickReports"); }
    void SetShellHook(bool on) override { calls << QStringLiteral("SetShellHook %1").arg(on); }
    void CheckForUpdates() override { calls << QStringLiteral("CheckForUpdates"); }
    void RefreshLightSyncDevices() override { calls << QStringLiteral("RefreshLightSyncDevices"); }

    void ShowPageSkin(TSkin& /*skin*/) override { calls << QStringLiteral("ShowPageSkin"); }
    // Records only the face, for example "SetSkinFont Arial". The skin and the character set are
    // ignored.
    void SetSkinFont(TSkin& /*skin*/, const QString& face, Charset /*charset*/) override
    {
        calls << QStringLiteral("SetSkinFont ") + face;
    }
    void DestroySkin(TSkin* /*skin*/) override { calls << QStringLiteral("DestroySkin"); }

    // The knobs and the record a test reads; a test fake, so plain members.
    const DeviceTable* table = nullptr;
    QString configFolder = QStringLiteral("/config/");
    bool ending = false;
    bool devicesReady = true;
    bool demo = false;
    bool showOnFirstConnection = true;
    bool windowVisible = false;
    // No firmware target and no update in progress until a test sets them.
    const TClassDevice* firmwareTarget = nullptr;
    bool firmwareUpdating = false;
    bool updateBusy = false;
    QStringList calls;
};

} // namespace j460::test
