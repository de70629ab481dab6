#pragma once

#include "macro/AssignmentRecord.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace j460 {

// One item of the key-assignment menu: where it sits, its caption and, for
// items that are not groups, the action block it writes into a macro key.
struct AssignmentMenuItem
{
    std::string_view component; // the item's name in the menu
    int depth = 0;              // 0 on the menu itself, 1 inside a group
    int caption = 0;            // text number
    bool visibleAtDesign = true;
    bool hasTemplate = false;
    int actionCode = 0; // text number the template's block carries
    std::uint8_t kind = 0;
    std::uint8_t repeat = 0;
    std::uint8_t eventCount = 0;
    std::array<std::uint16_t, 9> events{};
};

// The key-assignment menu in menu order, groups before their items. The
// "UserKeyUsage" submenu is filled at run time from the key-usage table.
std::span<const AssignmentMenuItem> AssignmentMenu();

// The item's template as a block: kind, action code, repeat, events, zeros.
ActionBlock TemplateBlock(const AssignmentMenuItem& item);

// The first item, depth first in menu order, whose template the block
// matches: same kind (low 7 bits) and, but for macros, the same repeat byte
// and events. Nothing when none matches.
const AssignmentMenuItem* FindTemplate(const ActionBlock& block);

// The "Button off" block: the default of a new profile and of a reset key.
ActionBlock DefaultKeyActionBlock();

// Fills in a block read back from the keyboard that lost its action code:
// the matching template's code, or the default block when nothing matches.
// True when the block changed.
bool RepairActionBlock(ActionBlock& block);

} // namespace j460
