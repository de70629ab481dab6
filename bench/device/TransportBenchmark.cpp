// What the transport costs against the in-process keyboard emulator: one
// command and its answer, and the three memory regions read as the model
// reads them after a connection. Real time against CPU time shows that the
// waits (the 2 ms gap between transfers) sleep instead of spinning.
#include "FakeHost.h"

#include "device/Clock.h"
#include "device/DeviceTable.h"
#include "model/AssignmentTemplates.h"
#include "model/ClassDevice5316.h"
#include "platform/hid/EmulatedHidController.h"
#include "platform/hid/ReportDescriptor.h"
#include "sim/Descriptors.h"
#include "sim/Keyboard.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace j460 {
namespace {

// The device tests' fake program, quiet: no window opens on the first
// connection and there is no keyboard picture whose colours would be read
// after each change. Its timers tick only when fired, which never happens here.
struct Rig
{
    Rig()
    {
        host.table = &table;
        host.showOnFirstConnection = false;
        host.keyboardPicture = false;
        table.ListenTo(controller, &context);
        controller.Enumerate();
        table.CreateDevices();
        table.OnDeviceChange();
    }
    TClassDevice& Device() { return *table.DeviceAt(0); }

    sim::Keyboard keyboard;
    platform::EmulatedHidController controller{keyboard};
    test::FakeHost host;
    QObject context;
    DeviceTable table{{host, controller, SystemClock()}, {[](const DeviceEnvironment& environment) {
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
