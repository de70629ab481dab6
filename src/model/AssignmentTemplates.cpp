/*
 * Holds the assignment menu as a constant table of items, some of which are groups without a
 * template. TemplateBlock writes an item's kind, action code, repeat and events into a new block.
 * FindTemplate goes the other way, returning the first item in table order whose template matches
 * a block. RepairActionBlock uses it to give an action code to blocks that carry events but have
 * code 0, falling back to the KeyDisabled template.
 */
#include "model/AssignmentTemplates.h"

#include <algorithm>

namespace j460 {
namespace {

// Event words: 0x01xx, 0x04xx, 0x08xx press Ctrl, Alt, Win (0x44xx releases);
// 0x40xx releases a key; 0xC0nn waits nn ms; 0x2xxx mouse; 0x3xxx keyboard
// functions; 0x1xxx consumer usages.
constexpr AssignmentMenuItem kMenu[] = {
    // Shown: hidden, it would leave the macro editor out of reach.
    {"Macro", 0, 7, true},
    {"MacroSelect", 1, 55, true, true, 7, 8, 1, 0, {}},
    {"MacroManagement", 1, 54, true, true, 7, 8, 1, 0, {}},
    {"AssignLaunch", 0, 76, true, true, 76, 9, 1, 1, {0x3080}},
    {"AssignString", 0, 101, true, true, 101, 9, 1, 1, {0x30C0}},
    {"MultiMedia", 0, 8, true},
    {"MediaCenter", 1, 22, true, true, 22, 5, 0, 1, {0x1183}},
    {"PreviousTrack", 1, 23, true, true, 23, 5, 0, 1, {0x10B6}},
    {"NextTrack", 1, 24, true, true, 24, 5, 0, 1, {0x10B5}},
    {"PlayPause", 1, 25, true, true, 25, 5, 0, 1, {0x10CD}},
    {"Stop", 1, 26, true, true, 26, 5, 0, 1, {0x10B7}},
    {"Mute", 1, 27, true, true, 27, 5, 0, 1, {0x10E2}},
    {"VolInc", 1, 28, true, true, 28, 5, 0, 1, {0x10E9}},
    {"VolDec", 1, 29, true, true, 29, 5, 0, 1, {0x10EA}},
    {"Profile", 0, 72, false},
    {"ProfileCycle", 1, 73, true, true, 73, 9, 1, 1, {0x30F1}},
    {"ProfileUp", 1, 74, true, true, 74, 9, 1, 1, {0x30F2}},
    {"ProfileDown", 1, 75, true, true, 75, 9, 1, 1, {0x30F3}},
    {"Dpi", 0, 9, true},
    {"DpiCycle", 1, 30, true, true, 30, 9, 1, 1, {0x3004}},
    {"DpiInc", 1, 31, true, true, 31, 9, 1, 1, {0x3005}},
    {"DpiDec", 1, 32, true, true, 32, 9, 1, 1, {0x3006}},
    {"ReportRate", 0, 10, false},
    {"ReportRateCycle", 1, 33, true, true, 33, 9, 1, 1, {0x3001}},
    {"ReportRateInc", 1, 34, true, true, 34, 9, 1, 1, {0x3002}},
    {"ReportRateDec", 1, 35, true, true, 35, 9, 1, 1, {0x3003}},
    {"Window", 0, 12, true},
    {"Calculator", 1, 63, true, true, 63, 7, 0, 1, {0x1192}},
    {"Email", 1, 64, true, true, 64, 7, 0, 1, {0x118A}},
    {"Favorites", 1, 65, true, true, 65, 7, 0, 1, {0x122A}},
    {"WebForward", 1, 66, true, true, 66, 7, 0, 1, {0x1225}},
    {"WebBackward", 1, 67, true, true, 67, 7, 0, 1, {0x1224}},
    {"WebStop", 1, 68, true, true, 68, 7, 0, 1, {0x1226}},
    {"MyComputer", 1, 46, true, true, 46, 7, 0, 1, {0x1194}},
    {"WebRefresh", 1, 69, true, true, 69, 7, 0, 1, {0x1227}},
    {"ACHome", 1, 47, true, true, 47, 7, 0, 1, {0x1223}},
    {"WebSearch", 1, 70, true, true, 70, 7, 0, 1, {0x1221}},
    {"Desktop", 1, 52, true, true, 52, 7, 0, 2, {0x0800, 0x0007}},
    {"Execute", 1, 53, false, true, 53, 7, 0, 2, {0x0800, 0x0015}},
    {"CloseWindow", 1, 48, false, true, 48, 7, 1, 5, {0x0400, 0x003D, 0xC00A, 0x403D, 0x4400}},
    {"Max", 1, 50, false, true, 50, 7, 1, 9, {0x0400, 0x002C, 0xC00A, 0x402C, 0x4400, 0xC00A, 0x001B, 0xC00A, 0x401B}},
    {"Min", 1, 51, false, true, 51, 7, 1, 9, {0x0400, 0x002C, 0xC00A, 0x402C, 0x4400, 0xC00A, 0x0011, 0xC00A, 0x4011}},
    {"Editor", 0, 11, true},
    {"Cut", 1, 37, true, true, 37, 6, 0, 2, {0x0100, 0x001B}},
    {"Copy", 1, 36, true, true, 36, 6, 0, 2, {0x0100, 0x0006}},
    {"Paste", 1, 40, true, true, 40, 6, 0, 2, {0x0100, 0x0019}},
    {"Cancel", 1, 45, true, true, 45, 6, 0, 2, {0x0100, 0x001D}},
    {"Repeat", 1, 42, false, true, 42, 6, 0, 2, {0x0100, 0x001C}},
    {"SelectAll", 1, 44, true, true, 44, 6, 0, 2, {0x0100, 0x0004}},
    {"Search", 1, 49, true, true, 49, 7, 0, 2, {0x0100, 0x0009}},
    {"New", 1, 38, true, true, 38, 6, 0, 2, {0x0100, 0x0011}},
    {"Save", 1, 43, true, true, 43, 6, 0, 2, {0x0100, 0x0016}},
    {"Open", 1, 39, true, true, 39, 6, 0, 2, {0x0100, 0x0012}},
    {"Print", 1, 41, false, true, 41, 6, 0, 2, {0x0100, 0x0013}},
    {"MouseBtnLeft", 0, 13, true, true, 13, 0, 0, 1, {0x2001}},
    {"MouseBtnRight", 0, 14, true, true, 14, 0, 0, 1, {0x2002}},
    {"MouseBtnMid", 0, 15, true, true, 15, 0, 0, 1, {0x2004}},
    {"MouseBtn4B", 0, 20, true, true, 20, 0, 0, 1, {0x2008}},
    {"MouseBtn5F", 0, 21, true, true, 21, 0, 0, 1, {0x2010}},
    {"MouseBtnLDBClick", 0, 16, true, true, 16, 0, 2, 4, {0x2001, 0xC014, 0x6001, 0xC014}},
    {"FireButton", 0, 61, true, true, 61, 0, 0, 2, {0x2001, 0x6001}},
    {"MouseBtnRepeat", 0, 18, true, true, 18, 2, 0, 0, {}},
    {"KeyboardRepeat", 0, 17, true, true, 17, 4, 0, 0, {}},
    {"HotKey", 0, 19, true, true, 19, 3, 0, 0, {}},
    {"ScrollUp", 0, 59, false, true, 59, 0, 1, 1, {0x2100}},
    {"ScrollDown", 0, 60, false, true, 60, 0, 1, 1, {0x2F00}},
    {"TiltLeft", 0, 57, false, true, 57, 0, 0, 1, {0x2080}},
    {"TiltRight", 0, 58, false, true, 58, 0, 0, 1, {0x2040}},
    {"WindowsKey", 0, 62, false, true, 62, 7, 0, 1, {0x0800}},
    {"Shift", 0, 56, false, true, 56, 9, 1, 1, {0x3007}},
    {"OpenDriver", 0, 71, false, true, 71, 9, 1, 1, {0x30F0}},
    {"UserKeyUsage", 0, 293, true},
    {"KeyDisabled", 0, 77, true, true, 77, 7, 1, 0, {}},
};

constexpr std::uint8_t kMacroKind = ActionBlock::kMacroKind;

// The kind is compared without the repeat flag. A macro item matches on kind alone; other items
// also need the same repeat byte, event count and each event word in order. For example, Copy
// matches only a block holding exactly its two event words.
bool Matches(const AssignmentMenuItem& item, const ActionBlock& block)
{
    if (!item.hasTemplate || item.kind != block.KindWithoutRepeatFlag())
        return false;
    if (item.kind == kMacroKind)
        return true;
    if (item.repeat != block.RepeatByte() || item.eventCount != block.EventCountByte())
        return false;
    for (int i = 0; i < item.eventCount; ++i) {
        if (block.Event(i).Value() != item.events[static_cast<std::size_t>(i)])
            return false;
    }
    return true;
}

const AssignmentMenuItem& ItemNamed(std::string_view component)
{
    // The name must be one of kMenu's components, because the found element is dereferenced
    // unchecked.
    return *std::ranges::find(kMenu, component, &AssignmentMenuItem::component);
}

} // namespace

std::span<const AssignmentMenuItem> AssignmentMenu()
{
    return kMenu;
}

// Events are written only up to the item's event count, so items with count 0 produce a block with
// no events.
ActionBlock TemplateBlock(const AssignmentMenuItem& item)
{
    ActionBlock block;
    block.SetKindByte(item.kind);
    block.SetActionCode(static_cast<std::uint8_t>(item.actionCode));
    block.SetRepeatByte(item.repeat);
    block.SetEventCount(item.eventCount);
    for (int i = 0; i < item.eventCount; ++i)
        block.SetEvent(i, EventWord(item.events[static_cast<std::size_t>(i)]));
    return block;
}

// Groups carry no template, so menu order is already "children before the
// item itself" for every item that has one.
const AssignmentMenuItem* FindTemplate(const ActionBlock& block)
{
    // When several templates equal the same block, the earliest item in the table wins.
    const auto found = std::ranges::find_if(kMenu,
                                            [&](const AssignmentMenuItem& item) { return Matches(item, block); });
    return found == std::end(kMenu) ? nullptr : &*found;
}

ActionBlock DefaultKeyActionBlock()
{
    return TemplateBlock(ItemNamed("KeyDisabled"));
}

bool RepairActionBlock(ActionBlock& block)
{
    // Only blocks with action code 0 and at least one event are touched. The return value is true
    // when the block was changed.
    if (block.ActionCode() != 0 || block.EventCountByte() == 0)
        return false;
    const AssignmentMenuItem* item = FindTemplate(block);
    if (!item) {
        // A block that matches no template becomes the KeyDisabled template.
        block = DefaultKeyActionBlock();
        return true;
    }
    // Macro blocks stay as they are and count as not repaired.
    if (item->kind == kMacroKind)
        return false;
    // The block keeps its events and gets the matching item's action code.
    block.SetActionCode(static_cast<std::uint8_t>(item->actionCode));
    return true;
}

} // namespace j460
