#pragma once

#include <cstdint>
#include <optional>

namespace j460 {

// A key as the keyboard hook names it: set-1 scan code plus how it arrived.
struct ScanKey
{
    int scanCode = 0;
    std::uint32_t variant = 0; // KeyVariant
};

// Linux input event code (X11 key code - 8) of a scan key, if the key exists.
std::optional<int> EvdevCodeOfScanKey(int scanCode, bool extended);
// The scan key that types a Linux input event code, if the program knows it.
std::optional<ScanKey> ScanKeyOfEvdevCode(int evdevCode);

// The scan code of a multimedia virtual-key code (the hook reports some
// multimedia keys with scan code 0); 0 for any other virtual-key code.
int ScanCodeOfVirtualKey(std::uint32_t virtualKey);

} // namespace j460
