#include "platform/PointerButtons.h"
#include "platform/X11Display.h"

#include <QGuiApplication>

#include <optional>

#include <X11/Xlib.h>

namespace j460::platform {
namespace {

// The poll of the key colours asks many times a second; the mapping changes
// when the user swaps the buttons, and the server then tells every client.
class X11PointerButtons final : public PointerButtons
{
public:
    bool ButtonsSwapped() const override
    {
        Display* display = SharedX11Display();
        if (!display)
            return false;
        if (!swapped_ || PointerMappingChanged(display))
            swapped_ = ReadButtonsSwapped(display);
        return *swapped_;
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

private:
    static bool ReadButtonsSwapped(Display* display)
    {
        unsigned char map[8] = {};
        const int count = XGetPointerMapping(display, map, sizeof map);
        return count >= 3 && map[0] == 3;
    }

    // Takes the pointer's mapping notices from the connection without waiting
    // (and leaves the keyboard's to whoever reads them).
    static bool PointerMappingChanged(Display* display)
    {
        const auto isPointerMapping = [](Display*, XEvent* event, XPointer) -> Bool {
            return event->type == MappingNotify && event->xmapping.request == MappingPointer;
        };
        return TakeMatchingEvents(display, isPointerMapping);
    }

    mutable std::optional<bool> swapped_;
};

} // namespace

std::unique_ptr<PointerButtons> MakePointerButtons()
{
    return std::make_unique<X11PointerButtons>();
}

} // namespace j460::platform
