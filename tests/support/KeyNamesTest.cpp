/*
 * Tests key naming. SystemKeyName names a scan code. KeyNameOfEvent turns a hook event's virtual
 * key, scan code and flags into a name and a code. KeyNameOfCode goes back from a code to a scan
 * code and table variant. Character keys take their names from the installed KeyboardLayout, which
 * the fixture replaces with FakeLayout through UseKeyboardLayout and uninstalls after each test;
 * other keys take names from the key table. A last test checks names against a real X display when
 * one exists.
 */
#include "platform/KeyboardLayout.h"
#include "platform/X11Display.h"
#include "support/KeyNames.h"
#include "support/KeyTable.h"
#include "support/ScanCodes.h"

#include <map>

#include <gtest/gtest.h>

using namespace j460;

namespace {

// A layout that types given characters on given event codes, nothing else.
class FakeLayout : public platform::KeyboardLayout
{
public:
    // FakeLayout answers only from its map, and an event code not in it gives an empty string.
    explicit FakeLayout(std::map<int, QString> characters) : characters_(std::move(characters)) {}
    QString KeyCharacter(int evdevCode) const override
    {
        const auto found = characters_.find(evdevCode);
        return found == characters_.end() ? QString() : found->second;
    }

private:
    std::map<int, QString> characters_;
};

class KeyNames : public testing::Test
{
protected:
    // Only a raw pointer goes to UseKeyboardLayout while layout_ owns the object, so TearDown
    // clears the pointer before the fixture destroys layout_.
    void Use(std::map<int, QString> characters)
    {
        layout_ = std::make_unique<FakeLayout>(std::move(characters));
        platform::UseKeyboardLayout(layout_.get());
    }
    // With an empty layout installed, names come from the fake layout or the table instead of the
    // machine's own layout.
    void SetUp() override { Use({}); }
    void TearDown() override { platform::UseKeyboardLayout(nullptr); }

private:
    std::unique_ptr<FakeLayout> layout_;
};

// Event codes reached by scan codes 0x1E, 0x10 and 0x73 in the tests below.
constexpr int kEvdevA = 30;
constexpr int kEvdevQ = 16;
constexpr int kEvdevRo = 89;

TEST_F(KeyNames, TheLayoutNamesCharacterKeysAndTheTableTheRest)
{
    Use({{kEvdevA, QStringLiteral("a")}, {kEvdevQ, QStringLiteral("ä")}});
    // Scan 0x1E reaches event code 30, where the layout types "a", and the name is upper-cased.
    EXPECT_EQ(SystemKeyName(0x1E, false), QStringLiteral("A"));
    EXPECT_EQ(SystemKeyName(0x10, false), QStringLiteral("Ä")); // upper-cased layout character
    // Esc and Control are not character keys, so their names come from the table; the extended
    // flag picks the right-hand Control.
    EXPECT_EQ(SystemKeyName(0x01, false), QStringLiteral("Esc"));
    EXPECT_EQ(SystemKeyName(0x1D, true), QStringLiteral("R-CTRL"));
    // A scan code outside the table gives an empty name.
    EXPECT_EQ(SystemKeyName(0x100, false), QString());
}

TEST_F(KeyNames, EventsTakeCodeFromTheTableAndNameFromTheLayout)
{
    struct Case
    {
        std::uint32_t vk;
        std::uint32_t scan;
        std::uint32_t flags;
        const char* name;
        std::uint16_t code;
    };
    // A row gives a name only for a flag set it knows. Extended 0x36 is right shift, while plain
    // 0x36 has no entry. Extended and injected together with scan 0 reach the volume keys, but
    // injected alone finds nothing.
    const Case cases[] = {
        {0x41, 0x1E, 0, "A", 0x04},
        {0xA1, 0x36, kHookFlagExtended, "R-SHIFT", 0xE5}, // right shift from the hook
        {0xA1, 0x36, 0, "", 0},                           // no plain row 36
        {0xAF, 0x00, kHookFlagExtended | kHookFlagInjected, "Volume+", 0x80E9},
        {0xAE, 0x00, kHookFlagExtended | kHookFlagInjected, "Volume-", 0x80EA},
        {0x41, 0x1E, kHookFlagInjected, "", 0}, // injected alone: no variant
        {0x15, 0xF1, kHookFlagExtended, "HANJA/KANJI", 0x91},
        {0x15, 0xF2, kHookFlagExtended, "KANA/HANGUL", 0x90},
        {0x15, 0xF1, kHookFlagExtended | kHookFlagInjected, "", 0},
        {0x15, 0xF1, 0, "", 0},
        {0x00, 0x80, 0, "", 0},
    };
    // Only event code 30 has a layout character, so every other name here comes from the table.
    Use({{kEvdevA, QStringLiteral("a")}});
    for (const Case& c : cases) {
        const KeyEventName result = KeyNameOfEvent(c.vk, c.scan, c.flags);
        EXPECT_EQ(result.name, QString::fromUtf8(c.name)) << std::hex << c.scan << " " << c.flags;
        EXPECT_EQ(result.code, c.code) << std::hex << c.scan << " " << c.flags;
    }
}

TEST_F(KeyNames, CodesFindTheirKeysThroughTheUsageIndex)
{
    struct Case
    {
        std::uint16_t code;
        const char* name;
        std::uint16_t scan;
        std::uint32_t variant;
    };
    // A code can belong to several keys: 0x31 and 0x32 both lead to row 0x2B, and 0x64 leads to
    // row 0x56 with the same name. Codes with no key, like 0x8000, 0x8001, 0x00 and 0xFF, give an
    // empty name, scan 0 and variant 0.
    const Case cases[] = {
        {0x29, "Esc", 0x01, kVariantPlain},
        {0x32, "\\|", 0x2B, kVariantPlain}, // non-US number sign takes the backslash key
        {0x31, "\\|", 0x2B, kVariantPlain},
        {0x64, "\\|", 0x56, kVariantPlain},
        {0xE5, "R-SHIFT", 0x36, kVariantExtended},
        {0x91, "HANJA/KANJI", 0xF1, kVariantExtended}, // Korean keys as extended F1/F2
        {0x90, "KANA/HANGUL", 0xF2, kVariantExtended},
        {0x80E9, "Volume+", 0x30, kVariantMultimedia},
        {0x8183, "MediaSelect", 0x6D, kVariantMultimedia},
        {0x8001, "", 0, 0},
        {0x8000, "", 0, 0},
        {0x0000, "", 0, 0},
        {0x00FF, "", 0, 0},
    };
    for (const Case& c : cases) {
        const KeyCodeName result = KeyNameOfCode(c.code);
        EXPECT_EQ(result.name, QString::fromUtf8(c.name)) << std::hex << c.code;
        EXPECT_EQ(result.scanCode, c.scan) << std::hex << c.code;
        EXPECT_EQ(result.variant, c.variant) << std::hex << c.code;
    }
}

TEST_F(KeyNames, JapaneseBackslashKeyShowsTheFullWidthReverseSolidus)
{
    // U+FF3C is the fullwidth reverse solidus.
    const QString reverseSolidus(QChar(0xFF3C));
    // Whether the layout types a backslash or a fullwidth yen sign (U+FFE5), scan 0x73 and code
    // 0x87 both show the fullwidth reverse solidus.
    for (const QString& typed : {QStringLiteral("\\"), QString(QChar(0xFFE5))}) {
        Use({{kEvdevRo, typed}});
        EXPECT_EQ(SystemKeyName(0x73, false), reverseSolidus);
        EXPECT_EQ(KeyNameOfCode(0x87).name, reverseSolidus);
    }
    Use({});
    // With no layout character, the table's own entry for 0x73 gives the same sign.
    EXPECT_EQ(SystemKeyName(0x73, false), reverseSolidus) << "the table's own backslash too";
}

TEST_F(KeyNames, EveryTableKeyHasAnEventCodeThatLeadsBack)
{
    // Every row and variant that has a code must have an event code, and that event code must lead
    // back to a scan key.
    for (int scan = 0; scan < kKeyTableRows; ++scan) {
        for (const std::uint32_t variant : {kVariantPlain, kVariantExtended}) {
            if (KeyTableLookup(scan, variant).code == 0 || (scan == 0x36))
                continue;
            const auto evdev = EvdevCodeOfScanKey(scan, variant == kVariantExtended);
            ASSERT_TRUE(evdev) << std::hex << scan << " " << variant;
            const auto back = ScanKeyOfEvdevCode(*evdev);
            ASSERT_TRUE(back) << *evdev;
            // Rows 0x71 and 0x72 need only to reach some scan key, not their own row.
            if (scan != 0x71 && scan != 0x72) {
                EXPECT_EQ(back->scanCode, scan);
            }
        }
    }
}

TEST(EscapeMenuText, GuardsSeparatorsAndAccelerators)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Every '&' is doubled. In these cases '&' is appended to the dash only when the whole text is
    // a single "-", so "--" and "R&D-" keep their dashes as they are.
    const Case cases[] = {{"a&b", "a&&b"}, {"-", "-&"}, {"--", "--"}, {"&&", "&&&&"}, {"", ""}, {"R&D-", "R&&D-"}};
    for (const Case& c : cases)
        EXPECT_EQ(EscapeMenuText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace

namespace {

// The real layout, where the tests have an X server (they run under Xvfb).
TEST(SystemKeyName, AsksTheDisplaysLayout)
{
    // SharedX11Display gives null without an X server, and the test skips. The expected names
    // assume a layout that types a and 1 on these keys.
    if (!platform::SharedX11Display())
        GTEST_SKIP() << "no X display";
    EXPECT_EQ(SystemKeyName(0x1E, false), QStringLiteral("A"));
    EXPECT_EQ(SystemKeyName(0x02, false), QStringLiteral("1"));
    EXPECT_EQ(SystemKeyName(0x01, false), QStringLiteral("Esc"));
    EXPECT_EQ(SystemKeyName(0x47, false), QStringLiteral("NPAD 7"));
    EXPECT_EQ(SystemKeyName(0x39, false), QStringLiteral("Spacebar"));
}

} // namespace
