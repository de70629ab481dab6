#include "platform/PointerButtons.h"
#include "platform/X11Display.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace j460::platform {
namespace {

class X11PointerButtons final : public PointerButtons
{
public:
    bool ButtonsSwapped() const override
    {
        Display* display = SharedX11Display();
        if (!display)
            return false;
        unsigned char map[8] = {};
        const int count = XGetPointerMapping(display, map, sizeof map);
        return count >= 3 && map[0] == 3;
    }

    // Qt reports logical buttons; a swap makes the physical left the logical right.
    bool PhysicalButtonDown(MouseButton button) const override
    {
        if (!qGuiApp)
            return false;
        const bool swapped = ButtonsSwapped();
        Qt::MouseButton logical = Qt::MiddleButton;
        if (button == MouseButton::Left)
            logical = swapped ? Qt::RightButton : Qt::LeftButton;
        else if (button == MouseButton::Right)
            logical = swapped ? Qt::LeftButton : Qt::RightButton;
        return QGuiApplication::mouseButtons().testFlag(logical);
    }
};

PointerButtons* overrideButtons = nullptr;

} // namespace

PointerButtons& CurrentPointerButtons()
{
    static X11PointerButtons systemButtons;
    return overrideButtons ? *overrideButtons : systemButtons;
}

void UsePointerButtons(PointerButtons* buttons)
{
    overrideButtons = buttons;
}

} // namespace j460::platform
