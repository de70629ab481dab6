#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace j460 {

// A key code: 1..255 is a keyboard-page usage; 0x8000 + u is consumer-page usage u.
inline constexpr std::uint16_t kConsumerCodeFlag = 0x8000;

// How a set-1 scan code arrived.
enum KeyVariant : std::uint32_t {
    kVariantPlain = 0x0000,      // without the E0 prefix
    kVariantExtended = 0x0100,   // with the E0 prefix
    kVariantInjected = 0x1000,   // synthesised, not typed
    kVariantMultimedia = 0x1100, // extended and injected: a multimedia key
};

struct KeyTableEntry
{
    std::string_view name;  // English name, may be empty
    std::uint16_t code = 0; // 0 = none
};

struct KeyTableRow
{
    KeyTableEntry plain;
    KeyTableEntry extended;
    KeyTableEntry multimedia;
};

inline constexpr int kKeyTableRows = 128;

// Indexed by set-1 scan code 0x00..0x7F.
extern const std::array<KeyTableRow, kKeyTableRows> kKeyTable;

// The row's entry for a variant; variants other than plain, extended and
// multimedia have none.
KeyTableEntry KeyTableLookup(int scanCode, std::uint32_t variant);

} // namespace j460
