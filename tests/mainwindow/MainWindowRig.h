/*
 * Builds a ProgramShell and its main window wired to test doubles. These are a temporary
 * configuration folder, a TestClock, and a simulated keyboard behind an emulated HID controller.
 * Callbacks record file-dialog requests, opened addresses and plain messages into public fields
 * that tests read and set. A RecordingDevice can replace the device list, so tests see commits,
 * closings, light sync data, profile transfers and key assignments. Tests call Started for a
 * window that is initialised and settled. They construct the rig directly when they must change
 * it, for example trayAvailable or an unplugged keyboard, before MainInitialisation.
 */
#pragma once

#include "../device/TestClock.h"
#include "common/FakeDesktopNotifier.h"
#include "common/FakeKeyActions.h"

#include "app/InstanceChannel.h"
#include "device/ClassDevice.h"
#include "mainwindow/MainWindow.h"
#include "model/ClassDevice5316.h"
#include "platform/hid/EmulatedHidController.h"
#include "sim/Keyboard.h"
#include "skin/Skin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace j460::test {

// A device without hardware that reports itself once and records what the
// main window asks of it.
class RecordingDevice final : public TClassDevice
{
public:
    explicit RecordingDevice(const DeviceEnvironment& environment) : TClassDevice(environment, 0x1234, 0x5678)
    {
        SetDemo(true);
    }

    std::uint8_t OutputReportId() const override { return 8; }
    void OnConnected() override { SetSettingsRead(true); }
    void CommitProfile(bool makeApplied) override
    {
        ++commits;
        TClassDevice::CommitProfile(makeApplied);
    }
    void OnClosing(bool ending) override { closings.push_back(ending); }
    void ApplyLightSync(std::span<const std::uint8_t> data, int apply, int save) override
    {
        // Formats size, apply and save into one entry; a 48-byte record applied but not saved
        // gives "48 bytes 1 0", which the light sync test expects.
        lightSyncs << QStringLiteral("%1 bytes %2 %3").arg(data.size()).arg(apply).arg(save);
    }
    // Only a path ending in own.J460 counts as the device's own, so importing that file makes no
    // transfer in the profile test.
    bool IsForeignProfilePath(const QString& path) const override { return !path.endsWith(u"own.J460"); }
    bool TransferProfileFile(bool import, int index, const QString& path) override
    {
        // Records direction, slot and path in one line and always reports success.
        transfers << QStringLiteral("%1 %2 %3").arg(import ? "import" : "export").arg(index).arg(path);
        return true;
    }
    std::optional<AssignmentRecord> GetKeyAssignment(int key, int /*profile*/) const override
    {
        // A key past the end of keys gives no assignment instead of reading past the vector.
        if (key >= static_cast<int>(keys.size()))
            return {};
        return keys[static_cast<std::size_t>(key)];
    }
    bool SetKeyAssignment(int key, const AssignmentRecord& record, int /*profile*/) override
    {
        // Expects key to index an entry that keys already holds; the tests fill keys first.
        keys[static_cast<std::size_t>(key)] = record;
        return true;
    }
    // Removes only recorder.ini from the configuration folder; the delete-on-exit test writes that
    // file and then expects the whole folder gone.
    void DeleteSettingsFiles() override { QFile::remove(Host().ConfigFolder() + QStringLiteral("recorder.ini")); }
    QString DeviceImagePath() const override { return QStringLiteral("J460/Device_Image.bmp"); }
    QString GetDisplayName() const override { return QStringLiteral("Recorder"); }
    // One group, which reaches the light sync dialog as groupsPresent 1.
    int LightSyncGroups() const override { return 1; }
    int MinFirmwareVersion() const override { return 0; }
    // With 0 and 0xFFFF as the bounds, every 16-bit firmware version lies inside the range.
    int MaxFirmwareVersion() const override { return 0xFFFF; }
    QString ProfileFileExtension() const override { return QStringLiteral(".J460"); }
    QString ProfileFileTitle() const override { return QStringLiteral("J460 Profile"); }
    bool SupportsBuiltinFirmware() const override { return false; }
    int FirmwareMethod() const override { return 0; }
    QString FirmwareFileMask() const override { return {}; }
    QString FirmwareIdent() const override { return {}; }
    bool ParseFirmwareFileName(const QString&, int&, std::uint32_t&) const override { return false; }

    // What the test reads; a test double, so plain members.
    int commits = 0;
    // One entry per OnClosing call, holding its ending flag.
    std::vector<bool> closings;
    QStringList transfers;
    QStringList lightSyncs;
    std::vector<AssignmentRecord> keys;
};

// The program shell and its main window on the generated skins, with their
// own configuration folder, instance channel and simulated keyboard in the
// test process.
class MainWindowRig
{
public:
    enum class Device { Keyboard, Recorder };

    using Adjust = std::function<void(ShellSetup&)>;

