// What launch keys start, and how: real files in a folder of the test's own,
// and tiny scripts that leave a mark when they run.
#include "common/WaitUntil.h"

#include "platform/ProgramLauncher.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

using platform::LaunchKind;

// Each test gets its own temporary folder and a fresh launcher from MakeProgramLauncher.
class ProgramLauncherTest : public ::testing::Test
{
protected:
    // Uses EXPECT rather than ASSERT because it returns a value. Only the owner's execute bit is
    // added, so the two .desktop files below differ by that bit alone.
    QString Write(const QString& name, const QByteArray& content, bool executable)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    // A script that writes its first argument and its working folder to the mark file.
    QString MarkingScript()
    {
        // pwd -P resolves symbolic links, so the folder compares equal to canonicalPath; the mark
        // path is single-quoted into the script.
        return Write(QStringLiteral("mark.sh"),
                     "#!/bin/sh\nprintf '%s\\n%s' \"$1\" \"$(pwd -P)\" > '" + Mark().toUtf8() + "'\n", true);
    }
    QString Mark() const { return dir.filePath(QStringLiteral("mark")); }
    // Empty until the script has written the file.
    QString ReadMark() const
    {
        QFile file(Mark());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    std::unique_ptr<platform::ProgramLauncher> launcher = platform::MakeProgramLauncher();
};

TEST_F(ProgramLauncherTest, EachPathIsTakenForWhatItIs)
{
    const QString program = Write(QStringLiteral("game"), "#!/bin/sh\n", true);
    const QString launcher = Write(QStringLiteral("game.desktop"), "[Desktop Entry]\n", false);
    const QString runnableLauncher = Write(QStringLiteral("tool.DESKTOP"), "[Desktop Entry]\n", true);
    const QString document = Write(QStringLiteral("notes.txt"), "text", false);
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    struct Case
    {
        QString path;
        LaunchKind kind;
        QString target;
    };
    // Extension case is ignored, and an execute bit does not turn a .desktop file into a Program.
    // Folders, documents and URLs go to the default application, a file URL as its local path. A
    // bare name is found on the search path and given in full. Missing and blank paths give
    // Missing with no target.
    const Case cases[] = {
        {program, LaunchKind::Program, program},
        {launcher, LaunchKind::DesktopLauncher, launcher},
        {runnableLauncher, LaunchKind::DesktopLauncher, runnableLauncher},
        {document, LaunchKind::DefaultApplication, document},
        {dir.path(), LaunchKind::DefaultApplication, dir.path()},
        {QUrl::fromLocalFile(document).toString(), LaunchKind::DefaultApplication, document},
        {QStringLiteral("https://www.example.com/"), LaunchKind::DefaultApplication,
         QStringLiteral("https://www.example.com/")},
        {QStringLiteral("sh"), LaunchKind::Program, sh},
        {dir.filePath(QStringLiteral("missing")), LaunchKind::Missing, QString()},
        {QStringLiteral("no-such-command-of-j460"), LaunchKind::Missing, QString()},
        {QStringLiteral("  "), LaunchKind::Missing, QString()},
    };
    for (const Case& c : cases) {
        const platform::LaunchTarget target = platform::ResolveLaunchTarget(c.path);
        EXPECT_EQ(target.kind, c.kind) << c.path.toStdString();
        EXPECT_EQ(target.target, c.target) << c.path.toStdString();
    }
}

TEST_F(ProgramLauncherTest, AProgramStartsDirectlyInItsOwnFolder)
{
    QString error;
    ASSERT_TRUE(launcher->Launch(MarkingScript(), &error)) << error.toStdString();
    // Waiting for the newline avoids reading the mark file after the shell has created it but
    // before printf has written to it.
    ASSERT_TRUE(WaitUntil([this] { return ReadMark().contains(u'\n'); }));
    // No argument leaves $1 empty, so the mark starts with the newline.
    EXPECT_EQ(ReadMark(), u'\n' + QDir(dir.path()).canonicalPath()) << "no arguments, its folder as working folder";
}

// The Exec line is split by the launcher rules, not by a shell: a quoted
// argument with a semicolon stays one argument and runs nothing else.
TEST_F(ProgramLauncherTest, ADesktopLauncherStartsItsExecLineWithoutAShell)
{
    const QString injected = dir.filePath(QStringLiteral("injected"));
    const QString desktop = Write(QStringLiteral("game.desktop"),
                                  "[Desktop Entry]\nType=Application\nName=Game\nExec=" + MarkingScript().toUtf8()
                                      + " \"a;touch " + injected.toUtf8() + "\"\n",
                                  false);
    QString error;
    ASSERT_TRUE(launcher->Launch(desktop, &error)) << error.toStdString();
    ASSERT_TRUE(WaitUntil([this] { return ReadMark().contains(u'\n'); }));
    // The whole quoted text arrived as the first argument, semicolon included.
    EXPECT_TRUE(ReadMark().startsWith(QStringLiteral("a;touch ") + injected + u'\n'));
    EXPECT_FALSE(QFile::exists(injected));
}

TEST_F(ProgramLauncherTest, WhatCannotStartSaysWhy)
{
    // A desktop entry without an Exec line, next to a missing file; both must fail and give a
    // reason.
    const QString broken = Write(QStringLiteral("broken.desktop"), "[Desktop Entry]\nName=No Exec\n", false);
    for (const QString& path : {dir.filePath(QStringLiteral("missing")), broken}) {
        QString error;
        EXPECT_FALSE(launcher->Launch(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
}

} // namespace
} // namespace j460::test
