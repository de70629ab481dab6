#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

namespace j460 {

// A made-up application image that passes every check a real one must pass
// (header, identification, version 3.03, end address 0xD5FF, application
// checksum 0x002355D9, image sum 0xAD2A). It serves the keyboard emulator and
// the tests; a real keyboard is never offered it.
std::vector<std::uint8_t> MakeTestFirmwareData();
inline constexpr char kTestFirmwareName[] = "RZ-5316-PK2741D-220124-1.00-0303-AD2A.hex";

// Intel HEX lines for the bytes from..to (inclusive) of an image: data
// records of 16 bytes, then the end-of-file record.
QStringList ToIntelHexLines(std::span<const std::uint8_t> image, std::size_t from, std::size_t to);

} // namespace j460
