#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

namespace j460::platform {

enum class ReportType : int { Input = 0, Output = 1, Feature = 2 };
inline constexpr int kReportTypeCount = 3;

// What the program needs to know of one top-level collection, counted the way
// the Windows HID parser counts it: a report length is the largest report of
// that type plus one byte for the report id (present or not), 0 when the
// collection has no report of that type.
struct CollectionCaps
{
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::array<int, kReportTypeCount> reportByteLength{};
    // Report ids that carry at least one value (a variable data field wider
    // than one bit), per report type.
    std::array<std::bitset<256>, kReportTypeCount> valueReportIds{};
    // Every report id the collection uses, per report type.
    std::array<std::bitset<256>, kReportTypeCount> reportIds{};

    int ReportByteLength(ReportType type) const { return reportByteLength[static_cast<int>(type)]; }
    bool HasValue(ReportType type, std::uint8_t reportId) const
    {
        return valueReportIds[static_cast<int>(type)].test(reportId);
    }
    bool UsesReportId(ReportType type, std::uint8_t reportId) const
    {
        return reportIds[static_cast<int>(type)].test(reportId);
    }
};

// The top-level collections of a HID report descriptor in their order; empty
// for a damaged descriptor (a truncated item, a collection left open, a stack
// underflow), so that a strange device is ignored rather than misread.
std::vector<CollectionCaps> ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

} // namespace j460::platform
