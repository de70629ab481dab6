#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace j460 {

// One entry of the key-usage menu: a key usage code (a keyboard usage, or
// 0x1000 plus a consumer usage) and its name: a text number, a fixed literal,
// or else the key's own name. Code 0 without a name is a separator.
struct KeyUsageEntry
{
    std::uint16_t code = 0;
    int text = 0;
    std::string_view literal;

    bool IsSeparator() const { return code == 0 && text == 0 && literal.empty(); }
};

struct KeyUsageCategory
{
    int text = 0; // caption
    std::span<const KeyUsageEntry> entries;
};

inline constexpr std::uint16_t kConsumerUsageFlag = 0x1000;

// The seven categories in menu order; the last ("Preset key") has no entries:
// choosing it gives the key back its own function.
std::span<const KeyUsageCategory> KeyUsageMenu();

using TextLookup = std::function<QString(int)>;

// The entry's caption: its text, its literal, or the key's name.
QString KeyUsageName(const KeyUsageEntry& entry, const TextLookup& textById);
// The caption of the first entry with that code; empty for 0 or a code not offered.
QString UsageCaption(std::uint16_t code, const TextLookup& textById);

} // namespace j460
