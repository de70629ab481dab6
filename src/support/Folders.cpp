/*
 * Works out the program's folder layout from the executable's folder, the program name and the
 * environment. The two-argument-set overload decides the layout from the values it is given, and
 * the no-argument overload only gathers those values for the running program. A "skins" folder
 * beside the executable selects the layout where everything lives there; otherwise resources come
 * from the prefix's share folder and settings from the user's configuration home.
 */
#include "support/Folders.h"

#include "support/SystemHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace j460 {
namespace {

QString WithSeparator(QString folder)
{
    // cleanPath collapses ".." and doubled or trailing separators, so "/usr/bin/../share/app/"
    // becomes "/usr/share/app" before exactly one "/" is appended.
    folder = QDir::cleanPath(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

Folders WorkOutFolders(const QString& programFolder, const QString& programName, const QString& xdgConfigHome,
                       const QString& homeFolder)
{
    // An empty or relative XDG_CONFIG_HOME is ignored and "<home>/.config" is used instead.
    const QString configHome = QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome
                                                                   : homeFolder + QStringLiteral("/.config");
    const QString autostart = WithSeparator(configHome + QStringLiteral("/autostart"));
    const QString program = WithSeparator(programFolder);
    if (QFileInfo(program + QStringLiteral("skins")).isDir())
        return {program, program + QStringLiteral("skins/"), program + QStringLiteral("config/"), autostart};

    // With program folder "/usr/bin/" and name "app", this gives "/usr/share/app/".
    const QString shared = WithSeparator(program + QStringLiteral("../share/") + programName);
    return {shared, shared + QStringLiteral("skins/"), WithSeparator(configHome + u'/' + programName), autostart};
}

Folders WorkOutFolders()
{
    return WorkOutFolders(ProgramFolder(), QString::fromLatin1(kProgramName), qEnvironmentVariable("XDG_CONFIG_HOME"),
                          QDir::homePath());
}

} // namespace j460
