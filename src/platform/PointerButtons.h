#pragma once

namespace j460::platform {

enum class MouseButton { Left, Right, Middle };

// The mouse buttons as the hardware has them, before a left-handed swap.
class PointerButtons
{
public:
    virtual ~PointerButtons() = default;
    virtual bool ButtonsSwapped() const = 0;
    virtual bool PhysicalButtonDown(MouseButton button) const = 0;
};

PointerButtons& CurrentPointerButtons();
// Tests put a fake in place; nullptr gives the system's back.
void UsePointerButtons(PointerButtons* buttons);

} // namespace j460::platform
