// What the transport costs against the in-process keyboard emulator: one
// command and its answer, and the three memory regions read as the model
// reads them after a connection. Real time against CPU time shows that the
// waits (the 2 ms gap between transfers) sleep instead of spinning.
#include "device/Clock.h"
#include "device/DeviceTable.h"
#include "device/MainWindowServices.h"
#include "model/ClassDevice5316.h"
#include "platform/hid/EmulatedHidController.h"
#include "platform/hid/ReportDescriptor.h"
#include "sim/Descriptors.h"
#include "sim/Keyboard.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace j460 {
namespace {

// A main window that lets every device event through and does nothing else.
class QuietServices final : public MainWindowServices
{
public:
    QString TextById(int) const override { return {}; }
    QString SkinFolder() const override { return {}; }
    QString ConfigFolder() const override { return {}; }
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

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
