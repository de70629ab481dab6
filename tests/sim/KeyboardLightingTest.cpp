// The emulated keyboard's key matrix, key colours and the reports it makes on its own.

#include "model/KeyList.h"
#include "sim/Descriptors.h"
#include "sim/KeyMatrix.h"
#include "sim/Keyboard.h"
#include "sim/Lighting.h"
#include "sim/Shell.h"
#include "support/Checksum.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace j460::sim {
namespace {

// Keeps every input report the keyboard sends on its own, in arrival order; state changes are
// ignored.
class Listener final : public platform::HidEndpoint::Listener
{
public:
    void StateChanged() override {}
    void InputReport(std::uint32_t, int, const QByteArray& report) override { reports.push_back(report); }
    std::vector<QByteArray> reports;
};

std::vector<std::uint8_t> Feature(Keyboard& keyboard, std::uint8_t id)
{
    // One byte for the report id plus that report's size; the id goes first so GetFeature knows
    // which report to fill.
    std::vector<std::uint8_t> buffer(1 + FeatureReportBytes(id), 0);
    buffer[0] = id;
    EXPECT_TRUE(keyboard.GetFeature(keyboard.State().deviceNumber, Keyboard::kVendorInterface, buffer).ok);
    return buffer;
}

void WriteBlock(Keyboard& keyboard, std::uint16_t address, std::vector<std::uint8_t> bytes)
{
    // Report 0x44 carries the address at bytes 1-2 and the byte count at bytes 3-4, both
    // little-endian, with the data from byte 5.
    std::vector<std::uint8_t> report(1 + FeatureReportBytes(0x44), 0);
    report[0] = 0x44;
    WriteLe16(&report[1], address);
    WriteLe16(&report[3], static_cast<std::uint16_t>(bytes.size()));
    std::ranges::copy(bytes, report.begin() + 5);
    ASSERT_TRUE(keyboard.SetFeature(keyboard.State().deviceNumber, Keyboard::kVendorInterface, report).ok);
}

std::array<std::uint8_t, 15> Settings(std::uint8_t effect, std::uint8_t colour, std::uint8_t brightness)
{
    // Brightness, colour and effect sit at bytes 0, 2 and 6; the other twelve bytes are the same
    // for every call.
    return {brightness, 1, colour, 2, 0, 0, effect, 1, 2, 4, 0, 0, 7, 1, 2};
}

TEST(KeyMatrix, MatchesTheProgramsKeyListAndPutsTheMacroKeysInPlace)
{
    std::set<int> codes;
    int absent = 0;
    for (std::size_t key = 0; key < kMatrixKeys.size(); ++key) {
        // The matrix table lists keys in the same order as kKeyList, so one index serves both.
        EXPECT_EQ(kMatrixKeys[key].name, kKeyList[key]) << key;
        const int code = kMatrixKeys[key].code;
        // A negative code marks a key with no matrix cell; the test expects seven such keys.
        if (code < 0) {
            ++absent;
            continue;
        }
        EXPECT_LT(code, kMatrixCells);
        // insert's second member is false when the code is already in the set, which catches two
        // keys sharing one cell.
        EXPECT_TRUE(codes.insert(code).second) << "code used twice: " << code;
    }
    EXPECT_EQ(absent, 7);
    for (std::size_t macroKey = 0; macroKey < 7; ++macroKey) {
        // The seven macro keys follow one another in the key list, starting at KEY_G1.
        const auto& key = kMatrixKeys[static_cast<std::size_t>(KeyListIndex("KEY_G1")) + macroKey];
        EXPECT_EQ(key.code, kMacroKeyCodes[macroKey]) << key.name;
        EXPECT_EQ(kMacroKeyCodes[macroKey], kMacroKeyMatrixCodes[macroKey]);
    }
    EXPECT_EQ(kMatrixKeys[static_cast<std::size_t>(KeyListIndex("KEY_FN"))].code, 0x28);
}

TEST(KeyMatrix, ReportsDescribeTheMatrix)
{
    Keyboard keyboard;
    const auto info = Feature(keyboard, 0x10);
    // Index 0 is the report id, so bytes 3 to 6 hold the four dimensions.
    EXPECT_EQ(std::vector<std::uint8_t>(info.begin() + 3, info.begin() + 7),
              (std::vector<std::uint8_t>{kMatrixColumns, kMatrixRows, kAuxiliaryColumns, kAuxiliaryRows}));
    const auto positions = Feature(keyboard, 0x11);
    // The +1 skips the report id; KEY_G8 gets 0 in the position report.
    EXPECT_EQ(positions[1 + static_cast<std::size_t>(KeyListIndex("KEY_G7"))], 22);
    EXPECT_EQ(positions[1 + static_cast<std::size_t>(KeyListIndex("KEY_G8"))], 0);
    const auto auxiliary = Feature(keyboard, 0x12);
    EXPECT_EQ(auxiliary[1 + 21], KeyListIndex("KEY_G7"));
    EXPECT_EQ(auxiliary[1 + 119], 0xFF);
}

TEST(Lighting, ColoursFollowEffectColourBrightnessAndTime)
{
    EXPECT_EQ(KeyColourAt(Settings(8, 0, 5), 3, 0).red, 255);      // "Red"
    EXPECT_EQ(KeyColourAt(Settings(13, 0, 5), 3, 0).blue, 255);    // "Blue"
    EXPECT_EQ(KeyColourAt(Settings(8, 0, 0), 3, 0).red, 0);        // dark
    // Brightness runs from 0 to 5, so level 3 gives 255 times 3 / 5 = 153.
    EXPECT_NEAR(KeyColourAt(Settings(8, 0, 3), 3, 0).red, 153, 1); // three fifths
    const KeyColour early = KeyColourAt(Settings(2, 3, 5), 3, 0);  // "Drip" in green
    // Key 3 at time 0 and at 900 must differ for a moving effect.
    const KeyColour later = KeyColourAt(Settings(2, 3, 5), 3, 900);
    EXPECT_EQ(early.red, 0);
    EXPECT_NE(early.green, later.green) << "a moving effect moves";
    EXPECT_EQ(KeyColourAt(Settings(7, 3, 5), 3, 0).green, KeyColourAt(Settings(7, 3, 5), 3, 5000).green)
        << "\"Constantly bright\" stays";
}

TEST(Lighting, IndicatorsFollowTheLocksAndTheLedReport)
{
    Keyboard keyboard;
    // Caps lock, as a hidraw writer sends it (report id 0 first) and as the
    // kernel's own LED request does (no id).
    using Report = std::vector<std::uint8_t>;
    for (const Report& leds : {Report{0, 0x02}, Report{0x02}}) {
        // Locks are cleared at the start of each round, so caps lock must come from this report
        // alone, in either form.
        keyboard.SetLocks({});
        ASSERT_TRUE(keyboard.Write(keyboard.State().deviceNumber, Keyboard::kKeyboardInterface, leds).ok);
        EXPECT_TRUE(keyboard.Locks().capsLock) << leds.size();
        EXPECT_FALSE(keyboard.Locks().numLock) << leds.size();
    }
    // Caps lock keeps the state the report gave it, and win lock is added.
    keyboard.SetLocks({.capsLock = keyboard.Locks().capsLock, .winLock = true});
    const auto colours = Feature(keyboard, 0x13);
    // Report 0x13 holds three colour bytes for each matrix cell after the id byte, then the
    // indicator bytes.
    const std::size_t indicators = 1 + kMatrixCells * 3;
    EXPECT_EQ(std::vector<std::uint8_t>(colours.begin() + indicators, colours.begin() + indicators + 5),
              (std::vector<std::uint8_t>{0, 1, 0, 1, 1}));
    bool quit = false;
    // Caps lock was on before the command and is off after it.
    RunShellCommand(keyboard, QStringLiteral("lock caps"), quit);
    EXPECT_FALSE(keyboard.Locks().capsLock);
}

TEST(Keyboard, MacroKeysReportTheirLaunchOrTextActionFromTheStoredBlock)
{
    Keyboard keyboard;
    Listener listener;
    keyboard.SetListener(&listener);
    EXPECT_FALSE(keyboard.PressMacroKey(5)) << "the factory block has no host action";

    std::vector<std::uint8_t> text = {0x09, 0x65, 0x01, 0x01, 0xC5, 0x30};
    // Padded to the block's full 256 bytes.
    text.resize(256);
    // Action blocks start at 0x300, 256 bytes each, so key 5's block is at 0x800.
    WriteBlock(keyboard, 0x300 + 5 * 256, text);
    ASSERT_TRUE(keyboard.PressMacroKey(5));
    ASSERT_EQ(listener.reports.size(), 1u);
    // Exactly one input report is expected, and only its first three bytes are checked.
    EXPECT_EQ(listener.reports[0].left(3), QByteArray::fromHex("0811c5"));

    ASSERT_TRUE(keyboard.ChangeSetting(5, 1)); // key mode 1: that block is not in use
    EXPECT_FALSE(keyboard.PressMacroKey(5));
    ASSERT_TRUE(keyboard.ReportSettings());
    EXPECT_EQ(listener.reports.back().left(4), QByteArray::fromHex("08010501"));
    // listener is declared after keyboard and so is destroyed first; clearing the pointer keeps
    // the keyboard from holding it past that point.
    keyboard.SetListener(nullptr);
}

TEST(Keyboard, FactoryResetRestoresTheDefaultRegions)
{
    Keyboard keyboard;
    // Setting 2 is moved off its factory value 8 so the reset has something to undo.
    keyboard.ChangeSetting(2, 3);
    // The remaining 62 bytes are zero.
    const std::uint8_t reset[64] = {0x08, 0x71};
    ASSERT_TRUE(keyboard.Write(keyboard.State().deviceNumber, Keyboard::kVendorInterface, reset).ok);
    EXPECT_EQ(keyboard.Memory().SettingsRegion()[2], 8);
    std::array<std::uint8_t, 4> block{};
    // Block 27 sits at 0x300 + 27 times 256 = 0x1E00.
    keyboard.Memory().Read(0x300 + 27 * 256, block);
    EXPECT_EQ(block, (std::array<std::uint8_t, 4>{0x07, 0x4D, 0x01, 0x00}));
    EXPECT_TRUE(keyboard.Memory().RegionValid(KeyboardMemory::Region::ActionBlocks));
}

} // namespace
} // namespace j460::sim
