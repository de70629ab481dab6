// Double-clicks a tray icon and prints the milliseconds from the second press
// to the showing of the window whose title begins with the given text. Done by
// one X client that waits for the window's map instead of by starting xdotool
// twice and searching with it: on this machine each start of xdotool alone
// takes 40 to 150 ms, more than the program's own answer.
//
//   bench_double_click ICON_WINDOW_ID TITLE_START
#include "XClient.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void Click(Display* display, Clock::time_point* pressed = nullptr)
{
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    if (pressed)
        *pressed = Clock::now();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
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
    const std::string titleStart = argv[2];
    if (!WaitForEvent(display.get(), pressed,
                      [&](const XEvent& event) { return IsMapOfTitled(display.get(), event, titleStart); })) {
        std::fprintf(stderr, "no window shown\n");
        return 1;
    }
    const auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
    std::printf("%.1f\n", elapsed);
    return 0;
}
