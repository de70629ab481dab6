// What bench/desktop's X clients share: the display's closing and a window's title.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

inline std::string Title(Display* display, Window window)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return {};
    std::string title(name);
    XFree(name);
    return title;
}
