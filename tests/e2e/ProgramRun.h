/*
 * Sets up, for each test, a temporary folder holding a copy of the program, a link to the built
 * skins and its icon files, then starts trayer and the keyboard emulator and prepares the
 * environment the program will run in. A test starts the program itself with Start and drives it
 * through xdotool. It observes the program through the HID trace file, through the emulator's
 * memory dumps read from the emulator's output, and through the program's stderr gathered into
 * log_. environment_ must be changed before Start, which hands it to the process. TearDown stops
 * program, emulator and tray, in that order.
 */
#pragma once

// The program as the end-to-end tests start it: beside the keyboard emulator,
// with trayer as the tray, in a folder of the test's own.
#include "common/WaitUntil.h"
#include "e2e/Xdotool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace j460::test {

// A copy of the program in the portable layout of a temporary folder, so
// that its settings and its instance channel are the test's own.
class ProgramRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X server";
        for (const char* tool : {"xdotool", "trayer"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_TRUE(QDir().mkpath(Path("program")));
        ASSERT_TRUE(QDir().mkpath(Path("runtime")));
        // Qt expects XDG_RUNTIME_DIR to be accessible only to its owner.
        QFile::setPermissions(Path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::copy(QStringLiteral(J460_PROGRAM), Program()));
        ASSERT_TRUE(QFile::link(QStringLiteral(J460_BUILD_FOLDER "skins"), Path("program/skins")));
        // Results are not checked, so any of these files that is absent is simply not present for
        // the program.
        for (const char* file : {"Icon.ico", "IconUnplug.ico", "firmware-handshake.txt"})
            QFile::copy(QStringLiteral(J460_BUILD_FOLDER) + QLatin1String(file),
                        Path("program/") + QLatin1String(file));

        environment_ = QProcessEnvironment::systemEnvironment();
        // The program is forced onto X11 so that xdotool, which works through the X server, can
        // find and drive its windows.
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("runtime"));
        // The program talks to the emulator's socket, and the trace goes to the file that Trace()
        // reads.
        environment_.insert(QStringLiteral("J460_SIMULATE"), Path("sim.socket"));
        environment_.insert(QStringLiteral("J460_HID_TRACE"), Path("trace.log"));

        tray_.start(QStringLiteral("trayer"),
                    {"--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "64", "--height", "24"});
        simulator_.start(QStringLiteral(J460_SIM),
                         QStringList{"--socket", Path("sim.socket"), "--state", Path("memory.bin")}
                             + SimulatorArguments());
        ASSERT_TRUE(simulator_.waitForStarted(5000));
        // The program is not started until the emulator has printed its first output.
        ASSERT_TRUE(WaitUntil([this] { return simulator_.canReadLine() || simulator_.waitForReadyRead(10); }));
    }

    // What the keyboard emulator starts with besides its socket and state file.
    virtual QStringList SimulatorArguments() const { return {}; }

    void TearDown() override
    {
        for (QProcess* process : {&program_, &simulator_, &tray_})
            Stop(*process);
    }

    static void Stop(QProcess& process)
    {
        // Terminate first, wait up to 3 s, then kill and wait once more. A process that was never
        // started is left untouched.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(3000);
        }
    }

    QString Path(const char* name) const { return folder_.filePath(QLatin1String(name)); }
    QString Program() const { return Path("program/j460-config"); }

    void Start(QProcess& process, const QStringList& arguments = {})
    {
        process.setProcessEnvironment(environment_);
        process.start(Program(), arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    // xdotool may print several window ids, one per line. ClickAt uses only the first.
    QString VisibleWindow() const { return Xdotool({"search", "--onlyvisible", "--name", kWindowName}); }
    bool WindowShown() const { return !VisibleWindow().isEmpty(); }

    void ClickAt(int x, int y, int button = 1)
    {
        Xdotool({"mousemove", "--window", VisibleWindow().section(u'\n', 0, 0), QString::number(x), QString::number(y),
                 "click", QString::number(button)});
    }
    void Keys(const QStringList& keys) { Xdotool(QStringList{"key"} + keys); }
    void Keyboard(const char* command)
    {
        // The emulator reads one command per line, so each command is ended with a newline.
        simulator_.write(command);
        simulator_.write("\n");
        simulator_.waitForBytesWritten(1000);
    }
    // A region of the keyboard's memory ("settings", "remap", "blocks") from
    // its start, as j460-sim's "show" prints it: 32 bytes a line, then its checksum's state.
    QByteArray KeyboardMemory(const char* region)
    {
        // Discarding earlier output makes sure the regex below sees only this dump.
        simulator_.readAll(); // what earlier commands printed
        Keyboard(qPrintable(QStringLiteral("show %1").arg(QLatin1String(region))));
        QByteArray shown;
        // The WaitUntil result is ignored: on a timeout, whatever lines arrived are still
        // returned.
        WaitUntil([&] {
            simulator_.waitForReadyRead(10);
            shown += simulator_.readAll();
            return shown.contains("\nchecksum ");
        });
        // Matches dump lines such as "0000: 01 02 …". fromHex skips the spaces, so that line
        // yields 0x01 0x02.
        static const QRegularExpression line(QStringLiteral("^[0-9a-f]{4}: ([0-9a-f ]+)$"),
                                             QRegularExpression::MultilineOption);
        QByteArray bytes;
        for (QRegularExpressionMatchIterator match = line.globalMatch(QString::fromLatin1(shown)); match.hasNext();)
            bytes += QByteArray::fromHex(match.next().captured(1).toLatin1());
        return bytes;
    }

    QStringList Trace() const
    {
        QFile file(Path("trace.log"));
        // A missing file gives an empty list. Empty lines are dropped, so a size() taken now is a
        // mark that TraceSince and mid() can start from.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }
    qsizetype TraceCount(const QString& text) const { return Trace().filter(text).size(); }
    bool TraceSince(qsizetype mark, const QString& text) const { return !Trace().mid(mark).filter(text).isEmpty(); }

    // The lines the program has logged so far.
    const QStringList& Log()
    {
        // A line without its newline yet waits in unfinishedLine_. For example, "a\nb" adds "a" to
        // log_ and keeps "b" until more output arrives.
        unfinishedLine_ += QString::fromUtf8(program_.readAllStandardError());
        const qsizetype end = unfinishedLine_.lastIndexOf(u'\n');
        if (end >= 0) {
            log_ += unfinishedLine_.left(end).split(u'\n', Qt::SkipEmptyParts);
            unfinishedLine_.remove(0, end + 1);
        }
        return log_;
    }
    bool LogShows(const QString& line)
    {
        // Keeps reading stderr until the line appears or WaitUntil gives up.
        return WaitUntil([&] { return Log().contains(line); });
    }

    QTemporaryDir folder_;
    QProcessEnvironment environment_;
    QProcess tray_;
    QProcess simulator_;
    QProcess program_;
    QStringList log_;
    QString unfinishedLine_;
};

} // namespace j460::test
