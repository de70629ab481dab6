/*
 * Checks the assignment template table and the key usage menu against fixed values. It covers the
 * exact block each template yields, how FindTemplate matches a block by kind, repeat and event
 * words while the action code may be zero, and how RepairActionBlock fills in a lost code or falls
 * back to the default block. It also covers the captions, codes and groups the menus are built
 * from. Block takes a kind, an action code, a repeat value and the event words.
 */
#include "TestBlocks.h"
#include "model/AssignmentTemplates.h"

#include <gtest/gtest.h>

using namespace j460;

namespace {

TEST(AssignmentTemplates, TemplatesCarryTheirBytes)
{
    const ActionBlock copy = TemplateBlock(Item("Copy"));
    // Copy has code 0x24 and the two events 0x0100 then 0x0006.
    EXPECT_EQ(copy, Block(6, 0x24, 0, {0x0100, 0x0006}));
    EXPECT_EQ(TemplateBlock(Item("AssignLaunch")), Block(9, 0x4C, 1, {0x3080}));
    EXPECT_EQ(TemplateBlock(Item("AssignString")), Block(9, 0x65, 1, {0x30C0}));
    EXPECT_EQ(DefaultKeyActionBlock(), Block(7, 0x4D, 1, {}));
    // Max is checked only for its event count: 9.
    EXPECT_EQ(TemplateBlock(Item("Max")).EventCount(), 9);
}

TEST(AssignmentTemplates, FindTemplateMatchesKindRepeatAndEvents)
{
    EXPECT_EQ(FindTemplate(Block(6, 0, 0, {0x0100, 0x0016}))->component, "Save");
    EXPECT_EQ(FindTemplate(Block(8, 0, 3, {0x0004, 0x4004}))->component, "MacroSelect") << "first macro template";
    // Kind 0x88 still matches kind 8, because bit 7 is set aside when matching.
    EXPECT_EQ(FindTemplate(Block(0x88, 0, 0, {1}))->component, "MacroSelect") << "bit 7 is a repeat flag";
    EXPECT_EQ(FindTemplate(Block(7, 0, 0, {0x0100, 0x0009}))->component, "Search");
    // Same kind and events as Save, but repeat 1 instead of 0 finds nothing.
    EXPECT_EQ(FindTemplate(Block(6, 0, 1, {0x0100, 0x0016})), nullptr) << "repeat differs";
    EXPECT_EQ(FindTemplate(Block(6, 0, 0, {0x0100, 0x0017})), nullptr);
}

TEST(AssignmentTemplates, RepairFillsInLostActionCodes)
{
    struct Case
    {
        ActionBlock in;
        bool changed;
        ActionBlock out;
    };
    // Save gets code 43, and kind 5 with event 0x10E9 gets 28. A block matching no template
    // becomes the default block and counts as changed. A macro, a block that already has a code
    // and a block without events stay as they are and report no change.
    const Case cases[] = {
        {Block(6, 0, 0, {0x0100, 0x0016}), true, Block(6, 43, 0, {0x0100, 0x0016})},
        {Block(5, 0, 0, {0x10E9}), true, Block(5, 28, 0, {0x10E9})},
        {Block(8, 0, 1, {0x0004, 0x4004}), false, Block(8, 0, 1, {0x0004, 0x4004})},
        {Block(3, 0, 0, {0x0123, 0x4123}), true, DefaultKeyActionBlock()},             // no template: reset
        {Block(6, 36, 0, {0x0100, 0x0017}), false, Block(6, 36, 0, {0x0100, 0x0017})}, // has a code
        {Block(9, 0, 0, {}), false, Block(9, 0, 0, {})},                               // no events
    };
    for (const Case& c : cases) {
        ActionBlock block = c.in;
        EXPECT_EQ(RepairActionBlock(block), c.changed) << int(c.in.KindByte());
        EXPECT_EQ(block, c.out) << int(c.in.KindByte());
    }
}

TEST(AssignmentTemplates, MenuHasItsGroupsAndCaptions)
{
    // The menu runs from Macro to KeyDisabled; Macro is a group with no template of its own.
    EXPECT_EQ(AssignmentMenu().front().component, "Macro");
    EXPECT_EQ(AssignmentMenu().back().component, "KeyDisabled");
    EXPECT_FALSE(Item("Macro").hasTemplate);
    EXPECT_EQ(Item("MacroSelect").caption, 55);
    EXPECT_EQ(Item("MacroSelect").actionCode, 7);
    EXPECT_FALSE(Item("Print").visibleAtDesign);
}

} // namespace

#include "model/KeyUsageMenu.h"

namespace {

TEST(KeyUsageMenu, EntriesAreNamedByTextLiteralOrKeyName)
{
    const TextLookup texts = [](int n) { return QStringLiteral("text %1").arg(n); };
    // Usage 0x10E9 is named through the text lookup, while F1, R-SHIFT and the Non-US key come
    // from literal key names.
    EXPECT_EQ(UsageCaption(0x10E9, texts), QStringLiteral("text 28"));
    EXPECT_EQ(UsageCaption(0x003A, texts), QStringLiteral("F1"));
    EXPECT_EQ(UsageCaption(0x00E5, texts), QStringLiteral("R-SHIFT"));
    EXPECT_EQ(UsageCaption(0x0064, texts), QStringLiteral("Non-US \\ and |"));
    EXPECT_EQ(UsageCaption(0x0000, texts), QString());
    // Usage zero and usages the menu does not offer both give an empty caption.
    EXPECT_EQ(UsageCaption(0x0099, texts), QString()) << "not offered";

    const auto menu = KeyUsageMenu();
    // Seven groups: the first is captioned by text 286 and has a separator as entry 8, and the
    // last group is empty.
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_EQ(menu.front().text, 286);
    EXPECT_TRUE(menu.back().entries.empty());
    EXPECT_TRUE(menu.front().entries[8].IsSeparator());
    EXPECT_EQ(menu[4].entries.size(), 27u) << "A..Z, 1..0 are elsewhere, then space";
}

} // namespace
