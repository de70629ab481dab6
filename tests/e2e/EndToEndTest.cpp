// The program as a user meets it: started beside the keyboard emulator, its
// window opened on the first connection, clicked with xdotool, unplugged and
// plugged again, found again by a second start, and ended from the tray.
#include "common/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace j460::test {
namespace {

const QString kWindowName = QStringLiteral("^J460 Config");

QString Xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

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
        QFile::setPermissions(Path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QFile::copy(QStringLiteral(J460_PROGRAM), Program()));
        ASSERT_TRUE(QFile::link(QStringLiteral(J460_BUILD_FOLDER "skins"), Path("program/skins")));
        for (const char* icon : {"Icon.ico", "IconUnplug.ico"})
            QFile::copy(QStringLiteral(J460_BUILD_FOLDER) + QLatin1String(icon), Path("program/") + QLatin1String(icon));

        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("runtime"));
        environment_.insert(QStringLiteral("J460_SIMULATE"), Path("sim.socket"));
        environment_.insert(QStringLiteral("J460_HID_TRACE"), Path("trace.log"));

        tray_.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "left", "--widthtype", "pixel", "--width",
                                               "64", "--height", "24"});
        simulator_.start(QStringLiteral(J460_SIM), {"--socket", Path("sim.socket"), "--state", Path("memory.bin")});
        ASSERT_TRUE(simulator_.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([this] { return simulator_.canReadLine() || simulator_.waitForReadyRead(10); }));
    }

    void TearDown() override
    {
        for (QProcess* process : {&program_, &simulator_, &tray_}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(3000))
                    process->kill();
                process->waitForFinished(3000);
            }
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

    QString VisibleWindow() const { return Xdotool({"search", "--onlyvisible", "--name", kWindowName}); }
    bool WindowShown() const { return !VisibleWindow().isEmpty(); }

    void ClickAt(int x, int y, int button = 1)
    {
        Xdotool({"mousemove", "--window", VisibleWindow().section(u'\n', 0, 0), QString::number(x),
                        QString::number(y), "click", QString::number(button)});
    }
    void Keys(const QStringList& keys) { Xdotool(QStringList{"key"} + keys); }
    void Keyboard(const char* command)
    {
        simulator_.write(command);
        simulator_.write("\n");
        simulator_.waitForBytesWritten(1000);
    }

    QStringList Trace() const
    {
        QFile file(Path("trace.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }
    qsizetype TraceCount(const QString& text) const { return Trace().filter(text).size(); }
    bool TraceSince(qsizetype mark, const QString& text) const
    {
        return !Trace().mid(mark).filter(text).isEmpty();
    }

    QTemporaryDir folder_;
    QProcessEnvironment environment_;
    QProcess tray_;
    QProcess simulator_;
    QProcess program_;
};

// Centres of the controls of "skin_main.ini", in window coordinates.
constexpr int kProfileSelect[] = {700, 84};
constexpr int kApply[] = {890, 712};
constexpr int kOk[] = {766, 712};
constexpr int kTrayIcon[] = {12, 12};

TEST_F(ProgramRun, TheWindowFollowsTheKeyboardAndItsButtonsReachIt)
{
    Start(program_);
    ASSERT_TRUE(WaitUntil([this] { return WindowShown(); })) << "the window opens on the first connection";
    ASSERT_TRUE(TraceCount("= check-out 062A:8555") == 1);
    QThread::msleep(1000); // the window settles in front

    // PROFILE2 from the profile menu, then "Apply": the profile is written to the keyboard
    // (commands 0x02 and 0x07 around the region writes), the window stays.
    ClickAt(kProfileSelect[0], kProfileSelect[1]);
    QThread::msleep(300);
    Keys({"Down", "Down", "Return"});
    QThread::msleep(300);
    const qsizetype beforeApply = Trace().size();
    ClickAt(kApply[0], kApply[1]);
    EXPECT_TRUE(WaitUntil([&] { return TraceSince(beforeApply, "> output 08 64 0807"); }));
    EXPECT_TRUE(TraceSince(beforeApply, "> output 08 64 0802"));
    EXPECT_TRUE(WindowShown());

    // "Ok" commits too and closes into the tray; a second start brings the window back.
    const qsizetype beforeOk = Trace().size();
    ClickAt(kOk[0], kOk[1]);
    EXPECT_TRUE(WaitUntil([this] { return !WindowShown(); }));
    EXPECT_TRUE(TraceSince(beforeOk, "> output 08 64 0807"));
    QProcess second;
    Start(second);
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_TRUE(WaitUntil([this] { return WindowShown(); })) << "the second start shows the first";

    // Unplugged, the window hides; plugged again, it stays in the tray.
    Keyboard("unplug");
    EXPECT_TRUE(WaitUntil([this] { return TraceCount("= check-in 062A:8555") == 1; }));
    EXPECT_TRUE(WaitUntil([this] { return !WindowShown(); }));
    Keyboard("plug");
    EXPECT_TRUE(WaitUntil([this] { return TraceCount("= check-out 062A:8555") == 2; }));
    QThread::msleep(500);
    QCoreApplication::processEvents();
    EXPECT_FALSE(WindowShown());

    // "Exit" of the tray menu ends the program.
    Xdotool({"mousemove", QString::number(kTrayIcon[0]), QString::number(kTrayIcon[1]), "click", "3"});
    QThread::msleep(500);
    Keys({"Up", "Return"});
    ASSERT_TRUE(program_.waitForFinished(10000));
    EXPECT_EQ(program_.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(Path("program/config/lightSyncData.bin")));
}

// The keyboard's pages lie at "Page Pos" (16, 212); their controls in window coordinates.
constexpr int kPageButton[][2] = {{98, 188}, {268, 188}, {438, 188}};
constexpr int kBacklightEffect[] = {150, 545};
constexpr int kBrightnessStart[] = {494, 534};
constexpr int kRepeatSpeedEnd[] = {1046, 614};
constexpr int kMacroButton1[] = {208, 541};

TEST_F(ProgramRun, ThePagesSendWhatTheirControlsChange)
{
    Start(program_);
    ASSERT_TRUE(WaitUntil([this] { return WindowShown(); })) << "the window opens on the first connection";
    ASSERT_TRUE(WaitUntil([this] { return Xdotool({"getwindowfocus"}) == VisibleWindow(); })) << "it has the focus";
    // A popup menu is a second large window of the program (hints are small).
    const auto menuOpen = [] {
        const QString windows = Xdotool({"search", "--onlyvisible", "--classname", "^j460-config$", "getwindowgeometry", "%@"});
        static const QRegularExpression large(QStringLiteral("Geometry: \\d+x(\\d{3,})"));
        int count = 0;
        for (QRegularExpressionMatchIterator match = large.globalMatch(windows); match.hasNext(); match.next())
            ++count;
        return count > 1;
    };

    // Backlight page: "Constantly bright" (the eighth effect) from the effect menu is a live
    // change: 0x21, the 17-byte settings block with effect 7, then 0x22.
    ClickAt(kPageButton[1][0], kPageButton[1][1]);
    qsizetype mark = Trace().size();
    ClickAt(kBacklightEffect[0], kBacklightEffect[1]);
    ASSERT_TRUE(WaitUntil(menuOpen)) << "the effect menu opens";
    Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return TraceSince(mark, "> output 08 64 0822"); }));
    QStringList change = Trace().mid(mark).filter(QRegularExpression(QStringLiteral("> (output|set-feature)")));
    ASSERT_GE(change.size(), 3);
    EXPECT_TRUE(change.first().contains(QStringLiteral("> output 08 64 0821")));
    const QStringList settingsWrites = change.filter(QStringLiteral("> set-feature 44 "));
    ASSERT_EQ(settingsWrites.size(), 1);
    // address 0, 17 bytes, then settings bytes 0..5 and the effect of mode 0
    const QRegularExpression effectSeven(QStringLiteral(" 4400001100[0-9a-f]{12}07"),
                                         QRegularExpression::CaseInsensitiveOption);
    EXPECT_TRUE(settingsWrites.first().contains(effectSeven)) << settingsWrites.first().toStdString();

    // The brightness slider at its start (the keyboard starts at the top) sends a settings block too.
    ASSERT_TRUE(WaitUntil([&] { return !menuOpen(); }));
    mark = Trace().size();
    ClickAt(kBrightnessStart[0], kBrightnessStart[1]);
    ASSERT_TRUE(WaitUntil([&] { return TraceSince(mark, "> output 08 64 0822"); }));
    EXPECT_TRUE(TraceSince(mark, "> set-feature 44 "));

    // Performance page: the repeat speed changes only the desktop. Assignment page: the first
    // macro key opens the assignment menu, and Escape leaves it. Nothing of this reaches the keyboard.
    mark = Trace().size();
    ClickAt(kPageButton[0][0], kPageButton[0][1]);
    ClickAt(kRepeatSpeedEnd[0], kRepeatSpeedEnd[1]);
    ClickAt(kPageButton[2][0], kPageButton[2][1]);
    ClickAt(kMacroButton1[0], kMacroButton1[1]);
    ASSERT_TRUE(WaitUntil(menuOpen)) << "the assignment menu opens";
    Keys({"Escape"});
    ASSERT_TRUE(WaitUntil([&] { return !menuOpen(); }));
    EXPECT_TRUE(Trace().mid(mark).filter(QStringLiteral("> output")).isEmpty());
    EXPECT_TRUE(Trace().mid(mark).filter(QStringLiteral("> set-feature")).isEmpty());
}

TEST_F(ProgramRun, DestroyDeleteEndsTheRunningInstanceAndItsSettings)
{
    Start(program_, {"Hide"});
    ASSERT_TRUE(WaitUntil([this] { return TraceCount("= check-out 062A:8555") == 1; }));
    EXPECT_FALSE(WindowShown());
    ASSERT_TRUE(QFile::exists(Path("program/config/lightSyncData.bin")));

    QProcess destroyer;
    Start(destroyer, {"Destroy", "DestroyDelete"});
    EXPECT_TRUE(program_.waitForFinished(15000));
    EXPECT_TRUE(destroyer.waitForFinished(15000));
    EXPECT_FALSE(QFileInfo::exists(Path("program/config")));
}

} // namespace
} // namespace j460::test
