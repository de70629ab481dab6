#pragma once

#include <QStringList>

#include <functional>
#include <memory>

namespace j460::platform {

// Tells, on the GUI thread, of each new top-level window of another program,
// with the paths of the program it belongs to (see ProgramPathsOfProcess).
// It watches only while switched on, and then costs nothing until a window appears.
class WindowWatcher
{
public:
    using NewWindow = std::function<void(const QStringList& programPaths)>;

    virtual ~WindowWatcher() = default;
    virtual void SetWatching(bool on) = 0;
    void OnNewWindow(NewWindow handler) { newWindow_ = std::move(handler); }

protected:
    void ReportNewWindow(const QStringList& programPaths) const
    {
        if (newWindow_)
            newWindow_(programPaths);
    }

private:
    NewWindow newWindow_;
};

// The X server's windows (X11 programs on a Wayland session too, through
// XWayland); nullptr when there is no X server.
std::unique_ptr<WindowWatcher> MakeWindowWatcher();

// A Wayland session hides its native windows from every other program.
bool IsWaylandSession();

} // namespace j460::platform
