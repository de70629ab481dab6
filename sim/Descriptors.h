#pragma once

#include <QByteArray>

#include <cstdint>
#include <span>

namespace j460::sim {

inline constexpr std::uint8_t kCommandReportId = 0x08;
inline constexpr std::uint16_t kCommandReportBytes = 63;
inline constexpr std::uint16_t kVendorUsagePage = 0xFF19;
inline constexpr std::uint16_t kVendorUsage = 0xFF19;

// The feature reports of the vendor interface and their data bytes (the
// report id not counted).
struct FeatureReportSize
{
    std::uint8_t id;
    std::uint16_t dataBytes;
};

inline constexpr FeatureReportSize kFeatureReports[] = {
    {0x05, 134},  // firmware block
    {0x06, 7},    // firmware handshake
    {0x10, 7},    // key matrix description
    {0x11, 256},  // key positions
    {0x12, 256},  // auxiliary table, at most 8 × 32
    {0x13, 773},  // key colours: at most 32 rows × 8 columns × 3 + 5 indicators
    {0x14, 17},   // settings block with its checksum
    {0x16, 1},    // acknowledge status of the last block request
    {0x40, 4},    // block read request
    {0x42, 1028}, // long data block
    {0x44, 260},  // short data block
};

// Data bytes of a feature report; 0 for an id the keyboard does not have.
std::uint16_t FeatureReportBytes(std::uint8_t id);

// Interface 0: an ordinary boot keyboard. Interface 1: the vendor
// interface, usage page and usage 0xFF19, report 8 in and out and the
// feature reports above.
QByteArray KeyboardInterfaceDescriptor();
QByteArray VendorInterfaceDescriptor();

} // namespace j460::sim
