#include "platform/ProcessProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace j460::platform {
namespace {

QString ProcessFile(const ProcessFiles& files, qint64 pid, const char* name)
{
    return QStringLiteral("%1/%2/%3").arg(files.procRoot).arg(pid).arg(QLatin1String(name));
}

// The kernel's zero-separated lists (command line, environment).
QStringList ReadZeroList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList items;
    for (const QByteArray& item : file.readAll().split('\0')) {
        if (!item.isEmpty())
            items << QString::fromLocal8Bit(item);
    }
    return items;
}

// Wine's loaders and its starter: "wine", "wine64", "wine-preloader", "wine64-preloader".
bool IsWineLoader(const QString& executable)
{
    static const QRegularExpression loader(QStringLiteral("^wine(64)?(-preloader)?$"));
    return loader.match(QFileInfo(executable).fileName()).hasMatch();
}

// Wine rewrites a process's command line to its Windows program, sometimes
// with the arguments in the same string: the first word ending in ".exe".
QString WindowsProgramOf(const QStringList& commandLine)
{
    static const QRegularExpression program(QStringLiteral(R"(^"?(.*?\.exe)(?=$|[\s"]))"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString& argument : commandLine) {
        const QRegularExpressionMatch match = program.match(argument);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

QString EnvironmentValue(const QStringList& environment, const QString& name)
{
    const QString key = name + u'=';
    for (const QString& entry : environment) {
        if (entry.startsWith(key))
            return entry.mid(key.size());
    }
    return {};
}

QString WinePrefixOf(const ProcessFiles& files, qint64 pid)
{
    const QStringList environment = ReadZeroList(ProcessFile(files, pid, "environ"));
    const QString prefix = EnvironmentValue(environment, QStringLiteral("WINEPREFIX"));
    if (!prefix.isEmpty())
        return prefix;
    QString home = EnvironmentValue(environment, QStringLiteral("HOME"));
    if (home.isEmpty())
        home = files.home.isEmpty() ? QDir::homePath() : files.home;
    return home + QStringLiteral("/.wine");
}

QStringList WithResolvedFile(const QString& path)
{
    if (path.size() < 2)
        return {};
    QStringList paths{path};
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (!resolved.isEmpty() && resolved != path)
        paths << resolved;
    return paths;
}

} // namespace

QString LinuxPathOfWindowsPath(const QString& windowsPath, const QString& prefix, const QString& workingFolder)
{
    QString path = windowsPath;
    path.replace(u'\\', u'/');
    if (path.startsWith(QStringLiteral("//?/")) || path.startsWith(QStringLiteral("/?\?/")))
        path = path.mid(4);
    const bool hasDrive = path.size() >= 2 && path[1] == u':' && path[0].isLetter();
    if (!hasDrive) {
        if (path.startsWith(u'/') || workingFolder.isEmpty())
            return {}; // rooted on a drive it does not name
        return QDir::cleanPath(workingFolder + u'/' + path);
    }
    const QString link = QStringLiteral("%1/dosdevices/%2:").arg(prefix, path[0].toLower());
    const QString drive = QFileInfo(link).symLinkTarget();
    if (drive.isEmpty())
        return {};
    return QDir::cleanPath(drive + u'/' + path.mid(2));
}

QStringList ProgramPathsOfProcess(qint64 pid, const ProcessFiles& files)
{
    const QString executable = QFileInfo(ProcessFile(files, pid, "exe")).symLinkTarget();
    if (executable.isEmpty())
        return {}; // gone, or another user's
    if (!IsWineLoader(executable))
        return WithResolvedFile(executable);
    const QString windowsProgram = WindowsProgramOf(ReadZeroList(ProcessFile(files, pid, "cmdline")));
    if (windowsProgram.isEmpty())
        return {};
    const QString workingFolder = QFileInfo(ProcessFile(files, pid, "cwd")).symLinkTarget();
    return WithResolvedFile(LinuxPathOfWindowsPath(windowsProgram, WinePrefixOf(files, pid), workingFolder));
}

} // namespace j460::platform
