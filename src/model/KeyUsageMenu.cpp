/*
 * Holds the key-usage menu as fixed tables of entries, grouped under caption text numbers, and
 * turns an entry or a bare code back into its caption. KeyUsageName tries the entry's text number
 * first, then its literal, then the key table's name for the code. UsageCaption searches every
 * category in menu order and hands the first matching entry to KeyUsageName.
 */
#include "model/KeyUsageMenu.h"

#include "support/KeyNames.h"
#include "support/KeyTable.h"

namespace j460 {
namespace {

// Every code here carries the 0x1000 consumer flag and also its own text number, so KeyUsageName
// names these through the text lookup and never through the key table; the {0, 0, {}} entries are
// separators.
constexpr KeyUsageEntry kCategory286[] = {
    {0x1183, 22, {}}, {0x10B6, 23, {}}, {0x10B5, 24, {}}, {0x10CD, 25, {}}, {0x10B7, 26, {}},
    {0x10E2, 27, {}}, {0x10E9, 28, {}}, {0x10EA, 29, {}}, {0, 0, {}},       {0x1194, 46, {}},
    {0x1192, 63, {}}, {0x118A, 64, {}}, {0, 0, {}},       {0x1223, 47, {}}, {0x122A, 65, {}},
    {0x1225, 66, {}}, {0x1224, 67, {}}, {0x1226, 68, {}}, {0x1227, 69, {}}, {0x1221, 70, {}},
};

constexpr KeyUsageEntry kCategory287[] = {
    {0x003A, 0, {}}, {0x003B, 0, {}}, {0x003C, 0, {}}, {0x003D, 0, {}}, {0x003E, 0, {}}, {0x003F, 0, {}},
    {0x0040, 0, {}}, {0x0041, 0, {}}, {0x0042, 0, {}}, {0x0043, 0, {}}, {0x0044, 0, {}}, {0x0045, 0, {}},
};

constexpr KeyUsageEntry kCategory288[] = {
    {0x0028, 0, {}}, {0x0029, 0, {}}, {0x002A, 0, {}}, {0x002B, 0, {}}, {0x0046, 0, {}}, {0x0049, 0, {}},
    {0x004C, 0, {}}, {0x0048, 0, {}}, {0x0065, 0, {}}, {0x0039, 0, {}}, {0x0047, 0, {}}, {0, 0, {}},
    {0x0052, 0, {}}, {0x0051, 0, {}}, {0x0050, 0, {}}, {0x004F, 0, {}}, {0x004A, 0, {}}, {0x004D, 0, {}},
    {0x004B, 0, {}}, {0x004E, 0, {}}, {0, 0, {}},      {0x00E0, 0, {}}, {0x00E1, 0, {}}, {0x00E2, 0, {}},
    {0x00E3, 0, {}}, {0x00E4, 0, {}}, {0x00E5, 0, {}}, {0x00E6, 0, {}}, {0x00E7, 0, {}},
};

constexpr KeyUsageEntry kCategory289[] = {
    {0x001E, 0, {}}, {0x001F, 0, {}}, {0x0020, 0, {}}, {0x0021, 0, {}}, {0x0022, 0, {}}, {0x0023, 0, {}},
    {0x0024, 0, {}}, {0x0025, 0, {}}, {0x0026, 0, {}}, {0x0027, 0, {}}, {0, 0, {}},      {0x0053, 0, {}},
    {0x0059, 0, {}}, {0x005A, 0, {}}, {0x005B, 0, {}}, {0x005C, 0, {}}, {0x005D, 0, {}}, {0x005E, 0, {}},
    {0x005F, 0, {}}, {0x0060, 0, {}}, {0x0061, 0, {}}, {0x0062, 0, {}}, {0x0063, 0, {}}, {0x0057, 0, {}},
    {0x0056, 0, {}}, {0x0055, 0, {}}, {0x0054, 0, {}}, {0x0058, 0, {}},
};

constexpr KeyUsageEntry kCategory290[] = {
    {0x0004, 0, {}}, {0x0005, 0, {}}, {0x0006, 0, {}}, {0x0007, 0, {}}, {0x0008, 0, {}}, {0x0009, 0, {}},
    {0x000A, 0, {}}, {0x000B, 0, {}}, {0x000C, 0, {}}, {0x000D, 0, {}}, {0x000E, 0, {}}, {0x000F, 0, {}},
    {0x0010, 0, {}}, {0x0011, 0, {}}, {0x0012, 0, {}}, {0x0013, 0, {}}, {0x0014, 0, {}}, {0x0015, 0, {}},
    {0x0016, 0, {}}, {0x0017, 0, {}}, {0x0018, 0, {}}, {0x0019, 0, {}}, {0x001A, 0, {}}, {0x001B, 0, {}},
    {0x001C, 0, {}}, {0x001D, 0, {}}, {0x002C, 0, {}},
};

// The last two entries carry literals, which KeyUsageName returns instead of asking the key table
// for their codes.
constexpr KeyUsageEntry kCategory291[] = {
    {0x002D, 0, {}},
    {0x002E, 0, {}},
    {0x002F, 0, {}},
    {0x0030, 0, {}},
    {0x0031, 0, {}},
    {0x0033, 0, {}},
    {0x0034, 0, {}},
    {0x0035, 0, {}},
    {0x0036, 0, {}},
    {0x0037, 0, {}},
    {0x0038, 0, {}},
    {0, 0, {}},
    {0x0032, 0, "Non-US # and ~"},
    {0x0064, 0, "Non-US \\ and |"},
};

// UsageCaption searches in this order, so a code listed in two categories takes its caption from
// the earlier one; the category without entries adds nothing to that search.
constexpr KeyUsageCategory kCategories[] = {
    {286, kCategory286}, {287, kCategory287}, {288, kCategory288}, {289, kCategory289},
    {290, kCategory290}, {291, kCategory291}, {292, {}},
};

} // namespace

std::span<const KeyUsageCategory> KeyUsageMenu()
{
    return kCategories;
}

QString KeyUsageName(const KeyUsageEntry& entry, const TextLookup& textById)
{
    if (entry.text != 0)
        return textById(entry.text);
    // The literal is read as UTF-8 with its exact length, because a string_view need not end in a
    // terminator.
    if (!entry.literal.empty())
        return QString::fromUtf8(entry.literal.data(), static_cast<qsizetype>(entry.literal.size()));
    // Consumer usages are named as the key table knows them: 0x8000 plus the usage.
    const std::uint16_t code = entry.code & kConsumerUsageFlag
        ? static_cast<std::uint16_t>((entry.code & 0x0FFF) | kConsumerCodeFlag)
        : entry.code;
    // A code such as 0x1183 that reaches this point, with no text or literal, is looked up as
    // 0x0183 combined with kConsumerCodeFlag; the 0x0FFF mask clears the whole top nibble, not
    // only the 0x1000 flag.
    return KeyNameOfCode(code).name;
}

QString UsageCaption(std::uint16_t code, const TextLookup& textById)
{
    // Zero returns at once, so a separator, whose code is also 0, is never matched and named.
    if (code == 0)
        return {};
    for (const KeyUsageCategory& category : kCategories) {
        for (const KeyUsageEntry& entry : category.entries) {
            if (entry.code == code)
                return KeyUsageName(entry, textById);
        }
    }
    return {};
}

} // namespace j460
