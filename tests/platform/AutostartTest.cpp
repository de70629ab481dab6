#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using j460::platform::DesktopAutostart;

namespace {

QString ExecLine(const QString& program)
{
    const QString text = QString::fromUtf8(DesktopAutostart::EntryText(program));
    const qsizetype start = text.indexOf(QStringLiteral("\nExec=")) + 6;
    return text.mid(start, text.indexOf(u'\n', start) - start);
}

// The launcher splits the Exec line into arguments; a path with blanks or
// shell characters must still reach it as one, and a '%' must not read as a
// field code. Values escape their backslashes once more.
TEST(DesktopAutostart, TheExecLineKeepsAnyProgramPathOneArgument)
{
    const struct
    {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/j460-config", "/usr/bin/j460-config Hide"},
        {"/opt/J460 Config/j460-config", "\"/opt/J460 Config/j460-config\" Hide"},
        {"/home/u/$x \"q\"/j460-config", "\"/home/u/\\\\$x \\\\\"q\\\\\"/j460-config\" Hide"},
        {"/home/u/100%/j460-config", "/home/u/100%%/j460-config Hide"},
        {"/home/u/a\\b/j460-config", "\"/home/u/a\\\\\\\\b/j460-config\" Hide"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExecLine(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec)) << c.program;
}

TEST(DesktopAutostart, AFolderThatCannotBeMadeLeavesItOffWithoutHarm)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DesktopAutostart autostart(dir.filePath(QStringLiteral("autostart/")), QStringLiteral("/usr/bin/j460-config"));
    EXPECT_FALSE(autostart.SetOn(true));
    EXPECT_FALSE(autostart.IsOn());
    EXPECT_TRUE(autostart.SetOn(false));

    DesktopAutostart nowhere(QString(), QStringLiteral("/usr/bin/j460-config"));
    EXPECT_FALSE(nowhere.Available());
    EXPECT_FALSE(nowhere.SetOn(true));
    EXPECT_FALSE(nowhere.IsOn());
}

} // namespace
