// The key names' layout group on the X server of scripts/test: the group is
// kept between questions, so a layout switch made meanwhile by another client
// must still be seen. Alone on the X server (SERIAL): it gives the server a
// second layout for a moment.
#include "platform/KeyboardLayout.h"
#include "platform/X11Display.h"

#include "common/WaitUntil.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <X11/XKBlib.h>

#include <linux/input-event-codes.h>

namespace j460::test {
namespace {

using platform::CurrentKeyboardLayout;

QString ServerLayouts()
{
    QProcess query;
    query.start(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
    query.waitForFinished();
    const QRegularExpressionMatch layout = QRegularExpression(QStringLiteral("^layout:\\s*(\\S+)"),
                                                              QRegularExpression::MultilineOption)
                                               .match(QString::fromLocal8Bit(query.readAllStandardOutput()));
    return layout.hasMatch() ? layout.captured(1) : QStringLiteral("us");
}

bool SetServerLayouts(const QString& layouts)
{
    return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layouts}) == 0;
}

bool LockGroup(Display* display, unsigned group)
{
    const bool locked = XkbLockGroup(display, XkbUseCoreKbd, group);
    XSync(display, False);
    return locked;
}

TEST(X11KeyboardLayout, ASwitchOfLayoutByAnotherProgramIsSeenAndSoIsItsUndoing)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server";
    const platform::X11Connection other = platform::OpenX11Connection();
    ASSERT_TRUE(other);
    const QString original = ServerLayouts();
    ASSERT_TRUE(SetServerLayouts(QStringLiteral("us,de"))) << "setxkbmap";
    struct Restore
    {
        QString layouts;
        ~Restore() { SetServerLayouts(layouts); }
    } restore{original};
    ASSERT_TRUE(LockGroup(other.get(), 0));
    ASSERT_EQ(CurrentKeyboardLayout().KeyCharacter(KEY_Y), QStringLiteral("y"));

    ASSERT_TRUE(LockGroup(other.get(), 1));
    EXPECT_TRUE(WaitUntil([] { return CurrentKeyboardLayout().KeyCharacter(KEY_Y) == QStringLiteral("z"); }))
        << "the switch to the German layout";
    ASSERT_TRUE(LockGroup(other.get(), 0));
    EXPECT_TRUE(WaitUntil([] { return CurrentKeyboardLayout().KeyCharacter(KEY_Y) == QStringLiteral("y"); }))
        << "the switch back";
}

} // namespace
} // namespace j460::test
