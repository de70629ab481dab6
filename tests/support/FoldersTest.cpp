/*
 * Checks how WorkOutFolders picks the resource, skin, configuration and autostart folders from
 * four inputs: the program folder, an application name, an XDG configuration root and a home
 * folder. A skins folder beside the program keeps resources, skins and configuration there.
 * Without one, resources go to share/<name>/ under the program folder's parent, and configuration
 * goes under the XDG root or ~/.config.
 */
#include "support/Folders.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace j460;

TEST(Folders, PortableWhenSkinsStandBesideTheProgram)
{
    QTemporaryDir dir;
    // An empty skins folder beside the program is enough here to put resources, skins and
    // configuration beside it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("skins")));
    const Folders folders = WorkOutFolders(dir.path(), QStringLiteral("j460-config"), QStringLiteral("/xdg"),
                                           QStringLiteral("/home/u"));
    EXPECT_EQ(folders.resources, dir.path() + QStringLiteral("/"));
    EXPECT_EQ(folders.skins, dir.path() + QStringLiteral("/skins/"));
    EXPECT_EQ(folders.config, dir.path() + QStringLiteral("/config/"));
    // Autostart still follows the XDG root, even though everything else stays beside the program.
    EXPECT_EQ(folders.autostart, QStringLiteral("/xdg/autostart/"));
}

TEST(Folders, InstalledUnderThePrefixAndTheUsersConfiguration)
{
    QTemporaryDir dir;
    // The program folder ends in a slash, and resources come out one level up: dir/bin/ leads to
    // dir/share/j460-config/.
    const QString bin = dir.path() + QStringLiteral("/bin/");
    const Folders xdg = WorkOutFolders(bin, QStringLiteral("j460-config"), QStringLiteral("/xdg"),
                                       QStringLiteral("/home/u"));
    EXPECT_EQ(xdg.resources, dir.path() + QStringLiteral("/share/j460-config/"));
    EXPECT_EQ(xdg.skins, dir.path() + QStringLiteral("/share/j460-config/skins/"));
    EXPECT_EQ(xdg.config, QStringLiteral("/xdg/j460-config/"));
    EXPECT_EQ(xdg.autostart, QStringLiteral("/xdg/autostart/"));

    // An unset or relative XDG_CONFIG_HOME means ~/.config.
    for (const QString& unset : {QString(), QStringLiteral("relative/dir")}) {
        // Both an empty QString and a relative path fall back to the home folder's .config, for
        // configuration and autostart alike.
        const Folders home = WorkOutFolders(bin, QStringLiteral("j460-config"), unset, QStringLiteral("/home/u"));
        EXPECT_EQ(home.config, QStringLiteral("/home/u/.config/j460-config/"));
        EXPECT_EQ(home.autostart, QStringLiteral("/home/u/.config/autostart/"));
    }
}
