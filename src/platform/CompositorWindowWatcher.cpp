#include "platform/CompositorWindowWatcher.h"

#include "platform/ProcessProgram.h"
#include "platform/WindowProcess.h"

#include <unistd.h>

namespace j460::platform {

CompositorWindowWatcher::CompositorWindowWatcher()
{
    CountProcessesIn(std::make_shared<CountedProcesses>());
}

void CompositorWindowWatcher::NoteRunningProcesses()
{
    const QList<qint64> running = ProcessesOfUser(getuid());
    present_ = std::set<qint64>(running.begin(), running.end());
}

// The compositor's word on the process is taken when its program can be read;
// a process of another user or one gone already leaves the app id.
void CompositorWindowWatcher::ReportWindow(qint64 pid, const QString& appId)
{
    if (pid == getpid())
        return;
    if (pid > 0) {
        if (const QStringList paths = ProgramPathsOfProcess(pid); !paths.isEmpty()) {
            ReportNewWindow(pid, paths);
            return;
        }
    }
    ReportWindowOfAppId(appId);
}

void CompositorWindowWatcher::ReportWindowOfAppId(const QString& appId)
{
    QList<qint64> candidates;
    for (const qint64 pid : ProcessesOfUser(getuid())) {
        if (pid != getpid() && !present_.contains(pid) && !Counted()->contains(pid))
            candidates << pid;
    }
    const auto bound = BoundProcessOfWindow(appId, candidates,
                                            [this](const QStringList& paths) { return IsBoundProgram(paths); });
    if (bound)
        ReportNewWindow(bound->pid, bound->programPaths);
}

} // namespace j460::platform
