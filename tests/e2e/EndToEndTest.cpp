// The program as a user meets it: started beside the keyboard emulator, its
// window opened on the first connection, clicked with xdotool, unplugged and
// plugged again, found again by a second start, and ended from the tray.
#include "e2e/ProgramRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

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

    // Unplugged, the window stays in its unplugged state; plugged again, it shows the keyboard.
    Keyboard("unplug");
    EXPECT_TRUE(WaitUntil([this] { return TraceCount("= check-in 062A:8555") == 1; }));
    QThread::msleep(500);
    QCoreApplication::processEvents();
    EXPECT_TRUE(WindowShown());
    Keyboard("plug");
    EXPECT_TRUE(WaitUntil([this] { return TraceCount("= check-out 062A:8555") == 2; }));
    QThread::msleep(500);
    QCoreApplication::processEvents();
    EXPECT_TRUE(WindowShown());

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
        const QString windows = Xdotool(
            {"search", "--onlyvisible", "--classname", "^j460-config$", "getwindowgeometry", "%@"});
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
