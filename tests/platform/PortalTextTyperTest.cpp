// Typing through the desktop portal, against a fake portal on a private
// session bus: the calls, the restore token kept, a refusal told once.
#include "platform/PortalTextTyper.h"

#include "common/WaitUntil.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>

namespace j460::test {
namespace {

using platform::TextTyper;

// Serves as the fake's object path and as the prefix of the session and request paths it hands
// out.
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The remote-desktop part of xdg-desktop-portal as its interface describes it.
class FakePortal final : public QDBusVirtualObject
{
public:
    // When set, Start answers with response 1 instead of 0, the refusal the typer must report.
    bool refuse = false;
    // Every member called, in order, including ones the fake does not handle.
    QStringList calls;
    QVariantMap deviceOptions;
    // Each keysym and pressed-state pair from NotifyKeyboardKeysym, in arrival order.
    QList<std::pair<int, uint>> keys;

    QString introspect(const QString&) const override { return {}; }

    // Dispatches by member name only; an unknown member returns false, so the bus answers the
    // caller with an error. CreateSession, SelectDevices and Start answer through a Request
    // object, while NotifyKeyboardKeysym replies at once.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        calls << member;
        const QList<QVariant> arguments = message.arguments();
        if (member == QLatin1String("CreateSession")) {
            Answer(message, connection, Options(arguments.value(0)), 0,
                   {{QStringLiteral("session_handle"), kPortalPath + QStringLiteral("/session/1")}});
        } else if (member == QLatin1String("SelectDevices")) {
            // The options are the second argument, after the session handle.
            deviceOptions = Options(arguments.value(1));
            Answer(message, connection, deviceOptions, 0, {});
        } else if (member == QLatin1String("Start")) {
            // The options are the third argument here; the results carry a new restore token that
            // the typer is expected to store.
            Answer(message, connection, Options(arguments.value(2)), refuse ? 1u : 0u,
                   {{QStringLiteral("devices"), 1u}, {QStringLiteral("restore_token"), QStringLiteral("token-2")}});
        } else if (member == QLatin1String("NotifyKeyboardKeysym")) {
            // Arguments 2 and 3 are the keysym and its pressed state.
            keys << std::pair{arguments.value(2).toInt(), arguments.value(3).toUInt()};
            connection.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }

private:
    static QVariantMap Options(const QVariant& argument) { return qdbus_cast<QVariantMap>(argument); }

