/*
 * Tests for the profile record's byte image. They check what a new profile holds, the offset each
 * setter writes to, and that Seal copies edited assignments into the keyboard block image with
 * valid checksums. They also cover how settings treat a key mode past four and where names sit in
 * the key list.
 */
#include "model/AssignmentTemplates.h"
#include "model/KeyList.h"
#include "model/ProfileRecord.h"

#include <gtest/gtest.h>

using namespace j460;

namespace {

TEST(ProfileRecord, ANewProfileCarriesTheDefaults)
{
    // The default name counts from one, so index 2 gives PROFILE3.
    const ProfileRecord record = ProfileRecord::Default(2);
    EXPECT_EQ(record.Name(), QStringLiteral("PROFILE3"));
    EXPECT_EQ(record.RepeatDelay(), 1);
    EXPECT_EQ(record.RepeatSpeed(), 31);
    EXPECT_EQ(record.UserColour(), 0);
    EXPECT_TRUE(record.ProgramPath().isEmpty());

    // The 15 settings bytes at kSettingsOffset must match the default table exactly.
    const auto settings = record.Bytes().subspan(ProfileRecord::kSettingsOffset, 15);
    const std::uint8_t expected[] = {5, 1, 8, 2, 0, 0, 0, 1, 2, 4, 0, 0, 7, 1, 2};
    EXPECT_TRUE(std::ranges::equal(settings, expected));
    EXPECT_TRUE(record.Settings().ChecksumValid());
    EXPECT_TRUE(record.Remap().ChecksumValid());
    // The remap checksum is stored low byte first, at 75405 and 75406.
    EXPECT_EQ(record.Bytes()[75405], 0x82) << "zero remap table: checksum 0x8B82";
    EXPECT_EQ(record.Bytes()[75406], 0x8B);
    EXPECT_TRUE(record.ChecksumValid());

    // Every block for every mode and key starts with the same four header bytes and is zero
    // through byte 253. Each assignment must carry the same block as the keyboard image and have
    // zeros in its first 46 bytes.
    for (int mode = 0; mode < kKeyModes; ++mode) {
        for (int key = 0; key < kMacroKeys; ++key) {
            const KeyBlock block = record.KeyBlocks().Block(mode, key);
            const auto bytes = block.Bytes();
            EXPECT_EQ((std::array{bytes[0], bytes[1], bytes[2], bytes[3]}),
                      (std::array<std::uint8_t, 4>{0x07, 0x4D, 0x01, 0x00}));
            EXPECT_TRUE(std::all_of(bytes.begin() + 4, bytes.begin() + 254, [](std::uint8_t b) { return b == 0; }));
            EXPECT_TRUE(block.ChecksumValid());
            const AssignmentRecord assignment = record.Assignment(mode, key);
            EXPECT_EQ(assignment.Block(), block.Block());
            EXPECT_TRUE(std::all_of(assignment.Bytes().begin(), assignment.Bytes().begin() + 46,
                                    [](std::uint8_t b) { return b == 0; }));
        }
    }
}

TEST(ProfileRecord, FieldsSitAtTheirOffsets)
{
    ProfileRecord record;
    record.SetName(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Names longer than 20 characters are cut to 20.
    EXPECT_EQ(record.Name(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    record.SetProgramPath(QStringLiteral("/usr/games/x"));
    EXPECT_EQ(record.Bytes()[42], '/');
    record.SetLaunchPath(3, 6, QStringLiteral("L"));
    // Launch paths start at 9484, with 7294 bytes per mode and 1042 per key. For mode 3, key 6
    // that is 9484 + 21882 + 6252 = 37618.
    EXPECT_EQ(record.Bytes()[9484 + 3 * 7294 + 6 * 1042], 'L');
    record.SetText(1, 2, QStringLiteral("T"));
    // Texts use the same strides from base 38660. For mode 1, key 2 that is 38660 + 7294 + 2084 =
    // 48038.
    EXPECT_EQ(record.Bytes()[38660 + 7294 + 2 * 1042], 'T');
    AssignmentRecord assignment;
    assignment.SetName(QStringLiteral("M"));
    record.SetAssignment(2, 5, assignment);
    // Assignments are 300 bytes each, from base 1084, with 2100 bytes per mode. For mode 2, key 5
    // that is 1084 + 4200 + 1500 = 6784.
    EXPECT_EQ(record.Bytes()[1084 + 2 * 2100 + 5 * 300], 'M');
    record.SetRepeatDelay(3);
    EXPECT_EQ(record.Bytes()[75407], 3);
    record.SetRepeatSpeed(-2);
    EXPECT_EQ(record.Bytes()[75414], 0xFF);
    SettingsBlock settings;
    settings.SetKeyMode(2);
    record.SetSettings(settings);
    EXPECT_EQ(record.KeyMode(), 2);
    // The key mode byte lives at 75009 inside the settings block.
    EXPECT_EQ(record.Bytes()[75009], 2);
}

TEST(ProfileRecord, SealingCopiesAssignmentsIntoTheKeyboardImage)
{
    ProfileRecord record = ProfileRecord::Default(0);
    AssignmentRecord assignment = record.Assignment(1, 4);
    assignment.SetBlock(TemplateBlock(AssignmentMenu()[AssignmentMenu().size() - 1]));
    ActionBlock block = assignment.Block();
    block.SetKindByte(6);
    assignment.SetBlock(block);
    record.SetAssignment(1, 4, assignment);
    // SetAssignment alone leaves the keyboard image untouched. Only Seal copies the block across
    // and refreshes its checksum.
    EXPECT_FALSE(record.KeyBlocks().Block(1, 4).Block() == block);
    record.Seal();
    EXPECT_EQ(record.KeyBlocks().Block(1, 4).Block(), block);
    EXPECT_TRUE(record.KeyBlocks().Block(1, 4).ChecksumValid());
    EXPECT_TRUE(record.ChecksumValid());
    // This matches seven blocks of 256 bytes per mode: mode 1, key 4 is block 1*7 + 4 = 11.
    EXPECT_EQ(KeyBlockImage::Offset(1, 4), 11u * 256u);
}

TEST(SettingsBlock, AKeyModeBeyondTheFourHasNoEffectByte)
{
    SettingsBlock settings = SettingsBlock::Default();
    settings.SetKeyMode(7);
    const SettingsBlock before = settings;
    // Mode 7 has no effect byte. Setting an effect for it changes nothing and reading it gives 0,
    // while mode 3 stores its value.
    settings.SetEffect(settings.KeyMode(), 9);
    EXPECT_EQ(settings, before);
    EXPECT_EQ(settings.Effect(7), 0);
    settings.SetEffect(3, 9);
    EXPECT_EQ(settings.Effect(3), 9);
}

TEST(KeyList, NamesSitAtTheirIndexes)
{
    EXPECT_EQ(kKeyList[1], "KEY_F1");
    EXPECT_EQ(kKeyList[kSpaceKeyIndex], "KEY_SPACE");
    EXPECT_EQ(KeyListIndex("KEY_G1"), 112);
    EXPECT_EQ(KeyListIndex("KEY_NEXT_TRACK"), 125);
    // Names not in the list give -1.
    EXPECT_EQ(KeyListIndex("KEY_ENTER_EXT"), -1);
}

} // namespace
