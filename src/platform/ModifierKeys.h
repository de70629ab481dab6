#pragma once

#include <memory>

namespace j460::platform {

enum class Modifier { Shift, Control, Alt };

// Which modifier keys are held down now.
class ModifierKeys
{
public:
    virtual ~ModifierKeys() = default;
    virtual bool Down(Modifier modifier) const = 0;
};

// The modifiers as Qt asks the window system for them; none down without an application.
std::unique_ptr<ModifierKeys> MakeModifierKeys();

} // namespace j460::platform
