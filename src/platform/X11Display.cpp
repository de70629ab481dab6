#include "platform/X11Display.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace j460::platform {

void X11DisplayCloser::operator()(Display* display) const
{
    XCloseDisplay(display);
}

X11Connection OpenX11Connection()
{
    return X11Connection(XOpenDisplay(nullptr));
}

Display* SharedX11Display()
{
    static Display* const display = []() -> Display* {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return nullptr;
        return XOpenDisplay(name);
    }();
    return display;
}

bool TakeMatchingEvents(Display* display, int (*matches)(Display*, XEvent*, char*), char* argument)
{
    bool taken = false;
    XEvent event;
    while (XCheckIfEvent(display, &event, matches, argument))
        taken = true;
    return taken;
}

} // namespace j460::platform
