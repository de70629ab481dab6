// A profile bound to a program through the profile manager, as a user binds
// it: when that program opens its window, the keyboard (j460-sim) is switched
// to the profile, and closing the program leaves it there.
#include "e2e/MainWindowRun.h"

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

} // namespace
} // namespace j460::test
