// Starts a program and prints, on one line, the milliseconds until it shows
// what is asked for and the program's process id; then stays as the program's
// parent until it ends, passing on a request to end. One X client watching
// for the map, because polling with xdotool costs 40 ms and more a search on
// this machine, as much as the bare program's whole start.
//
//   bench_start_timer window TITLE_START PROGRAM [ARGUMENT...]
//       until a top-level window whose title begins with TITLE_START is mapped
//   bench_start_timer tray PROGRAM [ARGUMENT...]
//       until a window the tray took in (reparented away from the root) is viewable
#include "XClient.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

pid_t started = 0;

void PassOnTheEnd(int signalNumber)
{
    if (started > 0)
        kill(started, signalNumber);
}

bool CanBeSeen(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// What the run waits for: a titled window's map, or a docked window's.
class Watch
{
public:
    Watch(Display* display, const char* titleStart) : display_(display), titleStart_(titleStart ? titleStart : "") {}

    bool IsShown(const XEvent& event)
    {
        if (!titleStart_.empty())
            return IsMapOfTitled(display_, event, titleStart_);
        if (event.type == ReparentNotify && event.xreparent.parent != DefaultRootWindow(display_)) {
            // Its map after docking reaches only listeners on the window itself.
            docked_ = event.xreparent.window;
            XSelectInput(display_, docked_, StructureNotifyMask);
            return CanBeSeen(display_, docked_);
        }
        return docked_ && event.type == MapNotify && event.xmap.window == docked_ && CanBeSeen(display_, docked_);
    }

private:
    Display* display_;
    std::string titleStart_;
    Window docked_ = 0;
};

int Usage(const char* self)
{
    std::fprintf(stderr, "usage: %s window TITLE_START PROGRAM [ARGUMENT...]\n       %s tray PROGRAM [ARGUMENT...]\n",
                 self, self);
    return 2;
}

int WaitForTheProgram()
{
    int status = 0;
    while (waitpid(started, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool forWindow = argc >= 4 && std::strcmp(argv[1], "window") == 0;
    const bool forTray = argc >= 3 && std::strcmp(argv[1], "tray") == 0;
    if (!forWindow && !forTray)
        return Usage(argv[0]);
    char** command = argv + (forWindow ? 3 : 2);

    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
    XSync(display.get(), False);
    Watch watch(display.get(), forWindow ? argv[2] : nullptr);

    signal(SIGTERM, PassOnTheEnd);
    signal(SIGINT, PassOnTheEnd);
    const Clock::time_point start = Clock::now();
    started = fork();
    if (started < 0) {
        std::perror("fork");
        return 1;
    }
    if (started == 0) {
        close(ConnectionNumber(display.get()));
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    if (!WaitForEvent(display.get(), start, [&](const XEvent& event) { return watch.IsShown(event); })) {
        std::printf("- %d\n", static_cast<int>(started));
    } else {
        const auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("%.1f %d\n", elapsed, static_cast<int>(started));
    }
    std::fflush(stdout);
    return WaitForTheProgram();
}
