#pragma once

#include "platform/UniqueFd.h"

#include <QString>

#include <sys/types.h>

namespace j460::platform {

// An owned handle on another process (a pidfd), so waiting on it and
// signalling it cannot hit a process that reused the number.
class ProcessHandle
{
public:
    enum class WaitResult { Ended, TimedOut, Failed };

    ProcessHandle() = default;

    // None when the process does not exist or cannot be reached.
    static ProcessHandle Open(pid_t pid);

    bool IsNone() const { return !fd_.IsValid(); }
    pid_t Pid() const { return pid_; }

    // Waits at most timeoutMs for the process to end; on Failed, *error says why.
    WaitResult Wait(int timeoutMs, QString* error) const;
    // Asks the process to end (SIGTERM) and kills it when it has not ended
    // within graceMs; true once it has ended.
    bool Terminate(int graceMs) const;

    // The process belongs to this user and runs the program of that file
    // name (as /proc shows its executable); false when it cannot be told.
    bool RunsOwnProgram(const QString& programName) const;

private:
    ProcessHandle(int fd, pid_t pid) : fd_(fd), pid_(pid) {}

    UniqueFd fd_;
    pid_t pid_ = 0;
};

} // namespace j460::platform
