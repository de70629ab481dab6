#include "platform/ExclusiveLock.h"

#include <QFile>
#include <QTextStream>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <utility>

namespace j460::platform {
namespace {

// The process the kernel lists as holding the whole-file lock on the file
// (/proc/locks: "1: FLOCK  ADVISORY  WRITE 4242 00:19:1234 0 EOF"); 0 when none is listed.
qint64 LockingProcess(int fd)
{
    struct stat status
    {};
    if (fstat(fd, &status) != 0)
        return 0;
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(status.st_dev), 2, 16, QChar(u'0'))
                             .arg(minor(status.st_dev), 2, 16, QChar(u'0'))
                             .arg(status.st_ino);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QTextStream stream(&locks);
    for (QString line = stream.readLine(); !line.isNull(); line = stream.readLine()) {
        const QStringList fields = line.simplified().split(u' ');
        // A waiter's line carries "->" after the number and is not the holder.
        if (fields.size() >= 6 && fields[1] == QLatin1String("FLOCK") && fields[5] == file)
            return fields[4].toLongLong();
    }
    return 0;
}

QString DescribeProcess(qint64 pid)
{
    if (pid <= 0)
        return QStringLiteral("another process");
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("process %1").arg(pid)
                          : QStringLiteral("%1 (process %2)").arg(name).arg(pid);
}

} // namespace

std::optional<ExclusiveLock> ExclusiveLock::Take(const QString& path, QString& holder)
{
    holder.clear();
    // Read access is enough to lock, and never blocks on a device node.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return ExclusiveLock();
    ExclusiveLock lock(fd);
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
        return lock; // a file system without locks cannot share them either
    holder = DescribeProcess(LockingProcess(fd));
    return std::nullopt;
}

} // namespace j460::platform
