#pragma once

#include "macro/AssignmentRecord.h"

#include <QString>

#include <functional>

namespace j460 {

// The key name of a key event word (keyboard or consumer page); empty for a
// code without a name.
QString KeyNameOfWord(EventWord word);

// What a key holding a key combination, a fire action or a macro does, in a
// few words: "Ctrl+Shift+F5", "LB Click", the fired key's name, the macro's
// name. Empty for other blocks and for a combination without key and modifiers.
QString DescribeAssignment(const AssignmentRecord& record, const std::function<QString(int)>& textById);

// The four modifier names of a key combination, in the order of their flags.
inline constexpr const char* kModifierNames[] = {"Ctrl", "Shift", "Alt", "Win"};
// The modifier words of a combination block, in the same order.
inline constexpr std::uint16_t kModifierWords[] = {0x0100, 0x0200, 0x0400, 0x0800};

// Block kinds built by the key-combination and fire windows.
inline constexpr std::uint8_t kMouseFireKind = 2;
inline constexpr std::uint8_t kCombinationKind = 3;
inline constexpr std::uint8_t kKeyFireKind = 4;

// The fire window's mouse buttons: menu index 0..2 to the button bit and its text.
int MouseButtonBit(int choice);
int MouseButtonChoiceOfWord(EventWord word);
int MouseButtonText(int choice);

} // namespace j460
