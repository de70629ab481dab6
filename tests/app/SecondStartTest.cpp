/*
 * Tests ParseCommandLine and HandOverToRunningInstance, the second start handing over to a first
 * instance. The fixture runs the first instance as its own process (J460_INSTANCE_PEER) in a
 * private runtime folder. That process prints "ready" once it is findable and then one line per
 * message received, which NextMessage reads. The cases cover no instance, showing, closing, a busy
 * refusal, ending a peer that ignores a close, a peer under another program's name, and a server
 * that names another process.
 */
#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "app/SecondStart.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <future>

#include <gtest/gtest.h>

using namespace j460;

namespace {

TEST(ParseCommandLine, TakesWholeCaseSensitiveWords)
{
    struct Case
    {
        QStringList words;
        bool destroy;
        bool destroyDelete;
        bool hide;
        bool demo;
    };
    // Words are matched whole and with their case: "destroy" and "HIDE" count for nothing, and "x"
    // is ignored. DestroyDelete takes effect only together with Destroy, in any order.
    const Case cases[] = {
        {{QStringLiteral("Destroy"), QStringLiteral("DestroyDelete")}, true, true, false, false},
        {{QStringLiteral("DestroyDelete")}, false, false, false, false}, // delete alone means nothing
        {{QStringLiteral("destroy"), QStringLiteral("HIDE"), QStringLiteral("Demo")}, false, false, false, true},
        {{QStringLiteral("Hide"), QStringLiteral("x"), QStringLiteral("Destroy")}, true, false, true, false},
    };
    for (const Case& c : cases) {
        const StartOptions options = ParseCommandLine(c.words);
        EXPECT_EQ(options.destroy, c.destroy) << c.words.join(u' ').toStdString();
        EXPECT_EQ(options.destroyDelete, c.destroyDelete) << c.words.join(u' ').toStdString();
        EXPECT_EQ(options.hide, c.hide) << c.words.join(u' ').toStdString();
        EXPECT_EQ(options.demo, c.demo) << c.words.join(u' ').toStdString();
    }
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("--simulate")}).simulate);
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("Hide"), QStringLiteral("-h")}).help);
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("--version")}).version);
    // "-h" asks for help, but the word "Help" does not.
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("Help")}).help);
}

QString PeerName()
{
    // The peer binary's file name, passed as the expected process name so that ending the peer is
    // allowed.
    return QFileInfo(QStringLiteral(J460_INSTANCE_PEER)).fileName();
}

// A first instance in its own process.
class SecondStartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the channel is made, and inherited by the peer that QProcess starts later, so
        // both use the same folder.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        channel = std::make_unique<InstanceChannel>(QString::fromLatin1(kInstanceName));
    }
    void TearDown() override
    {
        // Ends any peer so none outlives the test; harmless when none was started.
        peer.kill();
        peer.waitForFinished();
        qunsetenv("XDG_RUNTIME_DIR");
    }

    void StartPeer(const QStringList& arguments = {})
    {
        peer.start(QStringLiteral(J460_INSTANCE_PEER), arguments);
        // Waits up to 5 seconds. "ready" is printed only after the peer has claimed the channel
        // and made itself findable.
        ASSERT_TRUE(peer.waitForReadyRead(5000));
        ASSERT_EQ(peer.readLine().trimmed(), QByteArray("ready"));
    }

    QString NextMessage()
    {
        // Waits only when no whole line is buffered yet. The result is empty if nothing arrives
        // within 5 seconds.
        if (!peer.canReadLine())
            peer.waitForReadyRead(5000);
        return QString::fromLatin1(peer.readLine().trimmed());
    }

    QTemporaryDir runtime;
    QProcess peer;
    std::unique_ptr<InstanceChannel> channel;
};

TEST_F(SecondStartTest, NobodyRunningMeansNothingSent)
{
    EXPECT_EQ(HandOverToRunningInstance(*channel, ParseCommandLine({QStringLiteral("Destroy")})),
              SecondStartResult::NoneFound);
}

