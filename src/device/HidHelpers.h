#pragma once

#include "platform/hid/HidDevice.h"

#include <cstdint>

namespace j460 {

class Clock;
class DeviceHost;

// The reference is set and the device is plugged in.
bool IsHidPresent(const platform::HidDevice* hid);
// Plugged in and checked out.
bool IsHidOpen(const platform::HidDevice* hid);
// Both references name the same device and it is open.
bool IsSameOpenHid(const platform::HidDevice* a, const platform::HidDevice* b);
// Some value of the device's reports of that type carries the report id.
bool HasReportId(const platform::HidDevice* hid, std::uint8_t reportId, platform::ReportType type);

// Processes events until ms milliseconds of the tick have passed, ending
// early when the program is ending.
void PumpMessagesFor(Clock& clock, const DeviceHost& host, std::uint32_t ms);

} // namespace j460
