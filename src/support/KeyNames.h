#pragma once

#include <QString>

#include <cstdint>

namespace j460 {

// Flags of a keyboard hook event.
inline constexpr std::uint32_t kHookFlagExtended = 0x01;
inline constexpr std::uint32_t kHookFlagInjected = 0x10;

// The name the desktop's keyboard layout gives the key: its character,
// upper-cased, for keys that type one; the key table's English name
// otherwise, and always when no layout can be asked. Empty above 255.
QString SystemKeyName(int scanCode, bool extended);

struct KeyEventName
{
    QString name;
    std::uint16_t code = 0;
};

// Name and key code of a keyboard hook event.
KeyEventName KeyNameOfEvent(std::uint32_t virtualKey, std::uint32_t scanCode, std::uint32_t hookFlags);

struct KeyCodeName
{
    QString name;
    std::uint16_t scanCode = 0;
    std::uint32_t variant = 0;
};

// Name, scan code and variant of a key code (keyboard usage or 0x8000 + consumer usage).
KeyCodeName KeyNameOfCode(std::uint16_t code);

// Makes any name safe as a menu caption: "-" alone becomes "-&" (not a
// separator), every other "&" is doubled (shown, not an accelerator mark).
QString EscapeMenuText(const QString& text);

} // namespace j460
