#pragma once

#include <QString>

namespace j460::platform {

// The desktop's current keyboard layout.
class KeyboardLayout
{
public:
    virtual ~KeyboardLayout() = default;
    // The character the key with this Linux input event code types without
    // modifiers, when it types a printable one; empty otherwise, and empty
    // when no layout can be asked (no display).
    virtual QString KeyCharacter(int evdevCode) const = 0;
};

// The layout of the X11 display, or none without a display.
KeyboardLayout& CurrentKeyboardLayout();
// Tests put a fake in place; nullptr gives the system's back.
void UseKeyboardLayout(KeyboardLayout* layout);

} // namespace j460::platform
