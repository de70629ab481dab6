#pragma once

#include "platform/ModifierKeys.h"
#include "platform/PointerButtons.h"
#include "support/SystemHelpers.h"

#include <memory>
#include <optional>

namespace j460::test {

// The keys and mouse buttons a test holds: the desktop's own, as Qt's test
// events leave them, except the physical left button and Ctrl once the test
// sets them.
class TestKeys final : private platform::PointerButtons, private platform::ModifierKeys
{
public:
    const KeyState& State() const { return state_; }

    std::optional<bool> left;
    std::optional<bool> control;

private:
    bool ButtonsSwapped() const override { return desktopButtons_->ButtonsSwapped(); }
    bool PhysicalButtonDown(platform::MouseButton button) const override
    {
        return button == platform::MouseButton::Left && left ? *left : desktopButtons_->PhysicalButtonDown(button);
    }
    bool Down(platform::Modifier modifier) const override
    {
        return modifier == platform::Modifier::Control && control ? *control : desktopModifiers_->Down(modifier);
    }

    std::unique_ptr<platform::PointerButtons> desktopButtons_ = platform::MakePointerButtons();
    std::unique_ptr<platform::ModifierKeys> desktopModifiers_ = platform::MakeModifierKeys();
    KeyState state_{*this, *this};
};

} // namespace j460::test