    // The request object named by the caller's token answers after the call returns.
    static void Answer(const QDBusMessage& call, const QDBusConnection& connection, const QVariantMap& options,
                       uint response, const QVariantMap& results)
    {
        // Builds the request path from the caller's unique name, with its leading colon dropped
        // and dots made underscores, plus the caller's handle_token, so it matches the path the
        // caller listens on.
        QString sender = call.service().mid(1);
        sender.replace(u'.', u'_');
        const QString request = QStringLiteral("%1/request/%2/%3")
                                    .arg(kPortalPath, sender, options.value(QStringLiteral("handle_token")).toString());
        connection.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // Sent 10 ms later from the event loop, so the method reply goes out before the Response
        // signal. The lambda holds copies, and a non-const copy of the connection is made to send.
        QTimer::singleShot(10, [connection, request, response, results] {
            QDBusMessage signal = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                             QStringLiteral("Response"));
            signal << response << results;
            QDBusConnection(connection).send(signal);
        });
    }
};

class PortalTyping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Needs a real bus daemon; without one the test is skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // --print-address=1 writes the bus address as the first line of standard output, which is
        // read just below.
        bus_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        ASSERT_TRUE(bus_.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([this] { return bus_.canReadLine() || bus_.waitForReadyRead(10); }));
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        portalBus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "portal"));
        ASSERT_TRUE(portalBus_->isConnected());
    }

    // Both named connections are dropped before the daemon stops, so the next test's connections
    // of the same names start fresh.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("typer"));
        bus_.terminate();
        bus_.waitForFinished(3000);
    }

    // The test without a portal never calls this, which leaves the portal's name unowned on the
    // bus.
    void OfferPortal()
    {
        ASSERT_TRUE(portalBus_->registerVirtualObject(kPortalPath, &portal_));
        ASSERT_TRUE(portalBus_->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    // The typer gets its own connection, so its unique name differs from the portal's. Its token
    // store reads and writes storedToken_, and each refusal adds one to refusals_.
    std::unique_ptr<TextTyper> MakeTyper()
    {
        return platform::MakePortalTextTyper(
            QDBusConnection::connectToBus(address_, QStringLiteral("typer")),
            {[this] { return storedToken_; }, [this](const QString& token) { storedToken_ = token; }},
            [this] { ++refusals_; });
    }

    // Each keysym becomes a press then a release: {0x48} gives (0x48, 1), (0x48, 0).
    QList<std::pair<int, uint>> Strokes(std::initializer_list<int> keysyms) const
    {
        QList<std::pair<int, uint>> strokes;
        for (const int keysym : keysyms)
            strokes << std::pair{keysym, 1u} << std::pair{keysym, 0u};
        return strokes;
    }

    QProcess bus_;
    QString address_;
    std::unique_ptr<QDBusConnection> portalBus_;
    FakePortal portal_;
    QString storedToken_ = QStringLiteral("token-1");
    int refusals_ = 0;
};

TEST_F(PortalTyping, TheGrantedKeyboardTypesEveryCharacterAndTheRestoreTokenIsKept)
{
    ASSERT_NO_FATAL_FAILURE(OfferPortal());
    const std::unique_ptr<TextTyper> typer = MakeTyper();
    ASSERT_TRUE(typer);
    // Type answers Typed before any session exists; the keys arrive later, hence the wait below.
    EXPECT_EQ(typer->Type(QStringLiteral("Hé你")), TextTyper::Result::Typed);
    // 'H' and 'é' are sent as their Latin-1 code points; 你, U+4F60, goes as 0x1000000 plus its
    // code point.
    const auto typed = Strokes({0x48, 0xE9, 0x1004F60});
    ASSERT_TRUE(WaitUntil([&] { return portal_.keys.size() >= typed.size(); }))
        << portal_.calls.join(u' ').toStdString();
    EXPECT_EQ(portal_.keys, typed);
    EXPECT_EQ(portal_.calls.mid(0, 3), (QStringList{"CreateSession", "SelectDevices", "Start"}));
    EXPECT_EQ(portal_.deviceOptions.value(QStringLiteral("types")).toUInt(), 1u) << "a keyboard";
    EXPECT_EQ(portal_.deviceOptions.value(QStringLiteral("persist_mode")).toUInt(), 2u) << "kept until revoked";
    EXPECT_EQ(portal_.deviceOptions.value(QStringLiteral("restore_token")).toString(), QStringLiteral("token-1"));
    EXPECT_EQ(storedToken_, QStringLiteral("token-2")) << "the portal's new token replaces the used one";

    // The session goes on: a second text asks nothing.
    EXPECT_EQ(typer->Type(QStringLiteral("a")), TextTyper::Result::Typed);
    ASSERT_TRUE(WaitUntil([&] { return portal_.keys.size() == typed.size() + 2; }));
    EXPECT_EQ(portal_.calls.count(QStringLiteral("CreateSession")), 1);
    EXPECT_EQ(refusals_, 0);
}

TEST_F(PortalTyping, ASessionThePortalClosedIsAskedForAgainAndTheTextStillTyped)
{
    ASSERT_NO_FATAL_FAILURE(OfferPortal());
    const std::unique_ptr<TextTyper> typer = MakeTyper();
    ASSERT_TRUE(typer);
    typer->Type(QStringLiteral("a"));
    ASSERT_TRUE(WaitUntil([&] { return portal_.keys.size() == 2; }));

    QDBusMessage closed = QDBusMessage::createSignal(kPortalPath + QStringLiteral("/session/1"),
                                                     QStringLiteral("org.freedesktop.portal.Session"),
                                                     QStringLiteral("Closed"));
    closed << QVariantMap();
    ASSERT_TRUE(portalBus_->send(closed));
    QTest::qWait(200); // the signal reaches the typer before the next text

    EXPECT_EQ(typer->Type(QStringLiteral("b")), TextTyper::Result::Typed);
    ASSERT_TRUE(WaitUntil([&] { return portal_.keys.size() == 4; })) << portal_.calls.join(u' ').toStdString();
    EXPECT_EQ(portal_.keys.mid(2), Strokes({0x62}));
    // The closed session is replaced by a second CreateSession instead of the text failing.
    EXPECT_EQ(portal_.calls.count(QStringLiteral("CreateSession")), 2);
    EXPECT_EQ(refusals_, 0);
}

TEST_F(PortalTyping, ARefusalIsToldOnceAndTypesNothing)
{
    portal_.refuse = true;
    ASSERT_NO_FATAL_FAILURE(OfferPortal());
    const std::unique_ptr<TextTyper> typer = MakeTyper();
    ASSERT_TRUE(typer);
    EXPECT_EQ(typer->Type(QStringLiteral("secret")), TextTyper::Result::Typed); // the user is asked
    ASSERT_TRUE(WaitUntil([&] { return refusals_ == 1; }));
    // After one refusal, later texts are turned down at once and the portal is not asked again.
    EXPECT_EQ(typer->Type(QStringLiteral("again")), TextTyper::Result::NotPossible);
    // A condition that never holds, used only to wait 200 ms for any late second refusal.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(refusals_, 1);
    EXPECT_TRUE(portal_.keys.isEmpty());
    EXPECT_EQ(portal_.calls.count(QStringLiteral("CreateSession")), 1) << "not asked again";
    EXPECT_EQ(storedToken_, QStringLiteral("token-1"));
}

TEST_F(PortalTyping, ABusWithoutThePortalIsToldOnceLikeARefusal)
{
    // With no portal registered the first call fails, and this is reported through the same
    // refusal callback.
    const std::unique_ptr<TextTyper> typer = MakeTyper();
    ASSERT_TRUE(typer);
    typer->Type(QStringLiteral("a"));
    ASSERT_TRUE(WaitUntil([&] { return refusals_ == 1; }));
    EXPECT_EQ(typer->Type(QStringLiteral("b")), TextTyper::Result::NotPossible);
    EXPECT_EQ(refusals_, 1);
}

} // namespace
} // namespace j460::test
