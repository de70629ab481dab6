/*
 * Checks the emulated keyboard's memory, its state file, its plug numbering, the text shell and
 * the socket server, each through public calls. KeyboardMemory holds regions guarded by checksums,
 * and Keyboard keeps that memory in a state file across runs, falling back to the factory state
 * when the file is damaged. Transfers are tied to the device number of the current plug and are
 * logged, with only the newest kept. ShellInput turns chunks of text into complete lines for the
 * shell, and SimulatorServer must be destroyable while a client is still connected.
 */
#include "sim/Keyboard.h"
#include "sim/Shell.h"
#include "sim/SimulatorServer.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace j460::sim {
namespace {

using Region = KeyboardMemory::Region;

TEST(KeyboardMemory, FactoryStateHasValidChecksumsAndDamageShows)
{
    KeyboardMemory memory;
    for (Region region : {Region::Settings, Region::Remap, Region::ActionBlocks}) {
        EXPECT_TRUE(memory.RegionValid(region));
        // A fresh memory for each region, so each damage is seen on its own.
        KeyboardMemory damaged;
        damaged.DamageChecksum(region);
        EXPECT_FALSE(damaged.RegionValid(region));
    }
    const auto settings = memory.SettingsRegion();
    EXPECT_EQ(settings[0], 5); // brightness
    EXPECT_EQ(settings[9], 4); // effect of mode 3
}

TEST(KeyboardMemory, AccessPastTheEndIsCutOff)
{
    KeyboardMemory memory;
    std::vector<std::uint8_t> bytes(16, 0x11);
    // The 16 bytes run past the end of memory; both calls report false, and after the read byte 7
    // holds 0x11 while byte 8, past the end, holds 0xFF.
    EXPECT_FALSE(memory.Write(0x1EF8, bytes));
    EXPECT_FALSE(memory.Read(0x1EF8, bytes));
    EXPECT_EQ(bytes[7], 0x11);
    EXPECT_EQ(bytes[8], 0xFF);
}

TEST(Keyboard, MemoryIsKeptInTheStateFileAcrossRuns)
{
    QTemporaryDir folder;
    const QString stateFile = folder.filePath(QStringLiteral("memory.bin"));
    {
        // The inner scope ends this keyboard, so the second one sees only what reached the file.
        Keyboard keyboard(RealTimeScheduler(), stateFile);
        ASSERT_TRUE(keyboard.ChangeSetting(3, 4));
    }
    Keyboard again(RealTimeScheduler(), stateFile);
    EXPECT_EQ(again.Memory().SettingsRegion()[3], 4);
    EXPECT_TRUE(again.Memory().RegionValid(Region::Settings));
}

TEST(Keyboard, DamagedStateFileGivesTheFactoryState)
{
    QTemporaryDir folder;
    const QString stateFile = folder.filePath(QStringLiteral("memory.bin"));
    QFile file(stateFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file far shorter than the memory.
    file.write("half a memory");
    file.close();

    Keyboard keyboard(RealTimeScheduler(), stateFile);
    EXPECT_TRUE(keyboard.Memory().RegionValid(Region::Settings));
    // The factory state is written back, giving the file the full memory size.
    EXPECT_EQ(QFile(stateFile).size(), static_cast<qint64>(KeyboardMemory::kSize));
}

TEST(Keyboard, TransfersForAnEarlierPlugFail)
{
    Keyboard keyboard;
    const std::uint32_t firstPlug = keyboard.State().deviceNumber;
    // Unplug and Plug give a new device number, so transfers with the old one fail.
    keyboard.Unplug();
    keyboard.Plug();
    std::uint8_t status[2] = {0x16, 0};
    EXPECT_FALSE(keyboard.GetFeature(firstPlug, Keyboard::kVendorInterface, status).ok);
    EXPECT_TRUE(keyboard.GetFeature(keyboard.State().deviceNumber, Keyboard::kVendorInterface, status).ok);
    // The keyboard interface answers no feature report 0x16.
    EXPECT_FALSE(keyboard.GetFeature(keyboard.State().deviceNumber, Keyboard::kKeyboardInterface, status).ok);
}

TEST(Shell, CommandsActOnTheKeyboard)
{
    Keyboard keyboard;
    bool quit = false;
    const std::uint32_t plug = keyboard.State().deviceNumber;
    RunShellCommand(keyboard, QStringLiteral("version 0300"), quit);
    EXPECT_EQ(keyboard.Version(), 0x0300);
    EXPECT_NE(keyboard.State().deviceNumber, plug); // seen as a new device

    RunShellCommand(keyboard, QStringLiteral("fault ack-polls 3"), quit);
    EXPECT_EQ(keyboard.Faults().acknowledgeZeroPolls, 3);
    RunShellCommand(keyboard, QStringLiteral("set 2 7"), quit);
    EXPECT_EQ(keyboard.Memory().SettingsRegion()[2], 7);
    RunShellCommand(keyboard, QStringLiteral("damage remap"), quit);
    EXPECT_FALSE(keyboard.Memory().RegionValid(Region::Remap));
    RunShellCommand(keyboard, QStringLiteral("unplug"), quit);
    EXPECT_FALSE(keyboard.IsPlugged());
    // With the keyboard unplugged, press gives its usage text.
    EXPECT_TRUE(RunShellCommand(keyboard, QStringLiteral("press 3"), quit).startsWith(QStringLiteral("usage")));

    for (const char* wrong : {"set 15 1", "set 2 256", "version xyz", "fault nothing 1", "show nothing"})
        EXPECT_TRUE(RunShellCommand(keyboard, QString::fromLatin1(wrong), quit).startsWith(QStringLiteral("usage")))
            << wrong;
    // An unknown command gets a different answer from bad arguments.
    EXPECT_TRUE(RunShellCommand(keyboard, QStringLiteral("bogus"), quit).startsWith(QStringLiteral("unknown")));
    EXPECT_FALSE(quit);
    RunShellCommand(keyboard, QStringLiteral("quit"), quit);
    EXPECT_TRUE(quit);
}

TEST(Keyboard, RemembersOnlyTheNewestTransfers)
{
    // An empty state file name; device number 1 is passed directly, which this keyboard's first
    // plug accepts.
    Keyboard keyboard(RealTimeScheduler(), QString());
    const int total = static_cast<int>(Keyboard::kSeenTransferLimit) + 5;
    for (int i = 0; i < total; ++i) {
        // The loop index goes into bytes 1-2, little-endian, so each logged transfer can be told
        // apart.
        std::array<std::uint8_t, 3> request = {0x16, std::uint8_t(i), std::uint8_t(i >> 8)};
        ASSERT_TRUE(keyboard.GetFeature(1, Keyboard::kVendorInterface, request).ok);
    }
    const auto number = [](const SeenTransfer& seen) {
        return std::uint8_t(seen.bytes[1]) | std::uint8_t(seen.bytes[2]) << 8;
    };
    ASSERT_EQ(keyboard.SeenTransfers().size(), Keyboard::kSeenTransferLimit);
    // Five more transfers than the limit drop the first five, 0 to 4, so the oldest one kept is 5.
    EXPECT_EQ(number(keyboard.SeenTransfers().front()), 5);
    EXPECT_EQ(number(keyboard.SeenTransfers().back()), total - 1);
}

TEST(ShellInput, RunsEveryCompleteLineOfARead)
{
    ShellInput input;
    // \r\n ends a line like \n, and the unfinished unp is held for the next Feed.
    EXPECT_EQ(input.Feed("plug\nset 3 4\r\nunp"), (QStringList{"plug", "set 3 4"}));
    // An empty line comes through as an empty string.
    EXPECT_EQ(input.Feed("lug\n\nhel"), (QStringList{"unplug", ""}));
    EXPECT_EQ(input.Feed("p"), QStringList());
    // Finish hands over the held text once, then nothing.
    EXPECT_EQ(input.Finish(), QStringLiteral("help"));
    EXPECT_EQ(input.Finish(), QString());
}

TEST(SimulatorServer, EndsCleanlyWhileAClientIsConnected)
{
    QTemporaryDir folder;
    Keyboard keyboard(RealTimeScheduler(), folder.filePath(QStringLiteral("memory.bin")));
    // Held in a unique_ptr so it can be destroyed mid-test while the client is still connected.
    auto server = std::make_unique<SimulatorServer>(keyboard);
    const QString socketName = folder.filePath(QStringLiteral("sim.socket"));
    ASSERT_TRUE(server->Listen(socketName, nullptr));
    QLocalSocket client;
    QSignalSpy stateArrived(&client, &QLocalSocket::readyRead);
    client.connectToServer(socketName);
    ASSERT_TRUE(stateArrived.wait(5000)); // accepted: the server holds the client's socket

    // The accepted socket goes with the server and leaves the server's list
    // as it goes; the sanitizers and valgrind see a list used after its end.
    QSignalSpy gone(&client, &QLocalSocket::disconnected);
    server.reset();
    // The client may already be unconnected when reset returns; otherwise it must see disconnected
    // within five seconds.
    EXPECT_TRUE(client.state() == QLocalSocket::UnconnectedState || gone.wait(5000));
}

} // namespace
} // namespace j460::sim