TEST_F(SecondStartTest, ASecondStartShowsTheFirst)
{
    StartPeer();
    // DestroyDelete without Destroy is no close request, so the first instance is only shown and
    // keeps running.
    EXPECT_EQ(HandOverToRunningInstance(*channel, ParseCommandLine({QStringLiteral("DestroyDelete")})),
              SecondStartResult::Shown);
    EXPECT_EQ(NextMessage(), QStringLiteral("471 4a46 4a343630"));
    EXPECT_EQ(peer.state(), QProcess::Running);
}

TEST_F(SecondStartTest, DestroyDeleteClosesTheFirstAskingItToDelete)
{
    StartPeer();
    // Destroy with DestroyDelete sends a close request, and the peer quits on its own, so its exit
    // is normal.
    EXPECT_EQ(HandOverToRunningInstance(*channel,
                                        ParseCommandLine({QStringLiteral("Destroy"), QStringLiteral("DestroyDelete")})),
              SecondStartResult::Closed);
    EXPECT_EQ(NextMessage(), QStringLiteral("46f 4a47 4a343630"));
    EXPECT_TRUE(peer.waitForFinished(5000));
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
}

TEST_F(SecondStartTest, ABusyInstanceRefusesAndIsLeftAlone)
{
    StartPeer({QStringLiteral("busy")});
    // With a 300 ms timeout, the busy peer refuses both a close and a plain start.
    EXPECT_EQ(HandOverToRunningInstance(*channel, ParseCommandLine({QStringLiteral("Destroy")}), 300),
              SecondStartResult::Refused);
    EXPECT_EQ(HandOverToRunningInstance(*channel, ParseCommandLine({}), 300), SecondStartResult::Refused);
    EXPECT_FALSE(peer.waitForFinished(500)) << "it goes on running";
    EXPECT_FALSE(peer.canReadLine()) << "no message reached it";
}

TEST_F(SecondStartTest, AnInstanceThatDoesNotQuitIsEnded)
{
    StartPeer({QStringLiteral("ignore-close")});
    // The peer ignores the close, and its name matches, so it is ended by a signal; QProcess
    // reports that as CrashExit.
    EXPECT_EQ(HandOverToRunningInstance(*channel, ParseCommandLine({QStringLiteral("Destroy")}), 300, PeerName()),
              SecondStartResult::Terminated);
    EXPECT_TRUE(peer.waitForFinished(5000));
    EXPECT_EQ(peer.exitStatus(), QProcess::CrashExit);
}

TEST_F(SecondStartTest, AnInstanceOfAnotherProgramIsNeverSignalled)
{
    StartPeer({QStringLiteral("ignore-close")});
    // An expected name other than the peer's file name: the result is Foreign, and the peer is
    // left running.
    EXPECT_EQ(HandOverToRunningInstance(*channel, ParseCommandLine({QStringLiteral("Destroy")}), 300,
                                        QStringLiteral("j460-config")),
              SecondStartResult::Foreign);
    EXPECT_FALSE(peer.waitForFinished(500)) << "it goes on running";
}

// A server that names another process than its own: nothing it says is
// trusted, and the process it names is not signalled.
TEST_F(SecondStartTest, AServerNamingAnotherProcessIsIgnored)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    QLocalServer liar;
    ASSERT_TRUE(liar.listen(channel->SocketPath()));
    QObject::connect(&liar, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = liar.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, [&, socket] {
            QByteArray answer;
            QDataStream(&answer, QIODevice::WriteOnly) << qint64(sleeper.processId());
            socket->write(answer);
            socket->flush();
        });
    });

    // Runs on another thread so this thread's events can serve the server. Giving "sleep" as the
    // expected name lets the name check pass, so only the pid mismatch can refuse.
    auto result = std::async(std::launch::async, [&] {
        return HandOverToRunningInstance(*channel, ParseCommandLine({QStringLiteral("Destroy")}), 300,
                                         QStringLiteral("sleep"));
    });
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_EQ(result.get(), SecondStartResult::NoneFound);
    EXPECT_FALSE(sleeper.waitForFinished(300)) << "not signalled";
    // Ends the sleeper itself, since the hand-over never did.
    sleeper.kill();
    sleeper.waitForFinished();
}

} // namespace
