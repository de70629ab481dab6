#pragma once

// What the watchers of a Wayland compositor's windows share.
#include "platform/WindowWatcher.h"

#include <QString>

#include <memory>
#include <set>

namespace j460::platform {

class WaylandConnection;

// A compositor's window is matched, when it appears, to a running process of
// the user: the window's own process where the compositor names it, else one
// that started since the watch began and runs a bound program (Wine and
// Proton included), its app id as a clue.
class CompositorWindowWatcher : public WindowWatcher
{
protected:
    CompositorWindowWatcher();

    // Processes running when the watch starts are no match for a window
    // known by its app id alone: as on X11, what was there before switches nothing.
    void NoteRunningProcesses();
    // pid 0: the compositor does not say which process the window is of.
    void ReportWindow(qint64 pid, const QString& appId);

private:
    void ReportWindowOfAppId(const QString& appId);

    std::set<qint64> present_;
};

// KDE Plasma's list of windows, which KWin offers only to programs whose
// desktop file asks for it (X-KDE-Wayland-Interfaces).
bool OffersPlasmaWindows(const WaylandConnection& connection);
std::unique_ptr<WindowWatcher> MakePlasmaWindowWatcher(std::unique_ptr<WaylandConnection> connection);

} // namespace j460::platform
