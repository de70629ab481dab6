#include "platform/X11Display.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace j460::platform {

Display* SharedX11Display()
{
    static Display* const display = [] () -> Display* {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return nullptr;
        return XOpenDisplay(name);
    }();
    return display;
}

} // namespace j460::platform
