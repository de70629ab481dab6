#pragma once

namespace j460::platform {

enum class Modifier { Shift, Control, Alt };

// Which modifier keys are held down now.
class ModifierKeys
{
public:
    virtual ~ModifierKeys() = default;
    virtual bool Down(Modifier modifier) const = 0;
};

ModifierKeys& CurrentModifierKeys();
// Tests put a fake in place; nullptr gives the system's back.
void UseModifierKeys(ModifierKeys* keys);

} // namespace j460::platform
