// A HID report descriptor as sysfs gives it for any device plugged in.
#include "platform/hid/ReportDescriptor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    j460::platform::ParseReportDescriptor({data, size});
    return 0;
}
