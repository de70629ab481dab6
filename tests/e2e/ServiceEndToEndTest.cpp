// The program in the tray as a desktop service: j460ctl's commands go through
// it while it runs, and status --follow reports a click in its window. The
// test, the program and j460ctl share a private session bus (dbus-run-session).
#include "e2e/ProgramRun.h"

#include "app/ServiceNames.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace j460::test {
namespace {

// The keyboard's pages lie at "Page Pos" (16, 212); their controls in window coordinates.
constexpr int kBacklightPageButton[] = {268, 188};
constexpr int kBrightnessStart[] = {494, 534};

class ServiceRun : public ProgramRun
{
protected:
    struct Outcome
    {
        int status = -1;
        QString out;
        QString err;
    };

    // j460ctl from the build, with a trace file of its own: whatever it sent
    // to a keyboard itself would be written there.
    Outcome Ctl(const QStringList& arguments)
    {
        QProcess ctl;
        ctl.setProcessEnvironment(CtlEnvironment());
        ctl.start(QStringLiteral(J460_CTL), arguments);
        ctl.waitForFinished(60000);
        return {ctl.exitCode(), QString::fromUtf8(ctl.readAllStandardOutput()),
                QString::fromUtf8(ctl.readAllStandardError())};
    }
    QProcessEnvironment CtlEnvironment() const
    {
        QProcessEnvironment environment = environment_;
        environment.insert(QStringLiteral("J460_HID_TRACE"), Path("ctl-trace.log"));
        return environment;
    }

    bool ServiceUp()
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(QLatin1String(kServiceName));
    }
    QDBusMessage Call(const char* method)
    {
        return QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(QLatin1String(kServiceName), QLatin1String(kServicePath),
                                           QLatin1String(kServiceInterface), QLatin1String(method)));
    }
    QVariant Property(const char* name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(QLatin1String(kServiceName), QLatin1String(kServicePath),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QString::fromLatin1(kServiceInterface) << QString::fromLatin1(name);
        return QDBusConnection::sessionBus().call(get).arguments().value(0).value<QDBusVariant>().variant();
    }
};

TEST_F(ServiceRun, J460ctlGoesThroughTheProgramInTheTray)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs a session bus (dbus-run-session)";
    Start(program_, {"Hide"});
    ASSERT_TRUE(WaitUntil([this] { return TraceCount("= check-out 062A:8555") == 1 && ServiceUp(); }));
    ASSERT_TRUE(WaitUntil([this] { return Property("Connected").toBool(); }));
    EXPECT_FALSE(WindowShown());

    // The program, not j460ctl, writes the selection to the keyboard.
    qsizetype mark = Trace().size();
    Outcome selected = Ctl({"profile", "select", "2"});
    EXPECT_EQ(selected.status, 0) << selected.err.toStdString();
    EXPECT_TRUE(TraceSince(mark, "> output 08 64 0807")) << "the program commits the profile";
    EXPECT_FALSE(QFileInfo::exists(Path("ctl-trace.log"))) << "j460ctl opened no keyboard";

    const Outcome set = Ctl({"set", "brightness", "3", "--commit"});
    EXPECT_EQ(set.status, 0) << set.err.toStdString();
    const Outcome info = Ctl({"info", "--json"});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    const QJsonObject facts = QJsonDocument::fromJson(info.out.toUtf8()).object();
    EXPECT_EQ(facts["activeProfile"]["index"].toInt(), 2);
    EXPECT_EQ(facts["settings"]["brightness"].toInt(), 3);
    EXPECT_EQ(Property("ActiveProfile"), QVariant(2)) << "what the window shows";
    EXPECT_EQ(Property("Brightness"), QVariant(3));
    const Outcome wrong = Ctl({"profile", "select", "6"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_TRUE(wrong.err.startsWith(QStringLiteral("j460ctl: profile numbers are 1 to 5"))) << wrong.err.toStdString();

    // A click on the brightness slider's start in the window: status --follow prints it.
    QProcess follow;
    follow.setProcessEnvironment(CtlEnvironment());
    follow.start(QStringLiteral(J460_CTL), {"status", "--follow"});
    ASSERT_TRUE(WaitUntil([&] { return follow.canReadLine() || follow.waitForReadyRead(10); }));
    EXPECT_TRUE(QString::fromUtf8(follow.readLine()).contains(QStringLiteral(", brightness 3")));
    ASSERT_EQ(Call("ShowWindow").type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(WaitUntil([this] { return WindowShown(); }));
    ASSERT_TRUE(WaitUntil([this] { return Xdotool({"getwindowfocus"}) == VisibleWindow(); })) << "it has the focus";
    ClickAt(kBacklightPageButton[0], kBacklightPageButton[1]);
    QThread::msleep(300);
    ClickAt(kBrightnessStart[0], kBrightnessStart[1]);
    QString line;
    EXPECT_TRUE(WaitUntil([&] {
        if (follow.canReadLine() || follow.waitForReadyRead(10))
            line = QString::fromUtf8(follow.readLine()).trimmed();
        return line.contains(QStringLiteral("brightness 0"));
    })) << line.toStdString();
    EXPECT_TRUE(line.startsWith(QStringLiteral("profile 2"))) << line.toStdString();
    Stop(follow);
}

} // namespace
} // namespace j460::test
