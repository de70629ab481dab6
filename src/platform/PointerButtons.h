#pragma once

#include <memory>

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

// The X11 display's buttons as Qt reports them; none down without an application.
std::unique_ptr<PointerButtons> MakePointerButtons();

} // namespace j460::platform
