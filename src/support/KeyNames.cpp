/*
 * Names keys and converts between keyboard hook events, set-1 scan codes and key codes. A lazily
 * built index inverts the key table from key code to name, scan code and variant, with a few
 * substitutions where the table row differs from what keyboards send. A name comes first from the
 * current desktop layout's character for the key, found through its evdev code, and falls back to
 * the table's English name.
 */
#include "support/KeyNames.h"

#include "platform/KeyboardLayout.h"
#include "support/KeyTable.h"
#include "support/ScanCodes.h"

#include <array>

namespace j460 {
namespace {

constexpr int kRightShiftScan = 0x36;
constexpr int kJapaneseBackslashScan = 0x73;
constexpr int kKoreanHanjaScan = 0xF1; // extended, as Korean keyboards send it
constexpr int kKoreanHangulScan = 0xF2;
constexpr int kHanjaRow = 0x71;
constexpr int kHangulRow = 0x72;

constexpr char16_t kFullWidthYen = 0xFFE5;
constexpr char16_t kFullWidthReverseSolidus = 0xFF3C;

// Keyboard usages are indexed 0..255 and consumer usages 0..1023; Enter drops codes outside these
// and KeyNameOfCode rejects them.
constexpr int kKeyboardUsages = 256;
constexpr int kConsumerUsages = 1024;

struct UsageEntry
{
    std::string_view name;
    std::uint16_t scanCode = 0;
    std::uint32_t variant = 0;
};

struct UsageIndex
{
    std::array<UsageEntry, kKeyboardUsages> keyboard{};
    std::array<UsageEntry, kConsumerUsages> consumer{};
};

// Later calls overwrite earlier ones for the same code, so the highest scan code wins and, within
// a row, multimedia beats extended, which beats plain.
void Enter(UsageIndex& index, int scanCode, std::uint32_t variant, const KeyTableEntry& key)
{
    if (key.code == 0)
        return;
    const UsageEntry entry{key.name, static_cast<std::uint16_t>(scanCode), variant};
    if (key.code & kConsumerCodeFlag) {
        const int usage = key.code & ~kConsumerCodeFlag;
        if (usage < kConsumerUsages)
            index.consumer[static_cast<std::size_t>(usage)] = entry;
    } else if (key.code < kKeyboardUsages) {
        index.keyboard[key.code] = entry;
    }
}

UsageIndex BuildUsageIndex()
{
    UsageIndex index;
    for (int scan = 0; scan < kKeyTableRows; ++scan) {
        const KeyTableRow& row = kKeyTable[static_cast<std::size_t>(scan)];
        Enter(index, scan, kVariantPlain, row.plain);
        Enter(index, scan, kVariantExtended, row.extended);
        Enter(index, scan, kVariantMultimedia, row.multimedia);
    }
    constexpr std::size_t kNonUsNumberSign = 0x32;
    constexpr std::size_t kBackslash = 0x31;
    // When no row carries the non-US number-sign usage, it borrows the backslash key's entry, so
    // that code still has a name and scan code.
    if (index.keyboard[kNonUsNumberSign].scanCode == 0)
        index.keyboard[kNonUsNumberSign] = index.keyboard[kBackslash];
    // Korean keyboards send the two language keys as extended F1 and F2.
    constexpr std::size_t kLanguage2 = 0x91;
    constexpr std::size_t kLanguage1 = 0x90;
    // Only when the usage came from the Hanja or Hangul table row is it moved to the extended scan
    // code the keyboard sends; its name is kept.
    if (index.keyboard[kLanguage2].scanCode == kHanjaRow)
        index.keyboard[kLanguage2] = {index.keyboard[kLanguage2].name, kKoreanHanjaScan, kVariantExtended};
    if (index.keyboard[kLanguage1].scanCode == kHangulRow)
        index.keyboard[kLanguage1] = {index.keyboard[kLanguage1].name, kKoreanHangulScan, kVariantExtended};
    return index;
}

const UsageIndex& Index()
{
    // Built once on first use; C++ makes this local static's initialisation thread-safe.
    static const UsageIndex index = BuildUsageIndex();
    return index;
}

QString FromTable(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// What the layout calls the key, or empty when it has no name for it.
QString LayoutKeyName(int scanCode, bool extended)
{
    const auto evdev = EvdevCodeOfScanKey(scanCode, extended);
    // With no evdev code or no character from the layout, the table's name is used.
    if (evdev) {
        const QString character = platform::CurrentKeyboardLayout().KeyCharacter(*evdev);
        if (!character.isEmpty())
            return character.toUpper();
    }
    return FromTable(KeyTableLookup(scanCode, extended ? kVariantExtended : kVariantPlain).name);
}

bool HasSystemName(std::uint32_t variant)
{
    // Injected and multimedia variants get only the table's name.
    return variant == kVariantPlain || variant == kVariantExtended;
}

} // namespace

QString SystemKeyName(int scanCode, bool extended)
{
    if (scanCode < 0 || scanCode > 255)
        return {};
    QString name = LayoutKeyName(scanCode, extended);
    // Right Shift arriving with the extended flag takes the plain key's name when the extended
    // lookup gives none.
    if (name.isEmpty() && scanCode == kRightShiftScan && extended)
        name = LayoutKeyName(scanCode, false);
    // The Japanese key at this scan code is renamed to the full-width reverse solidus when the
    // layout calls it "\" or full-width yen.
    if (scanCode == kJapaneseBackslashScan && !extended
        && (name == QStringLiteral("\\") || name == QString(QChar(kFullWidthYen))))
        name = QString(QChar(kFullWidthReverseSolidus));
    return name;
}

KeyEventName KeyNameOfEvent(std::uint32_t virtualKey, std::uint32_t scanCode, std::uint32_t hookFlags)
{
    const bool extended = hookFlags & kHookFlagExtended;
    const bool injected = hookFlags & kHookFlagInjected;
    // Extended and injected together give 0x0100 | 0x1000 = 0x1100, the multimedia variant.
    const std::uint32_t variant = (extended ? std::uint32_t{kVariantExtended} : 0u)
        | (injected ? std::uint32_t{kVariantInjected} : 0u);
    // An injected extended event without a scan code gets one from its virtual key.
    if (scanCode == 0 && extended && injected)
        scanCode = static_cast<std::uint32_t>(ScanCodeOfVirtualKey(virtualKey));

    const int scan = static_cast<int>(scanCode);
    // Scan code 0 and codes past the table fall through to the Korean case or to an empty result.
    if (scan >= 1 && scan < kKeyTableRows) {
        const KeyTableEntry key = KeyTableLookup(scan, variant);
        QString name = HasSystemName(variant) ? SystemKeyName(scan, extended) : QString();
        if (name.isEmpty())
            name = FromTable(key.name);
        return {name, key.code};
    }
    if ((scan == kKoreanHanjaScan || scan == kKoreanHangulScan) && extended) {
        // Korean keys lie past the table, so their code comes from the Hanja or Hangul row; an
        // injected one gets no code and no table name.
        const KeyTableEntry key = injected
            ? KeyTableEntry{}
            : KeyTableLookup(scan == kKoreanHanjaScan ? kHanjaRow : kHangulRow, kVariantPlain);
        QString name = SystemKeyName(scan, true);
        if (name.isEmpty())
            name = FromTable(key.name);
        return {name, key.code};
    }
    return {};
}

KeyCodeName KeyNameOfCode(std::uint16_t code)
{
    if (code & kConsumerCodeFlag) {
        const int usage = code & ~kConsumerCodeFlag;
        // Usage 0 means no key and is rejected like one out of range.
        if (usage < 1 || usage >= kConsumerUsages)
            return {};
        const UsageEntry& entry = Index().consumer[static_cast<std::size_t>(usage)];
        return {FromTable(entry.name), entry.scanCode, entry.variant};
    }
    if (code < 1 || code >= kKeyboardUsages)
        return {};
    const UsageEntry& entry = Index().keyboard[code];
    QString name;
    if (HasSystemName(entry.variant))
        name = SystemKeyName(entry.scanCode, entry.variant == kVariantExtended);
    if (name.isEmpty())
        name = FromTable(entry.name);
    return {name, entry.scanCode, entry.variant};
}

QString EscapeMenuText(const QString& text)
{
    // "A&B" becomes "A&&B"; "-" alone becomes "-&", and other text has no '&' added.
    if (text == QStringLiteral("-"))
        return QStringLiteral("-&");
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&&"));
    return escaped;
}

} // namespace j460
