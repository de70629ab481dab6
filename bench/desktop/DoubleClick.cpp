// Double-clicks a tray icon and prints the milliseconds from the second press
// to the showing of the window whose title begins with the given text. Done by
// one X client that waits for the window's map instead of by starting xdotool
// twice and searching with it: on this machine each start of xdotool alone
// takes 40 to 150 ms, more than the program's own answer.
//
//   bench_double_click ICON_WINDOW_ID TITLE_START
#include "XClient.h"

#include <X11/extensions/XTest.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 20000;

void Click(Display* display, Clock::time_point* pressed = nullptr)
{
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    if (pressed)
        *pressed = Clock::now();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

// Waits for the map of a top-level window with the title; false after the timeout.
bool WaitForWindow(Display* display, const std::string& titleStart, Clock::time_point since)
{
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && Title(display, event.xmap.window).starts_with(titleStart))
                return true;
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
        if (waited >= kTimeoutMs || poll(&connection, 1, static_cast<int>(kTimeoutMs - waited)) <= 0)
            return false;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON_WINDOW_ID TITLE_START\n", argv[0]);
        return 2;
    }
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    const Window icon = std::strtoul(argv[1], nullptr, 0);
    const Window root = DefaultRootWindow(display.get());
    XSelectInput(display.get(), root, SubstructureNotifyMask);
    int x = 0;
    int y = 0;
    Window child = 0;
    constexpr int kInsideIcon = 8;
    if (!XTranslateCoordinates(display.get(), icon, root, kInsideIcon, kInsideIcon, &x, &y, &child)) {
        std::fprintf(stderr, "no window %s\n", argv[1]);
        return 1;
    }
    XTestFakeMotionEvent(display.get(), -1, x, y, CurrentTime);
    Click(display.get());
    Clock::time_point pressed;
    Click(display.get(), &pressed);
    if (!WaitForWindow(display.get(), argv[2], pressed)) {
        std::fprintf(stderr, "no window shown\n");
        return 1;
    }
    const auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
    std::printf("%.1f\n", elapsed);
    return 0;
}
