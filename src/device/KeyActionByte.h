#pragma once

#include <cstdint>

namespace j460 {

// The byte a keyboard reports when a macro key asks the computer to act:
// bit 7 marks a host-side action, bit 6 a text to type (clear: a program to
// launch), the low six bits the macro key. 0xF0 to 0xF3 (open driver and the
// three profile functions) come the same way; the keyboard carries them out itself.
enum class KeyActionKind { None, Launch, Text, KeyboardFunction };

constexpr KeyActionKind KindOfKeyAction(std::uint8_t action)
{
    constexpr std::uint8_t kHostActionBit = 0x80;
    constexpr std::uint8_t kTextActionBit = 0x40;
    constexpr std::uint8_t kFirstKeyboardFunction = 0xF0;
    constexpr std::uint8_t kLastKeyboardFunction = 0xF3;
    if (!(action & kHostActionBit))
        return KeyActionKind::None;
    if (action >= kFirstKeyboardFunction && action <= kLastKeyboardFunction)
        return KeyActionKind::KeyboardFunction;
    return (action & kTextActionBit) ? KeyActionKind::Text : KeyActionKind::Launch;
}

constexpr int MacroKeyOfAction(std::uint8_t action)
{
    constexpr std::uint8_t kKeyIndexMask = 0x3F;
    return action & kKeyIndexMask;
}

} // namespace j460
