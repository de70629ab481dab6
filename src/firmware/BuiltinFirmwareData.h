#pragma once

#include <cstddef>

// Written by the build from the Intel HEX file named by J460_BUILTIN_FIRMWARE
// (BuiltinFirmwareData.cpp.in); an empty name means the build has no image.
namespace j460::builtin_firmware {

extern const char kFileName[];
extern const char kHexText[];
extern const std::size_t kHexTextSize;

} // namespace j460::builtin_firmware
