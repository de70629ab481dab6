#include "support/ScanCodes.h"

#include "support/KeyTable.h"

#include <array>

namespace j460 {
namespace {

struct ScanEvdev
{
    int scanCode;
    std::uint32_t variant;
    int evdev;
};

// Scan codes as the Windows keyboard hook reports them (0x45 plain is Pause,
// extended 0x45 is NumLock) against Linux input event codes. Where two scan
// keys give one event code, the first listed is the one the recorder reports.
constexpr ScanEvdev kExplicit[] = {
    {0x45, kVariantPlain, 119},      // Pause
    {0x46, kVariantPlain, 70},       // ScrollLock
    {0x56, kVariantPlain, 86},       // non-US backslash
    {0x57, kVariantPlain, 87},       // F11
    {0x58, kVariantPlain, 88},       // F12
    {0x70, kVariantPlain, 93},       // Katakana/Hiragana
    {0x71, kVariantPlain, 123},      // Hanja
    {0x72, kVariantPlain, 122},      // Hangul
    {0x73, kVariantPlain, 89},       // Ro
    {0x76, kVariantPlain, 194},      // F24
    {0x79, kVariantPlain, 92},       // Henkan
    {0x7B, kVariantPlain, 94},       // Muhenkan
    {0x7D, kVariantPlain, 124},      // Yen
    {0x1C, kVariantExtended, 96},    // keypad Enter
    {0x1D, kVariantExtended, 97},    // right Ctrl
    {0x35, kVariantExtended, 98},    // keypad /
    {0x36, kVariantExtended, 54},    // right Shift
    {0x36, kVariantPlain, 54},       // right Shift as the hook often reports it
    {0x37, kVariantExtended, 99},    // PrintScreen
    {0x38, kVariantExtended, 100},   // right Alt
    {0x45, kVariantExtended, 69},    // NumLock
    {0x47, kVariantExtended, 102},   // Home
    {0x48, kVariantExtended, 103},   // Up
    {0x49, kVariantExtended, 104},   // PageUp
    {0x4B, kVariantExtended, 105},   // Left
    {0x4D, kVariantExtended, 106},   // Right
    {0x4F, kVariantExtended, 107},   // End
    {0x50, kVariantExtended, 108},   // Down
    {0x51, kVariantExtended, 109},   // PageDown
    {0x52, kVariantExtended, 110},   // Insert
    {0x53, kVariantExtended, 111},   // Delete
    {0x5B, kVariantExtended, 125},   // left Windows
    {0x5C, kVariantExtended, 126},   // right Windows
    {0x5D, kVariantExtended, 127},   // Menu
    {0xF1, kVariantExtended, 123},   // Hanja as Korean keyboards send it
    {0xF2, kVariantExtended, 122},   // Hangul as Korean keyboards send it
    {0x10, kVariantMultimedia, 165}, // previous track
    {0x19, kVariantMultimedia, 163}, // next track
    {0x20, kVariantMultimedia, 113}, // mute
    {0x21, kVariantMultimedia, 140}, // calculator
    {0x22, kVariantMultimedia, 164}, // play/pause
    {0x24, kVariantMultimedia, 166}, // stop
    {0x2E, kVariantMultimedia, 114}, // volume down
    {0x30, kVariantMultimedia, 115}, // volume up
    {0x32, kVariantMultimedia, 172}, // home page
    {0x65, kVariantMultimedia, 217}, // search
    {0x66, kVariantMultimedia, 156}, // bookmarks
    {0x67, kVariantMultimedia, 173}, // refresh
    {0x68, kVariantMultimedia, 128}, // stop (browser)
    {0x69, kVariantMultimedia, 159}, // forward
    {0x6A, kVariantMultimedia, 158}, // back
    {0x6B, kVariantMultimedia, 157}, // computer
    {0x6C, kVariantMultimedia, 155}, // mail
    {0x6D, kVariantMultimedia, 226}, // media select
};

// Plain scan codes 0x01..0x53 (but 0x45 and 0x46) equal their event codes;
// F13..F23 sit at scan codes 0x64..0x6E and event codes 183..193.
constexpr bool IsIdentityScan(int scanCode)
{
    return scanCode >= 0x01 && scanCode <= 0x53 && scanCode != 0x45 && scanCode != 0x46 && scanCode != 0x36;
}

constexpr int kF13Scan = 0x64;
constexpr int kF23Scan = 0x6E;
constexpr int kF13Evdev = 183;

struct VirtualKeyScan
{
    std::uint32_t virtualKey;
    int scanCode;
};

constexpr VirtualKeyScan kMultimediaVirtualKeys[] = {
    {0xA6, 0x6A}, {0xA7, 0x69}, {0xA8, 0x67}, {0xA9, 0x68}, {0xAA, 0x65}, {0xAB, 0x66},
    {0xAC, 0x32}, {0xAD, 0x20}, {0xAE, 0x2E}, {0xAF, 0x30}, {0xB0, 0x19}, {0xB1, 0x10},
    {0xB2, 0x24}, {0xB3, 0x22}, {0xB4, 0x6C}, {0xB5, 0x6D}, {0xB6, 0x6B}, {0xB7, 0x21},
};

} // namespace

std::optional<int> EvdevCodeOfScanKey(int scanCode, bool extended)
{
    const std::uint32_t wanted = extended ? kVariantExtended : kVariantPlain;
    for (const ScanEvdev& entry : kExplicit) {
        if (entry.scanCode == scanCode && entry.variant == wanted)
            return entry.evdev;
    }
    if (extended)
        return std::nullopt;
    if (IsIdentityScan(scanCode))
        return scanCode;
    if (scanCode >= kF13Scan && scanCode <= kF23Scan)
        return kF13Evdev + scanCode - kF13Scan;
    return std::nullopt;
}

std::optional<ScanKey> ScanKeyOfEvdevCode(int evdevCode)
{
    for (const ScanEvdev& entry : kExplicit) {
        if (entry.evdev == evdevCode)
            return ScanKey{entry.scanCode, entry.variant};
    }
    if (IsIdentityScan(evdevCode))
        return ScanKey{evdevCode, kVariantPlain};
    if (evdevCode >= kF13Evdev && evdevCode <= kF13Evdev + kF23Scan - kF13Scan)
        return ScanKey{kF13Scan + evdevCode - kF13Evdev, kVariantPlain};
    return std::nullopt;
}

int ScanCodeOfVirtualKey(std::uint32_t virtualKey)
{
    for (const VirtualKeyScan& entry : kMultimediaVirtualKeys) {
        if (entry.virtualKey == virtualKey)
            return entry.scanCode;
    }
    return 0;
}

} // namespace j460
