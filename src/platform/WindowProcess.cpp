#include "platform/WindowProcess.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace j460::platform {
namespace {

QString WithoutSuffix(QString name, QLatin1String suffix)
{
    if (name.endsWith(suffix))
        name.chop(suffix.size());
    return name;
}

bool AppIdNames(const QString& appId, const QStringList& programPaths)
{
    const QString id = WithoutSuffix(WithoutSuffix(appId.toLower(), QLatin1String(".desktop")), QLatin1String(".exe"));
    if (id.isEmpty())
        return false;
    return std::any_of(programPaths.begin(), programPaths.end(), [&id](const QString& path) {
        const QString name = WithoutSuffix(QFileInfo(path).fileName().toLower(), QLatin1String(".exe"));
        return id == name || id.endsWith(u'.' + name);
    });
}

} // namespace

QList<qint64> ProcessesOfUser(uint uid, const ProcessFiles& files)
{
    QList<qint64> pids;
    const QFileInfoList entries = QDir(files.procRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        bool number = false;
        const qint64 pid = entry.fileName().toLongLong(&number);
        if (number && entry.ownerId() == uid)
            pids << pid;
    }
    std::sort(pids.begin(), pids.end(), std::greater<>());
    return pids;
}

std::optional<BoundProcess> BoundProcessOfWindow(const QString& appId, const QList<qint64>& candidates,
                                                 const std::function<bool(const QStringList&)>& isBound,
                                                 const ProcessFiles& files)
{
    std::optional<BoundProcess> first;
    for (const qint64 pid : candidates) {
        QStringList paths = ProgramPathsOfProcess(pid, files);
        if (paths.isEmpty() || !isBound(paths))
            continue;
        if (AppIdNames(appId, paths))
            return BoundProcess{pid, std::move(paths)};
        if (!first)
            first = BoundProcess{pid, std::move(paths)};
    }
    return first;
}

} // namespace j460::platform
