// What bench/desktop's X clients share: the display's closing, a window's
// title and the wait for an event.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <chrono>
#include <string>

using Clock = std::chrono::steady_clock;

// How long a measured program may take to show what is waited for.
constexpr int kTimeoutMs = 20000;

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

inline bool IsMapOfTitled(Display* display, const XEvent& event, const std::string& titleStart)
{
    return event.type == MapNotify && Title(display, event.xmap.window).starts_with(titleStart);
}

// Reads the display's events until shown(event) holds; false once kTimeoutMs
// have passed since since.
template <typename Shown>
bool WaitForEvent(Display* display, Clock::time_point since, Shown shown)
{
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (shown(event))
                return true;
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
        if (waited >= kTimeoutMs || poll(&connection, 1, static_cast<int>(kTimeoutMs - waited)) <= 0)
            return false;
    }
}
