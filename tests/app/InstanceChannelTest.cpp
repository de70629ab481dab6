/*
 * Tests InstanceChannel: claiming the instance socket, finding the owner, delivering a message
 * whole, taking over a leftover socket file, and choosing the socket's folder. Each fixture test
 * points XDG_RUNTIME_DIR at a fresh temporary folder. FromSecondInstance runs the second
 * instance's blocking calls on another thread while this thread pumps events, so the first
 * instance here can answer. The folder test works through TMPDIR instead and checks that the
 * folder must be the user's own, have mode 0700 and not be a link.
 */
#include "app/InstanceChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <future>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace j460;

namespace {

// The second instance talks from another thread, as it would from another
// process, while this thread's event loop serves as the first instance.
template <typename Call>
auto FromSecondInstance(Call call)
{
    auto result = std::async(std::launch::async, call);
    // Without processEvents here, the first instance on this thread could never accept the
    // second's connection.
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return result.get();
}

class InstanceChannelTest : public testing::Test
{
protected:
    // Each test gets its own empty runtime folder, and TearDown unsets the variable again.
    void SetUp() override { qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8()); }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    QTemporaryDir runtime;
};

TEST_F(InstanceChannelTest, TheFirstClaimsAndTheSecondFindsIt)
{
    InstanceChannel first(QString::fromLatin1(kInstanceName));
    ASSERT_TRUE(first.Claim());
    EXPECT_TRUE(first.SocketPath().startsWith(runtime.path()));

    InstanceChannel second(QString::fromLatin1(kInstanceName));
    // A second claim on the same name fails while the first owns it.
    EXPECT_FALSE(FromSecondInstance([&] { return second.Claim(); }));

    EXPECT_FALSE(FromSecondInstance([&] { return second.FindRunningInstance(); })) << "not findable while starting up";
    first.SetFindable(true);
    // The answer is this process's own pid, since the first instance lives here.
    EXPECT_EQ(FromSecondInstance([&] { return second.FindRunningInstance(); }), QCoreApplication::applicationPid());
}

TEST_F(InstanceChannelTest, MessagesArriveWhole)
{
    InstanceChannel first(QString::fromLatin1(kInstanceName));
    ASSERT_TRUE(first.Claim());
    QSignalSpy received(&first, &InstanceChannel::MessageReceived);

    const PrivateMessage close{MSG_CLOSE_REQUEST, kMessageMarkerDeleteCode,
                               static_cast<std::intptr_t>(kMessageMarkerValue)};
    InstanceChannel second(QString::fromLatin1(kInstanceName));
    EXPECT_EQ(FromSecondInstance([&] { return second.SendMessage(close); }), InstanceChannel::Delivery::Taken);
    // Waits on the event loop until the signal has fired at least once.
    while (received.isEmpty())
        QCoreApplication::processEvents();
    const auto message = received.first().first().value<PrivateMessage>();
    EXPECT_EQ(message.number, MSG_CLOSE_REQUEST);
    EXPECT_TRUE(CarriesDeleteMarker(message));
    // Only the delete marker may be present, not the plain one.
    EXPECT_FALSE(CarriesMarker(message));
}

TEST_F(InstanceChannelTest, AStaleSocketIsTakenOverAndNobodyIsFoundWithoutAnInstance)
{
    // A name that no one in this test claims.
    InstanceChannel lone(QStringLiteral("j460 test instance"));
    EXPECT_FALSE(FromSecondInstance([&] { return lone.FindRunningInstance(200); }));
    EXPECT_EQ(FromSecondInstance([&] {
                  return lone.SendMessage({MSG_SHOW_REQUEST, 0, 0}, 200);
              }),
              InstanceChannel::Delivery::Lost);
    {
        // Leaves an ordinary file where the socket goes; Claim must still succeed and make this
        // channel the owner.
        QFile stale(lone.SocketPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(lone.Claim());
    EXPECT_TRUE(lone.IsOwner());
}

// Without a private runtime folder the socket goes to a folder of the user's
// own in the temporary folder, never to one another user made or can enter.
TEST(InstanceFolder, IsPrivateOrRefused)
{
    QTemporaryDir temp;
    // Saved here so that TMPDIR can be restored at the end.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toUtf8());
    // For uid 1000, the expected folder is "j460-config-1000" inside the temporary folder.
    const QString own = temp.filePath(QStringLiteral("j460-config-%1").arg(getuid()));
    // Uses lstat, so a link reports its own mode. The mask keeps only the permission bits.
    const auto mode = [](const QString& path) {
        struct stat info
        {};
        lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    };

    QTemporaryDir sharedRuntime;
    // A runtime folder that others can read and enter.
    chmod(QFile::encodeName(sharedRuntime.path()).constData(), 0755);
    // Unset, shared and missing runtime folders each fall back to the user's own folder, which
    // must end up with mode 0700.
    for (const QString& runtime : {QString(), sharedRuntime.path(), temp.filePath(QStringLiteral("missing"))}) {
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        EXPECT_EQ(PrivateRuntimeFolder(), own) << runtime.toStdString();
        EXPECT_EQ(mode(own), 0700u);
    }
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(InstanceSocketPath(QString::fromLatin1(kInstanceName)).startsWith(own + u'/'));

    chmod(QFile::encodeName(own).constData(), 0755);
    // Widening the folder to 0755 makes it refused.
    EXPECT_FALSE(PrivateRuntimeFolder()) << "open to others";
    ASSERT_TRUE(QDir(own).removeRecursively());
    // The folder is swapped for a link. From then on there is no socket path, and both claim and
    // search fail.
    ASSERT_TRUE(QFile::link(temp.path(), own));
    EXPECT_FALSE(PrivateRuntimeFolder()) << "a link, maybe to someone else's folder";
    EXPECT_TRUE(InstanceSocketPath(QString::fromLatin1(kInstanceName)).isEmpty());
    InstanceChannel channel(QString::fromLatin1(kInstanceName));
    EXPECT_FALSE(channel.Claim());
    EXPECT_FALSE(channel.FindRunningInstance());
    qputenv("TMPDIR", savedTemp);
}

} // namespace
