#include "platform/Process.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace j460::platform {
namespace {

int OpenPidFd(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

bool SendSignal(int fd, int signal)
{
    return syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0) == 0;
}

} // namespace

ProcessHandle ProcessHandle::Open(pid_t pid)
{
    if (pid <= 0)
        return {};
    const int fd = OpenPidFd(pid);
    if (fd < 0)
        return {};
    return ProcessHandle(fd, pid);
}

// Checked after the handle was opened: the handle stays on this process even
// when it ends and its number is taken by another.
bool ProcessHandle::RunsOwnProgram(const QString& programName) const
{
    if (IsNone())
        return false;
    const QString entry = QStringLiteral("/proc/%1").arg(pid_);
    struct stat info
    {};
    if (stat(QFile::encodeName(entry).constData(), &info) != 0 || info.st_uid != getuid())
        return false;
    QString executable = QFile::symLinkTarget(entry + QStringLiteral("/exe"));
    const QLatin1String replaced(" (deleted)"); // the file was updated while it runs
    if (executable.endsWith(replaced))
        executable.chop(replaced.size());
    return !executable.isEmpty() && QFileInfo(executable).fileName() == programName;
}

ProcessHandle::WaitResult ProcessHandle::Wait(int timeoutMs, QString* error) const
{
    if (!fd_.IsValid()) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(EBADF));
        return WaitResult::Failed;
    }
    pollfd entry{fd_.Get(), POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeoutMs < 0 ? 0 : timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return WaitResult::Failed;
    }
    return ready == 0 ? WaitResult::TimedOut : WaitResult::Ended;
}

bool ProcessHandle::Terminate(int graceMs) const
{
    if (!fd_.IsValid())
        return false;
    if (!SendSignal(fd_.Get(), SIGTERM))
        return Wait(0, nullptr) == WaitResult::Ended;
    if (Wait(graceMs, nullptr) == WaitResult::Ended)
        return true;
    SendSignal(fd_.Get(), SIGKILL);
    return Wait(graceMs, nullptr) == WaitResult::Ended;
}

} // namespace j460::platform
