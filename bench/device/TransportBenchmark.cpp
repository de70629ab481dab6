// What the transport costs against the in-process keyboard emulator: one
// command and its answer, and the three memory regions read as the model
// reads them after a connection. Real time against CPU time shows that the
// waits (the 2 ms gap between transfers) sleep instead of spinning.
#include "device/Clock.h"
#include "device/DeviceTable.h"
#include "device/MainWindowServices.h"
#include "macro/MacroStore.h"
#include "model/AssignmentTemplates.h"
#include "model/ClassDevice5316.h"
#include "platform/KeyRepeat.h"
#include "platform/hid/EmulatedHidController.h"
#include "platform/hid/ReportDescriptor.h"
#include "sim/Descriptors.h"
#include "sim/Keyboard.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace j460 {
namespace {

// A desktop key repeat that stays as it is.
class StillKeyRepeat final : public platform::KeyRepeat
{
public:
    bool Supported() const override { return false; }
    int Delay() const override { return -1; }
    int Speed() const override { return -1; }
    bool SetDelay(int, bool) override { return false; }
    bool SetSpeed(int, bool) override { return false; }
};

class IdleTimer final : public DeviceTimer
{
public:
    void Start() override {}
    void Stop() override {}
    bool IsActive() const override { return false; }
};

// A main window that lets every device event through and does nothing else;
// the model's files go to a folder of their own.
class QuietServices final : public MainWindowServices
{
public:
    QuietServices() { platform::UseKeyRepeat(&keyRepeat_); }
    ~QuietServices() override { platform::UseKeyRepeat(nullptr); }
    QString TextById(int) const override { return {}; }
    QString SkinFolder() const override { return {}; }
    QString ConfigFolder() const override { return folder_.path() + QStringLiteral("/"); }
    bool ProgramEnding() const override { return false; }
    bool DevicesReady() const override { return true; }
    bool DemoMode() const override { return false; }
    bool ShowOnFirstConnection() const override { return false; }
    void ClearShowOnFirstConnection() override {}
    bool MainWindowVisible() const override { return false; }
    TClassDevice* DeviceAt(int) const override { return nullptr; }
    int DeviceCount() const override { return 0; }
    TClassDevice* CurrentDevice() const override { return nullptr; }
    const TClassDevice* FirmwareTarget() const override { return nullptr; }
    bool FirmwareUpdating() const override { return false; }
    bool UpdateBusy() const override { return false; }
    void ShowPlainMessage(const QString&) override {}
    void RebuildPageButtons() override {}
    void RefreshProfileCaptions() override {}
    void RefreshDeviceCaptions() override {}
    void ShowPage() override {}
    void SetTrayStateAutomatic() override {}
    void OpenMainWindow(bool, bool) override {}
    void CloseMainWindow() override {}
    void RestartTickReports() override {}
    void SetShellHook(bool) override {}
    void CheckForUpdates() override {}
    void RefreshLightSyncDevices() override {}
    void ShowPageSkin(TSkin&) override {}
    void SetSkinFont(TSkin&, const QString&, Charset) override {}
    void DestroySkin(TSkin*) override {}
    std::unique_ptr<DeviceTimer> CreateTimer(int, std::function<void()>) override
    {
        return std::make_unique<IdleTimer>();
    }
    MacroStore& Macros() override { return macros_; }
    void EnableUi(bool) override {}
    bool UiEnabled() const override { return true; }
    void RefreshDevicePages(TClassDevice&) override {}
    void RefreshModeCaption(TClassDevice&) override {}
    void ClearKeyHighlights() override {}
    bool HasKeyboardPicture() const override { return false; }
    void ShowKeyColours(std::span<const KeyOverlay>) override {}
    void PostKeyAction(std::uintptr_t) override {}
    bool MainWindowMinimised() const override { return false; }
    bool MainWindowInForeground() const override { return false; }
    bool PopupMenuOpen() const override { return false; }
    bool ClickHandlerRunning() const override { return false; }

private:
    StillKeyRepeat keyRepeat_;
    QTemporaryDir folder_;
    MacroStore macros_{ConfigFolder()};
};

struct Rig
{
    Rig()
    {
        table.ListenTo(controller, &context);
        controller.Enumerate();
        table.CreateDevices();
        table.OnDeviceChange();
    }
    TClassDevice& Device() { return *table.DeviceAt(0); }

    sim::Keyboard keyboard;
    platform::EmulatedHidController controller{keyboard};
    QuietServices services;
    QObject context;
    DeviceTable table{{services, controller, SystemClock()},
                      {[](const DeviceEnvironment& environment) {
                          return std::make_unique<TClassDevice5316>(environment);
                      }}};
};

void CommandRoundTrip(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state) {
        if (!rig.Device().SendCommand(0x01, 0))
            state.SkipWithError("no answer");
    }
}
BENCHMARK(CommandRoundTrip)->UseRealTime();

void ReadAllRegions(benchmark::State& state)
{
    Rig rig;
    std::vector<std::uint8_t> settings(17), remap(386), blocks(7168);
    for (auto _ : state) {
        if (!rig.Device().ReadBlock(0, settings.data(), 17) || !rig.Device().ReadBlock(0x100, remap.data(), 386)
            || !rig.Device().ReadBlock(0x300, blocks.data(), 7168))
            state.SkipWithError("read failed");
    }
}
BENCHMARK(ReadAllRegions)->UseRealTime()->Unit(benchmark::kMillisecond);

// A commit that changes one macro key: one short block write between the
// commands, the rest only compared; then the five profile files saved.
void CommitOneChangedMacroKey(benchmark::State& state)
{
    Rig rig;
    auto& keyboard = static_cast<TClassDevice5316&>(rig.Device());
    const auto copy = std::ranges::find(AssignmentMenu(), "Copy", &AssignmentMenuItem::component);
    const ActionBlock blocks[] = {TemplateBlock(*copy), DefaultKeyActionBlock()};
    int turn = 0;
    for (auto _ : state) {
        AssignmentRecord record = *keyboard.GetKeyAssignment(3, -1);
        record.SetBlock(blocks[turn++ % 2]);
        keyboard.SetKeyAssignment(3, record, -1);
        keyboard.CommitProfile(true);
    }
}
BENCHMARK(CommitOneChangedMacroKey)->UseRealTime()->Unit(benchmark::kMillisecond);

void ParseVendorDescriptor(benchmark::State& state)
{
    const QByteArray descriptor = sim::VendorInterfaceDescriptor();
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(descriptor.constData()),
                          static_cast<std::size_t>(descriptor.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ParseReportDescriptor(bytes));
}
BENCHMARK(ParseVendorDescriptor);

} // namespace
} // namespace j460
