#pragma once

#include "common/TestKeys.h"
#include "KeyboardRig.h"
#include "common/FakeDialogs.h"
#include "common/SkinClick.h"

#include "firmware/FirmwareUpdateRun.h"
#include "skin/ControlFactory.h"
#include "support/FileDialogRequest.h"
#include "update/FormUpdate.h"
#include "update/UpdateWindowHost.h"

#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace j460::test {

// The program around the update window: English texts, the built skins,
// the keyboard emulator behind the device table, message boxes and the file
// dialog answering as the test scripted them and recording what they were asked.
class FakeUpdateHost final : public UpdateWindowHost
{
public:
    explicit FakeUpdateHost(KeyboardRig& rig)
        : rig_(rig), controls_(&mainWindow_),
          run_({rig.host, rig.controller, rig.clock}, rig.host.updateState, QStringLiteral(J460_HANDSHAKE_FILE))
    {
    }

    QString TextById(int n) const override { return EnglishText(n); }
    QString SkinFolder() const override { return QStringLiteral(J460_SKIN_FOLDER); }
    QWidget* MainWindow() const override { return const_cast<QWidget*>(&mainWindow_); }
    QString MainFontFace() const override { return {}; }
    ControlFactory& Controls() override { return controls_; }
    const KeyState& HeldKeys() const override { return keys.State(); }
    bool ProgramEnding() const override { return rig_.host.ending; }
    int DeviceCount() const override { return rig_.table.DeviceCount(); }
    TClassDevice* DeviceAt(int slot) const override { return rig_.table.DeviceAt(slot); }
    TClassDevice* CurrentDevice() const override { return rig_.table.CurrentDevice(); }
    void SetUpdateCount(int count) override { counts.push_back(count); }
    FirmwareUpdateRun& FirmwareUpdate() override { return run_; }
    int ShowMessageBox(const QString& skinFile, const QString& message, const QString& /*title*/) override
    {
        return boxes.Show(skinFile, message);
    }
    QString ChooseFile(const FileDialogRequest& request) override
    {
        fileRequests.push_back(request);
        return chosenFile;
    }
    void SuspendProfileSwitching(bool suspend) override { switchingSuspended = suspend; }
    void LockMainWindow(bool lock) override
    {
        lockDepth += lock ? 1 : -1;
        if (onLock)
            onLock(lock);
    }

    // What the test sets and reads; a test fake, so plain members.
    std::vector<int> counts; // of SetUpdateCount, in order
    ScriptedMessageBoxes boxes;
    QString chosenFile;
    std::vector<FileDialogRequest> fileRequests;
    bool switchingSuspended = false;
    int lockDepth = 0;
    std::function<void(bool)> onLock;

    TestKeys keys;

private:
    KeyboardRig& rig_;
    QWidget mainWindow_;
    ControlFactory controls_;
    FirmwareUpdateRun run_;
};

// The update window on the fake program, the keyboard (running the given
// firmware) on the emulator and connected.
class UpdateWindowRig
{
public:
    explicit UpdateWindowRig(std::uint16_t version = 0x0302) : keyboardRig(version)
    {
        keyboardRig.table.OnDeviceChange();
        keyboardRig.keyboard.ClearSeenTransfers();
    }

    TClassDevice& Device() { return keyboardRig.Device(); }

    // Opens the window and runs the steps while it is shown; the window is
    // cancelled afterwards unless the steps closed it. The window's result.
    int Open(bool builtin, const std::function<void(TFormUpdate&)>& steps)
    {
        QTimer showing;
        showing.setSingleShot(true);
        QObject::connect(&showing, &QTimer::timeout, &window, [this, &steps] {
            steps(window);
            if (window.isVisible() && !window.UpdateRunning())
                window.reject();
        });
        showing.start(0);
        return window.ShowUpdateWindow(builtin);
    }

    static void Click(TSkin* skin, const char* name)
    {
        ASSERT_TRUE(skin);
        ASSERT_TRUE(ClickSkinControl(*skin, QLatin1String(name))) << name;
    }

    // Report 5 blocks the keyboard was sent with the command.
    int BlocksSent(std::uint8_t command) const
    {
        int count = 0;
        for (const sim::SeenTransfer& seen : keyboardRig.Seen(sim::SeenTransfer::Kind::SetFeature, 0x05))
            count += seen.bytes.size() > 1 && static_cast<std::uint8_t>(seen.bytes[1]) == command ? 1 : 0;
        return count;
    }
    bool KeyboardUntouched() const { return keyboardRig.keyboard.SeenTransfers().empty(); }

    KeyboardRig keyboardRig;
    FakeUpdateHost host{keyboardRig};
    TFormUpdate window{host};
};

} // namespace j460::test
