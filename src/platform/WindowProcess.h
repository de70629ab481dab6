#pragma once

#include "platform/ProcessProgram.h"

#include <QList>

#include <functional>
#include <optional>

namespace j460::platform {

// The processes of a user in the process table, newest (highest id) first.
QList<qint64> ProcessesOfUser(uint uid, const ProcessFiles& files = {});

struct BoundProcess
{
    qint64 pid = 0;
    QStringList programPaths;
};

// A compositor names a new window's program only by its app id, so the
// window is matched at that moment to one of the candidate processes, as
// their programs are read on X11 (Wine and Proton included): the first whose
// program is bound and named by the app id ("firefox", "org.mozilla.firefox",
// "game.exe" for Game.exe), else the first whose program is bound; none when
// no candidate runs a bound program.
std::optional<BoundProcess> BoundProcessOfWindow(const QString& appId, const QList<qint64>& candidates,
                                                 const std::function<bool(const QStringList&)>& isBound,
                                                 const ProcessFiles& files = {});

} // namespace j460::platform
