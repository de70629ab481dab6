/*
 * Checks the byte image of an assignment record and the words and blocks it holds. It covers the
 * default record's set bytes, name truncation and storage, and how each EventWord bit pattern
 * decodes and encodes back. It also checks ActionBlock equality and how a raw event count is
 * clamped.
 */
#include "macro/AssignmentRecord.h"

#include <gtest/gtest.h>

using namespace j460;

TEST(AssignmentRecord, DefaultRecordHasItsBytes)
{
    const AssignmentRecord record = AssignmentRecord::Default();
    const auto bytes = record.Bytes();
    EXPECT_EQ(bytes[32], 1);    // repeat count
    EXPECT_EQ(bytes[33], 0x05); // delay flags
    EXPECT_EQ(bytes[34], 20);   // fixed delay
    EXPECT_EQ(bytes[38], 1);    // repeat times
    EXPECT_EQ(bytes[46], 8);    // macro kind
    EXPECT_EQ(bytes[47], 7);    // action code
    EXPECT_EQ(bytes[48], 1);    // repeat byte
    EXPECT_EQ(bytes[49], 0);    // no events
    EXPECT_EQ(bytes[50], 0x0A); // first slot 0xC00A, unused
    EXPECT_EQ(bytes[51], 0xC0);
    // The checks above name nine set bytes: 32, 33, 34, 38, 46, 47, 48, 50 and 51 (byte 49 is
    // zero). A count of exactly nine proves that every other byte of the default record is zero.
    int nonZero = 0;
    for (std::uint8_t byte : bytes)
        nonZero += byte != 0;
    EXPECT_EQ(nonZero, 9);
}

TEST(AssignmentRecord, NamesAreCutToFifteenUnits)
{
    AssignmentRecord record;
    // Seventeen letters go in and only the first fifteen are kept, which leaves room for the
    // terminator that NameTerminated looks for.
    record.SetName(QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    EXPECT_EQ(record.Name(), QStringLiteral("ABCDEFGHIJKLMNO"));
    EXPECT_TRUE(record.NameTerminated());
    record.SetName(QStringLiteral("宏一"));
    // The name is stored as UTF-16 code units, low byte first: the first character U+5B8F lands as
    // 0x8F then 0x5B.
    EXPECT_EQ(record.Bytes()[0], 0x8F);
    EXPECT_EQ(record.Bytes()[1], 0x5B);
    EXPECT_EQ(record.Name(), QStringLiteral("宏一"));
}

TEST(EventWord, EncodesPressesReleasesDelaysAndButtons)
{
    struct Case
    {
        EventWord word;
        EventWord::Type type;
        EventWord::Device device;
        std::uint16_t code;
    };
    // In each case the raw word must decode to its type, device and code, and Key must rebuild the
    // same word. The words show the layout: 0x4000 marks a release, 0x1000 a consumer key, 0x2000
    // a mouse button, and the low bits hold the code.
    const Case cases[] = {
        {EventWord(0x0004), EventWord::Type::Press, EventWord::Device::Keyboard, 4},
        {EventWord(0x4004), EventWord::Type::Release, EventWord::Device::Keyboard, 4},
        {EventWord(0x10E9), EventWord::Type::Press, EventWord::Device::Consumer, 0xE9},
        {EventWord(0x2001), EventWord::Type::Press, EventWord::Device::Mouse, 1},
        {EventWord(0x6001), EventWord::Type::Release, EventWord::Device::Mouse, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.word.Kind(), c.type) << std::hex << c.word.Value();
        EXPECT_EQ(c.word.Source(), c.device) << std::hex << c.word.Value();
        EXPECT_EQ(c.word.Code(), c.code) << std::hex << c.word.Value();
        EXPECT_EQ(EventWord::Key(c.type == EventWord::Type::Release, c.device, c.code), c.word);
    }
    // A delay word is 0xC000 joined with the milliseconds, so 20 ms gives 0xC014, and DelayMs
    // reads the 20 back.
    EXPECT_EQ(EventWord::Delay(20).Value(), 0xC014);
    EXPECT_EQ(EventWord(0xC014).DelayMs(), 20);
    // A word with only the top bit of 0xC000 set, as in 0x8004, is neither a key word nor a delay,
    // so it decodes as Invalid.
    EXPECT_EQ(EventWord(0x8004).Kind(), EventWord::Type::Invalid);
}

TEST(ActionBlock, SameContentComparesEventsOnly)
{
    // SameContent looks only at the event count and the events within it. The kind byte, repeat
    // byte and any slot past the count may differ without breaking equality.
    ActionBlock a = ActionBlock::DefaultMacroBlock();
    a.SetEventCount(2);
    a.SetEvent(0, EventWord(0x0004));
    a.SetEvent(1, EventWord(0x4004));
    ActionBlock b = a;
    b.SetKindByte(0x88);
    b.SetRepeatByte(9);
    b.SetEvent(2, EventWord(0x0005)); // beyond the count: not compared
    EXPECT_TRUE(a.SameContent(b));
    // With counts of two and one the blocks differ, even though the first event is still the same.
    b.SetEventCount(1);
    EXPECT_FALSE(a.SameContent(b));
}

TEST(ActionBlock, ACountBeyondTheRoomIsNotReadPastTheBlock)
{
    ActionBlock block;
    // Byte 3 holds the raw event count. A count of 200 is kept as the raw byte, but EventCount
    // clamps it to kMaxEvents, so that comparing the block with itself reads no slot past its end.
    block.Bytes()[3] = 200;
    EXPECT_EQ(block.EventCountByte(), 200);
    EXPECT_EQ(block.EventCount(), ActionBlock::kMaxEvents);
    EXPECT_TRUE(block.SameContent(block));
}