    explicit MainWindowRig(QStringList arguments = {}, Device device = Device::Keyboard,
                           std::uint16_t firmware = 0x0303, const Adjust& adjust = {})
    {
        // The firmware version the simulated keyboard reports; the caption tests show 0x0303 as
        // 3.03 and 0x0205 as 2.05.
        keyboard.SetVersion(firmware);
        ShellSetup shellSetup;
        // Program and skin folders come from build definitions, while config and autostart lie
        // under the temporary folder, so each rig starts with an empty configuration.
        shellSetup.folders = {QStringLiteral(J460_PROGRAM_FOLDER), QStringLiteral(J460_SKIN_FOLDER),
                              folder.path() + QStringLiteral("/config/"), AutostartFolder()};
        // The controller is built over the rig's own keyboard, which is declared before shell and
        // so is destroyed after it.
        shellSetup.makeHidController = [this] { return std::make_unique<platform::EmulatedHidController>(keyboard); };
        // Device::Keyboard leaves the device list as ShellSetup sets it; Recorder swaps in a
        // single RecordingDevice, which Recorder() reaches as device 0.
        if (device == Device::Recorder)
            shellSetup.devices = {[](const DeviceEnvironment& e) { return std::make_unique<RecordingDevice>(e); }};
        shellSetup.clock = &clock;
        shellSetup.showPlainMessage = [this](const QString& text) { plainMessages << text; };
        // Runs after the defaults are filled and before the shell is built, so it can replace
        // folders or any other field.
        if (adjust)
            adjust(shellSetup);
        shell = std::make_unique<ProgramShell>(std::move(shellSetup));

        MainWindowSetup setup;
        setup.arguments = std::move(arguments);
        setup.instanceName = instanceName;
        // Keeps the last request for inspection and answers with chosenFile; tests cancel a dialog
        // by leaving it empty.
        setup.chooseFile = [this](const FileDialogRequest& request) {
            lastRequest = request;
            return chosenFile;
        };
        setup.openAddress = [this](const QString& address) {
            openedAddresses << address;
            return addressOpens;
        };
        // The raw pointers are taken before the moves, while the unique_ptrs still hold the
        // objects; the window owns them afterwards.
        auto fakeLauncher = std::make_unique<FakeProgramLauncher>();
        auto fakeTyper = std::make_unique<FakeTextTyper>();
        launcher = fakeLauncher.get();
        typer = fakeTyper.get();
        setup.launcher = std::move(fakeLauncher);
        setup.typer = std::move(fakeTyper);
        auto fakeNotifier = std::make_unique<FakeDesktopNotifier>();
        notifier = fakeNotifier.get();
        setup.notifier = std::move(fakeNotifier);
        // Reads the field on each call, so a test may change trayAvailable after construction and
        // before MainInitialisation.
        setup.trayAvailable = [this] { return trayAvailable; };
        window = std::make_unique<TForm1>(*shell, std::move(setup));
    }

    // The rig's window after MainInitialisation, with the devices found.
    bool trayAvailable = true; // what the desktop offers

    // Constructs the rig, runs MainInitialisation, then settles, so the devices found during
    // start-up are handled before the test looks.
    static std::unique_ptr<MainWindowRig> Started(QStringList arguments = {}, Device device = Device::Keyboard,
                                                  std::uint16_t version = 0x0303)
    {
        auto rig = std::make_unique<MainWindowRig>(std::move(arguments), device, version);
        rig->window->MainInitialisation();
        rig->Settle();
        return rig;
    }

    TSkin& Skin() const { return *window->MainSkin(); }
    const TSkinButton& Control(const char* name) const { return *Skin().FindButton(QLatin1String(name)); }
    QString Caption(const char* name) const { return Control(name).caption; }
    RecordingDevice& Recorder() const { return static_cast<RecordingDevice&>(*shell->DeviceAt(0)); }
    QString ConfigFile(const char* name) const { return folder.path() + QStringLiteral("/config/") + name; }
    QString AutostartFolder() const { return folder.path() + QStringLiteral("/autostart/"); }

    // Clicks the control as the mouse would.
    void Click(const char* name)
    {
        // Aims at the centre of the control's main rect; a rect at left 10 with width 40 gives x
        // 30, with integer division rounding down.
        const SkinRect r = Control(name).main.rect;
        const QPoint centre(r.left + r.Width() / 2, r.top + r.Height() / 2);
        Skin().MouseReport(centre, false, true);
        Skin().MouseReport(centre, true, true);
        Skin().MouseReport(centre, false, true);
    }

    // Five short passes of the test clock, so work that one pass queues still runs in a later
    // pass.
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            clock.ProcessEventsFor(10);
    }

    // Declared first, so it is destroyed last, after the window and shell have finished with the
    // files in it.
    QTemporaryDir folder;
    // The process id plus the rig's address keeps instance names apart across test processes and
    // between rigs alive at the same time.
    QString instanceName = QStringLiteral("j460-test-") + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QString::number(reinterpret_cast<quintptr>(this));
    TestClock clock;
    sim::Keyboard keyboard{clock};
    QString chosenFile;
    FileDialogRequest lastRequest;
    QStringList plainMessages;
    QStringList openedAddresses;
    bool addressOpens = true;                // a browser takes the address
    FakeProgramLauncher* launcher = nullptr; // what launch keys started, owned by the window
    FakeTextTyper* typer = nullptr;          // what text keys typed, owned by the window
    FakeDesktopNotifier* notifier = nullptr; // the tray's messages on a desktop without a tray (offscreen)
    // The window goes first: it is the shell's view.
    std::unique_ptr<ProgramShell> shell;
    std::unique_ptr<TForm1> window;
};

} // namespace j460::test
