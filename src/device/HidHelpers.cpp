/*
 * Null-tolerant checks of a HID device's state, plus a wait that keeps processing events until the
 * clock shows the given time has passed.
 */
#include "device/HidHelpers.h"

#include "device/Clock.h"
#include "device/DeviceHost.h"

namespace j460 {

bool IsHidPresent(const platform::HidDevice* hid)
{
    return hid && hid->IsPluggedIn();
}

bool IsHidOpen(const platform::HidDevice* hid)
{
    return IsHidPresent(hid) && hid->IsCheckedOut();
}

bool IsSameOpenHid(const platform::HidDevice* a, const platform::HidDevice* b)
{
    return a == b && IsHidOpen(a);
}

bool HasReportId(const platform::HidDevice* hid, std::uint8_t reportId, platform::ReportType type)
{
    return hid && hid->HasValueCapability(type, reportId);
}

void PumpMessagesFor(Clock& clock, const DeviceHost& host, std::uint32_t ms)
{
    const std::uint32_t start = clock.Now();
    // Unsigned subtraction survives the tick's wrap: a start of 0xFFFFFFF0 and a now of 0x10 give
    // 32 elapsed, and each wait asks only for the time that remains.
    for (std::uint32_t elapsed = 0; elapsed < ms && !host.ProgramEnding(); elapsed = clock.Now() - start)
        clock.ProcessEventsFor(ms - elapsed);
}

} // namespace j460
