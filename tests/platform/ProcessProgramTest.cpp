// Which program a window's process runs, and which running process a native
// Wayland window is matched to, read from a fake process table and a fake
// Wine prefix.
#include "platform/ProcessProgram.h"
#include "platform/WindowProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using j460::platform::ProcessFiles;
using j460::platform::ProgramPathsOfProcess;

class FakeProcesses : public ::testing::Test
{
protected:
    FakeProcesses()
    {
        // A prefix whose C: is its own drive_c and whose Z: is the root, as Wine makes them.
        QDir().mkpath(Path("prefix/dosdevices"));
        QDir().mkpath(Path("prefix/drive_c/Games/Racer"));
        QFile::link(QStringLiteral("../drive_c"), Path("prefix/dosdevices/c:"));
        QFile::link(QStringLiteral("/"), Path("prefix/dosdevices/z:"));
        QDir().mkpath(Path("home/.wine/dosdevices"));
        QDir().mkpath(Path("home/.wine/drive_c"));
        QFile::link(QStringLiteral("../drive_c"), Path("home/.wine/dosdevices/c:"));
    }

    QString Path(const char* relative) const { return folder.filePath(QLatin1String(relative)); }

    // A process with its executable, command line, environment and working folder.
    void AddProcess(int pid, const QString& executable, const QByteArray& commandLine, const QByteArray& environment,
                    const QString& workingFolder = QStringLiteral("/"))
    {
        const QString process = Path("proc/") + QString::number(pid);
        QDir().mkpath(process);
        QFile::link(executable, process + QStringLiteral("/exe"));
        QFile::link(workingFolder, process + QStringLiteral("/cwd"));
        Write(process + QStringLiteral("/cmdline"), commandLine);
        Write(process + QStringLiteral("/environ"), environment);
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ProcessFiles Files() const { return ProcessFiles{Path("proc"), Path("home")}; }
    QStringList ProgramOf(int pid) const { return ProgramPathsOfProcess(pid, Files()); }

    QTemporaryDir folder;
};

TEST_F(FakeProcesses, ANativeProgramIsItsExecutable)
{
    AddProcess(10, QStringLiteral("/usr/games/supertuxkart"), "supertuxkart\0--fullscreen"_qba, {});
    EXPECT_EQ(ProgramOf(10), QStringList{QStringLiteral("/usr/games/supertuxkart")});
}

// Wine rewrites the command line to the Windows program, sometimes with its
// arguments in one string; the drive is found through the prefix's links.
TEST_F(FakeProcesses, AWindowsProgramIsItsCommandLinesExeThroughThePrefixDrives)
{
    const QByteArray prefix = "WINEPREFIX=" + Path("prefix").toUtf8();
    const QString racer = Path("prefix/drive_c/Games/Racer/Racer.exe");
    const struct
    {
        const char* name;
        QString loader;
        QByteArray commandLine;
        QByteArray environment;
        QString workingFolder;
        QString program;
    } cases[] = {
        {"Z: drive", QStringLiteral("/usr/lib/wine/wine64-preloader"),
         "Z:\\home\\u\\.steam\\steamapps\\common\\Game\\Game.exe\0-dx11"_qba, prefix, QStringLiteral("/"),
         QStringLiteral("/home/u/.steam/steamapps/common/Game/Game.exe")},
        {"C: drive, lower case, arguments in the same string", QStringLiteral("/opt/proton/files/bin/wine64"),
         "c:\\games\\racer\\racer.EXE -windowed"_qba, prefix, QStringLiteral("/"),
         QDir::cleanPath(Path("prefix/drive_c/games/racer/racer.EXE"))},
        {"quoted C: path with blanks", QStringLiteral("/usr/bin/wine-preloader"),
         "\"C:\\Program Files\\Game\\Game.exe\" -x"_qba, prefix, QStringLiteral("/"),
         QDir::cleanPath(Path("prefix/drive_c/Program Files/Game/Game.exe"))},
        {"relative to the working folder", QStringLiteral("/usr/bin/wine"), "Racer.exe\0"_qba, prefix,
         Path("prefix/drive_c/Games/Racer"), racer},
        {"no WINEPREFIX: the home's .wine", QStringLiteral("/usr/bin/wine"), "C:\\Tools\\Tool.exe"_qba,
         "HOME=" + Path("home").toUtf8(), QStringLiteral("/"),
         QDir::cleanPath(Path("home/.wine/drive_c/Tools/Tool.exe"))},
    };
    Write(racer, "MZ");
    int pid = 100;
    for (const auto& c : cases) {
        AddProcess(++pid, c.loader, c.commandLine, c.environment, c.workingFolder);
        const QStringList paths = ProgramOf(pid);
        ASSERT_FALSE(paths.isEmpty()) << c.name;
        EXPECT_EQ(paths.front(), c.program) << c.name;
    }
}

TEST_F(FakeProcesses, AProgramThatCannotBeReadOrNamedGivesNothing)
{
    const QByteArray prefix = "WINEPREFIX=" + Path("prefix").toUtf8();
    AddProcess(20, QStringLiteral("/usr/bin/wine64"), "start\0/unix\0"_qba, prefix); // no .exe at all
    AddProcess(21, QStringLiteral("/usr/bin/wine64"), "D:\\Game.exe"_qba, prefix);   // a drive without a link
    EXPECT_TRUE(ProgramOf(20).isEmpty());
    EXPECT_TRUE(ProgramOf(21).isEmpty());
    EXPECT_TRUE(ProgramOf(22).isEmpty()); // gone, or another user's
}

TEST_F(FakeProcesses, ALinkedProgramAlsoGivesTheFileItRunsFrom)
{
    Write(Path("real-game"), "ELF");
    QFile::link(Path("real-game"), Path("game-link"));
    const QByteArray prefix = "WINEPREFIX=" + Path("prefix").toUtf8();
    AddProcess(30, QStringLiteral("/usr/bin/wine"), ("Z:" + Path("game-link.exe").toUtf8()), prefix);
    QFile::link(Path("real-game"), Path("game-link.exe"));
    EXPECT_EQ(ProgramOf(30), (QStringList{Path("game-link.exe"), Path("real-game")}));
}

// A compositor names a new window's program only by its app id: the window
// goes to a running bound program, the one the app id names first.
TEST_F(FakeProcesses, ANewWaylandWindowIsMatchedToARunningBoundProgram)
{
    const QByteArray prefix = "WINEPREFIX=" + Path("prefix").toUtf8();
    const QString game = Path("prefix/drive_c/Games/Racer/Game.exe");
    Write(game, "MZ");
    AddProcess(40, QStringLiteral("/usr/games/racer"), "racer"_qba, {});
    AddProcess(41, QStringLiteral("/usr/lib/firefox/firefox"), "firefox"_qba, {});
    AddProcess(42, QStringLiteral("/usr/bin/wine64-preloader"), "C:\\Games\\Racer\\Game.exe"_qba, prefix);
    AddProcess(43, QStringLiteral("/usr/bin/bash"), "bash"_qba, {});
    const QStringList bound{QStringLiteral("/usr/games/racer"), QStringLiteral("/usr/lib/firefox/firefox"),
                            QDir::cleanPath(game)};
    const auto isBound = [&bound](const QStringList& paths) {
        return std::any_of(paths.begin(), paths.end(), [&bound](const QString& path) { return bound.contains(path); });
    };
    const QList<qint64> all{43, 42, 41, 40};
    const struct
    {
        const char* appId;
        QList<qint64> candidates;
        qint64 pid; // 0: none
    } cases[] = {
        {"org.mozilla.firefox", all, 41}, // named, though not the newest
        {"game.exe", all, 42},            // XWayland's window class of a Wine program
        {"Racer", all, 40},               // any letter case
        {"foot", all, 42},                // named by none: the newest bound one
        {"", all, 42},
        {"org.mozilla.firefox", {43, 42, 40}, 42}, // the named one counted already
        {"bash", {43}, 0},                         // nothing bound runs
    };
    for (const auto& c : cases) {
        const auto found = j460::platform::BoundProcessOfWindow(QLatin1String(c.appId), c.candidates, isBound, Files());
        EXPECT_EQ(found ? found->pid : 0, c.pid) << c.appId;
        if (found) {
            EXPECT_TRUE(isBound(found->programPaths)) << c.appId;
        }
    }
}

TEST_F(FakeProcesses, TheUsersProcessesAreListedNewestFirst)
{
    AddProcess(7, QStringLiteral("/usr/bin/a"), "a"_qba, {});
    AddProcess(120, QStringLiteral("/usr/bin/b"), "b"_qba, {});
    AddProcess(31, QStringLiteral("/usr/bin/c"), "c"_qba, {});
    QDir().mkpath(Path("proc/self"));
    const uint owner = QFileInfo(Path("proc/7")).ownerId();
    EXPECT_EQ(j460::platform::ProcessesOfUser(owner, Files()), (QList<qint64>{120, 31, 7}));
    EXPECT_TRUE(j460::platform::ProcessesOfUser(owner + 1, Files()).isEmpty());
}

} // namespace
