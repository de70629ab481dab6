// A profile bound to a program through the profile manager, as a user binds
// it: when that program opens its window, the keyboard (j460-sim) is switched
// to the profile, and closing the program leaves it there.
#include "e2e/MainWindowRun.h"
#include "e2e/SwaySession.h"

#include "model/ProfileStore.h"

#include <QThread>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

class ProfileManagerRun : public MainWindowRun
{
protected:
    int ActiveProfile() const { return ReadActiveProfile(Path("program/config/")); }

    // Profile n's program typed into the path field and stored with Enter, then "Ok".
    void Bind(const char* profileButton, const QString& program)
    {
        Main().Click("Profile Management");
        const SkinnedWindow manager = Opened(SkinPart::kProfileManager);
        ASSERT_FALSE(manager.Id().isEmpty());
        QThread::msleep(300); // the window settles in front
        manager.Click(profileButton);
        manager.Click("Gaming path to executeable");
        Keys({"ctrl+a"});
        Xdotool({"type", "--delay", "5", program});
        Keys({"Return"});
        ClickClosing(manager, "Ok");
    }

    // A copy of the test window, so that each is bound apart.
    void BindCopy(const char* profileButton, const QString& copy)
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(J460_FOCUSED_TEXT_FIELD), copy));
        ASSERT_NO_FATAL_FAILURE(Bind(profileButton, copy));
    }
};

TEST_F(ProfileManagerRun, TheBoundProgramsWindowSwitchesTheKeyboardToItsProfile)
{
    const QString program = QStringLiteral(J460_FOCUSED_TEXT_FIELD);
    ASSERT_NO_FATAL_FAILURE(Bind("Profile4", program));
    ASSERT_EQ(ActiveProfile(), 0);
    const qsizetype beforeStart = Trace().size();

    QProcess game;
    game.setProcessEnvironment(environment_); // on the X server, as the program
    game.start(program);
    ASSERT_TRUE(WaitUntil([&] { return game.canReadLine() || game.waitForReadyRead(10); })) << "its window shows";
    EXPECT_TRUE(WaitUntil([&] { return ActiveProfile() == 3; })) << "PROFILE4 is the keyboard's profile";
    EXPECT_TRUE(WaitUntil([&] { return TraceSince(beforeStart, "> output 08 64 0807"); }))
        << "the profile was written to the keyboard:\n"
        << Trace().mid(beforeStart).join(u'\n').toStdString();

    game.kill();
    game.waitForFinished(3000);
    QThread::msleep(500);
    EXPECT_EQ(ActiveProfile(), 3) << "closing the program switches nothing back";
}

using WaylandProfileManagerRun = OnSway<ProfileManagerRun>;

// On a Wayland desktop a native window is seen through the compositor's list
// of windows, an X11 one through XWayland as well as that list: each switches
// its profile, and the X11 one once.
TEST_F(WaylandProfileManagerRun, NativeAndXWaylandWindowsSwitchTheKeyboardToTheirProfiles)
{
    const QString native = Path("native-window");
    const QString x11 = Path("xwayland-window");
    ASSERT_NO_FATAL_FAILURE(BindCopy("Profile4", native));
    ASSERT_NO_FATAL_FAILURE(BindCopy("Profile3", x11));
    ASSERT_EQ(ActiveProfile(), 0);

    // The window shows; the profile is written to the keyboard, once.
    const auto switchesTo = [&](QProcess& window, const QString& program, const char* platform, int profile) {
        const qsizetype before = Trace().size();
        ASSERT_NO_FATAL_FAILURE(StartWindow(window, program, platform));
        ASSERT_TRUE(WaitUntil([&] { return window.canReadLine() || window.waitForReadyRead(10); }))
            << platform << " window shows";
        EXPECT_TRUE(WaitUntil([&] { return ActiveProfile() == profile; })) << "PROFILE" << profile + 1;
        ASSERT_TRUE(WaitUntil([&] { return TraceSince(before, "> output 08 64 0807"); })) << "written";
        QThread::msleep(1000); // time for a second switch, were there one
        EXPECT_EQ(Trace().mid(before).filter(QStringLiteral("> output 08 64 0807")).size(), 1)
            << platform << " window switched once:\n"
            << Trace().mid(before).join(u'\n').toStdString();
    };
    QProcess nativeWindow;
    ASSERT_NO_FATAL_FAILURE(switchesTo(nativeWindow, native, "wayland", 3));
    QProcess x11Window;
    ASSERT_NO_FATAL_FAILURE(switchesTo(x11Window, x11, "xcb", 2));
    Stop(nativeWindow);
    Stop(x11Window);
}

// Two bound programs' windows shown back to back: the second switch comes
// while the first is still being written, and each reaches the keyboard.
TEST_F(WaylandProfileManagerRun, TwoBoundWindowsShownBackToBackEachSwitchTheKeyboard)
{
    const QString first = Path("first-window");
    const QString second = Path("second-window");
    ASSERT_NO_FATAL_FAILURE(BindCopy("Profile2", first));
    ASSERT_NO_FATAL_FAILURE(BindCopy("Profile4", second));
    const qsizetype before = Trace().size();
    QProcess firstWindow;
    QProcess secondWindow;
    ASSERT_NO_FATAL_FAILURE(StartWindow(firstWindow, first, "wayland"));
    ASSERT_NO_FATAL_FAILURE(StartWindow(secondWindow, second, "wayland"));
    const auto writes = [&] { return Trace().mid(before).filter(QStringLiteral("> output 08 64 0807")).size(); };
    EXPECT_TRUE(WaitUntil([&] { return writes() >= 2; })) << "both switches written:\n"
                                                          << Trace().mid(before).join(u'\n').toStdString();
    QThread::msleep(1000);
    EXPECT_EQ(writes(), 2);
    EXPECT_TRUE(ActiveProfile() == 1 || ActiveProfile() == 3) << ActiveProfile();
    Stop(firstWindow);
    Stop(secondWindow);
}

} // namespace
} // namespace j460::test
