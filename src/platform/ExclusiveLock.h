#pragma once

#include "platform/UniqueFd.h"

#include <QString>

#include <optional>

namespace j460::platform {

// An advisory lock on a file or folder, held while the object lives, that
// every process writing to what the file stands for takes first: whichever
// way a process was started (another runtime folder, another session), a
// second writer is refused and told who holds it.
class ExclusiveLock
{
public:
    ExclusiveLock() = default;

    // Takes the lock on an existing file without waiting. When
    // another process (or another opening in this one) holds it, nothing is
    // returned and holder names it, as in "j460ctl (process 4242)". A file
    // that cannot be opened cannot be shared either: an empty lock comes
    // back, and the caller's own use of the file fails by itself.
    static std::optional<ExclusiveLock> Take(const QString& path, QString& holder);

private:
    explicit ExclusiveLock(int fd) : fd_(fd) {}

    UniqueFd fd_; // closing the last descriptor releases the lock
};

} // namespace j460::platform
