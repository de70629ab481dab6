#include "sim/Descriptors.h"

#include <algorithm>
#include <initializer_list>

namespace j460::sim {
namespace {

// The standard boot keyboard: modifiers, a reserved byte, six key codes in;
// five LEDs out.
constexpr std::uint8_t kBootKeyboard[] = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0,
};

class DescriptorWriter
{
public:
    void Bytes(std::initializer_list<std::uint8_t> bytes)
    {
        for (std::uint8_t byte : bytes)
            out_.append(static_cast<char>(byte));
    }
    // A short item with a 16-bit value (prefix size 2).
    void Item16(std::uint8_t prefix, std::uint16_t value)
    {
        Bytes({static_cast<std::uint8_t>(prefix | 2), static_cast<std::uint8_t>(value & 0xFF),
               static_cast<std::uint8_t>(value >> 8)});
    }
    // One report of count bytes: id, usage, count, and the main item.
    void Report(std::uint8_t mainPrefix, std::uint8_t id, std::uint8_t usage, std::uint16_t count)
    {
        Bytes({0x85, id, 0x09, usage});
        Item16(0x94, count);       // Report Count
        Bytes({mainPrefix, 0x02}); // Data, Variable, Absolute
    }
    const QByteArray& Result() const { return out_; }

private:
    QByteArray out_;
};

} // namespace

std::uint16_t FeatureReportBytes(std::uint8_t id)
{
    const auto* found = std::find_if(std::begin(kFeatureReports), std::end(kFeatureReports),
                                     [id](const FeatureReportSize& report) { return report.id == id; });
    return found == std::end(kFeatureReports) ? 0 : found->dataBytes;
}

QByteArray KeyboardInterfaceDescriptor()
{
    return QByteArray(reinterpret_cast<const char*>(kBootKeyboard), sizeof kBootKeyboard);
}

QByteArray VendorInterfaceDescriptor()
{
    DescriptorWriter writer;
    writer.Item16(0x04, kVendorUsagePage);                            // Usage Page
    writer.Item16(0x08, kVendorUsage);                                // Usage
    writer.Bytes({0xA1, 0x01});                                       // Collection (Application)
    writer.Bytes({0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08});         // Logical 0..255, 8-bit fields
    writer.Report(0x81, kCommandReportId, 0x01, kCommandReportBytes); // Input
    writer.Report(0x91, kCommandReportId, 0x02, kCommandReportBytes); // Output
    for (const FeatureReportSize& report : kFeatureReports)
        writer.Report(0xB1, report.id, report.id, report.dataBytes);
    writer.Bytes({0xC0}); // End Collection
    return writer.Result();
}

} // namespace j460::sim
