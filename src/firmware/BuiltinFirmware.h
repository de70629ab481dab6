#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace j460 {

// A firmware image the program offers without a file: its name (which
// carries version and checksum) and the bytes from address 0 on.
struct BuiltinFirmware
{
    QString name;
    std::span<const std::uint8_t> data; // empty when the image could not be read
};

// The image this build embeds (CMake option J460_BUILTIN_FIRMWARE); none
// when the build has none, so that no image is ever offered to a real
// keyboard that did not come from the build.
const std::optional<BuiltinFirmware>& BuildBuiltinFirmware();

// The made-up test image, offered only to the keyboard emulator.
const BuiltinFirmware& EmulatorTestFirmware();

} // namespace j460
