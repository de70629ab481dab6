// What the event list shows for each event word, and where it scrolls.
#include "editors/MacroEventRows.h"
#include "model/TestBlocks.h"

#include <gtest/gtest.h>

namespace j460 {
namespace {

struct WordCase
{
    std::uint16_t word;
    std::optional<EventRowKind> kind; // none: the word gets no row
    const char* text;                 // empty: any text
};

class RowOfWordTest : public ::testing::TestWithParam<WordCase>
{};

TEST_P(RowOfWordTest, ShowsTheWordAsItsKindOrSkipsIt)
{
    const WordCase& c = GetParam();
    const std::optional<EventRow> row = RowOfWord(EventWord(c.word));
    ASSERT_EQ(row.has_value(), c.kind.has_value());
    if (!row)
        return;
    EXPECT_EQ(row->Kind(), *c.kind);
    EXPECT_EQ(row->Word(), c.word);
    if (*c.text)
        EXPECT_EQ(row->text, QLatin1String(c.text));
    else
        EXPECT_FALSE(row->text.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Words, RowOfWordTest,
                         ::testing::Values(WordCase{0x0004, EventRowKind::KeyPress, "A"},
                                           WordCase{0x4004, EventRowKind::KeyRelease, "A"},
                                           WordCase{0x10E9, EventRowKind::KeyPress, ""}, // a media key
                                           WordCase{0xC000 | 16383, EventRowKind::Delay, "16383 ms"},
                                           WordCase{0x2001, EventRowKind::MousePress, "Left"},
                                           WordCase{0x6010, EventRowKind::MouseRelease, "Forward"},
                                           WordCase{0x2003, std::nullopt, ""},   // two buttons at once
                                           WordCase{0x8004, std::nullopt, ""},   // no event type
                                           WordCase{0x00FF, std::nullopt, ""})); // a key without a name

TEST(RowsOfBlock, SkipWhatHasNoRowAndTellWhetherDelaysAreThere)
{
    const ShownBlock keys = RowsOfBlock(Block(ActionBlock::kMacroKind, 0, 1, {0x0004, 0x8004, 0x4004}));
    EXPECT_EQ(keys.rows.size(), 2u);
    EXPECT_FALSE(keys.hasDelay);
    EXPECT_TRUE(RowsOfBlock(Block(ActionBlock::kMacroKind, 0, 1, {0x0004, 0xC00A, 0x4004})).hasDelay);
}

TEST(TopRowShowing, ScrollsOnlyAsFarAsTheRowsNeed)
{
    struct Case
    {
        int first, last, top, visible, count, expected;
    };
    const Case cases[] = {
        {5, 6, 0, 10, 20, 0},                          // already in view
        {2, 3, 4, 10, 20, 2},                          // above the top: starts at the top
        {12, 14, 0, 10, 20, 5},                        // below: scrolled by the overlap
        {19, 19, 15, 10, 20, 15}, {0, 0, 0, 10, 0, 0}, // an empty list
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopRowShowing(c.first, c.last, c.top, c.visible, c.count), c.expected) << c.first << ".." << c.last;
}

} // namespace
} // namespace j460
