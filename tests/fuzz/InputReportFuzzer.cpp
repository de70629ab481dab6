// Input reports as the keyboard sends them to the model, one after another,
// with the model's answers to the emulated keyboard run in between and the
// timers they started fired at the end.
#include "FuzzSupport.h"

#include "device/KeyboardRig.h"
#include "sim/Descriptors.h"

using namespace j460;

namespace {

// Report id first, then the 63 data bytes of the keyboard's input report.
constexpr std::size_t kReportBytes = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnsureApplication();
    static test::KeyboardRig rig;
    TClassDevice& device = rig.Device();
    for (std::size_t at = 0; at < size; at += kReportBytes) {
        std::uint8_t report[kReportBytes] = {};
        const std::size_t length = std::min(kReportBytes, size - at);
        std::copy_n(data + at, length, report);
        device.ParseInputReport(report[0], report + 1, static_cast<std::uint16_t>(length - 1));
        device.ParseInputReport(sim::kCommandReportId, report + 1, kReportBytes - 1);
        rig.Settle();
    }
    // What the reports asked for: the resync after a change on the keyboard,
    // and a live change after a settings report.
    rig.host.FireTimers(200);
    rig.host.FireTimers(100);
    rig.Settle();
    return 0;
}
