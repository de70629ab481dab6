#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace j460::platform {

class HidDevice;

// The protocol's record. With J460_HID_TRACE=<file> in the environment every
// transfer of every HID backend is appended to the file as one line:
//
//   <ms> <direction> <kind> <id> <length> <bytes> <result>
//
// ms: the 32-bit millisecond tick; direction: ">" to the device, "<" from
// it; kind: output, input, get-feature or set-feature; id: the report id in
// two hex digits; length: bytes of the transfer, report id included; bytes:
// those bytes in hex without spaces ("-" when none crossed); result: "ok" or
// "fail <reason>".
//
// Devices coming, going and changing hands are lines of their own:
//
//   <ms> = <event> <vendor>:<product> <version> <usage page>:<usage> <pnp identity>
//
// event: arrival, removal, check-out or check-in; numbers in hex.
class HidTrace
{
public:
    enum class Kind { Output, Input, GetFeature, SetFeature };
    enum class Event { Arrival, Removal, CheckOut, CheckIn };

    static void Transfer(Kind kind, std::span<const std::uint8_t> bytes, bool ok, const QString& reason = {});
    static void DeviceEvent(Event event, const HidDevice& device);
    // The file in use, empty when tracing is off (J460_HID_TRACE read on first use).
    static QString FileName();
};

} // namespace j460::platform
