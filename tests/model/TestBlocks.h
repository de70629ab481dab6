/*
 * Test helpers build action blocks from raw kind, code and repeat bytes plus event words, and look
 * up assignment menu items by component name.
 */
#pragma once

// Action blocks and menu items the model tests build their cases from.
#include "macro/AssignmentRecord.h"
#include "model/AssignmentTemplates.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace j460 {

inline ActionBlock Block(std::uint8_t kind, std::uint8_t code, std::uint8_t repeat,
                         std::initializer_list<std::uint16_t> events)
{
    ActionBlock block;
    block.SetKindByte(kind);
    block.SetActionCode(code);
    block.SetRepeatByte(repeat);
    // The event count is set first, then each word fills slots 0, 1, … in the list's order.
    block.SetEventCount(static_cast<int>(events.size()));
    int i = 0;
    for (std::uint16_t word : events)
        block.SetEvent(i++, EventWord(word));
    return block;
}

inline const AssignmentMenuItem& Item(std::string_view component)
{
    for (const AssignmentMenuItem& item : AssignmentMenu()) {
        if (item.component == component)
            return item;
    }
    // With no matching component the helper throws rather than returning a reference, so a
    // mistyped name fails the test.
    throw std::logic_error("no such item");
}

} // namespace j460
