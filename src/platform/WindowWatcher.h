#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <set>

namespace j460::platform {

// The processes whose windows have switched a profile already, shared by the
// watchers of one session so that a window seen by two counts once.
using CountedProcesses = std::set<qint64>;

// Tells, on the GUI thread, of each new top-level window of another program,
// with the paths of the program it belongs to (see ProgramPathsOfProcess).
// It watches only while switched on, and then costs nothing until a window appears.
class WindowWatcher
{
public:
    using NewWindow = std::function<void(const QStringList& programPaths)>;
    // Whether a profile is bound to the program at any of the paths.
    using IsBound = std::function<bool(const QStringList& programPaths)>;

    virtual ~WindowWatcher() = default;
    virtual void SetWatching(bool on) = 0;
    void OnNewWindow(NewWindow handler, IsBound isBound = {})
    {
        newWindow_ = std::move(handler);
        isBound_ = std::move(isBound);
    }
    // From then on a process whose window switched a profile is not reported again.
    void CountProcessesIn(std::shared_ptr<CountedProcesses> counted) { counted_ = std::move(counted); }

protected:
    void ReportNewWindow(qint64 pid, const QStringList& programPaths) const
    {
        if (counted_) {
            if (counted_->contains(pid))
                return;
            if (IsBoundProgram(programPaths))
                counted_->insert(pid);
        }
        Forward(programPaths);
    }
    void Forward(const QStringList& programPaths) const
    {
        if (newWindow_)
            newWindow_(programPaths);
    }
    bool IsBoundProgram(const QStringList& programPaths) const { return isBound_ && isBound_(programPaths); }
    const CountedProcesses* Counted() const { return counted_.get(); }

private:
    NewWindow newWindow_;
    IsBound isBound_;
    std::shared_ptr<CountedProcesses> counted_;
};

// Every watcher the session offers, as one: the X server's windows (X11
// programs on a Wayland session too, through XWayland) and the compositor's
// list of native Wayland windows; nullptr when there is neither.
std::unique_ptr<WindowWatcher> MakeWindowWatcher();

// The X server's windows; nullptr when there is no X server.
std::unique_ptr<WindowWatcher> MakeX11WindowWatcher();

// The native windows of a Wayland compositor that lists its toplevel
// windows to programs; nullptr when it lists none (GNOME).
std::unique_ptr<WindowWatcher> MakeWaylandWindowWatcher();

// Whether native Wayland windows can switch profiles in this session: false
// on a Wayland session whose compositor lists its windows to no program.
bool NativeWindowsAreWatched();

} // namespace j460::platform
