// The program's device layer against j460-sim running as its own process,
// over the local socket, as `--simulate` runs it.

#include "common/WaitUntil.h"

#include "../device/FakeHost.h"

#include "device/Clock.h"
#include "device/DeviceTable.h"
#include "model/ClassDevice5316.h"
#include "platform/hid/EmulatedHidController.h"
#include "platform/hid/HidTrace.h"
#include "platform/hid/SocketHidEndpoint.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace j460::test {
namespace {

// A function-local static is built on first call, so the folder exists before the globals below
// use it, whatever their order of initialisation, and lasts until the program ends.
const QTemporaryDir& Folder()
{
    static const QTemporaryDir folder;
    return folder;
}

// The trace takes its file from the environment on first use.
const QString kTraceFile = Folder().filePath(QStringLiteral("trace.log"));
// Set while globals are initialised, so before any test runs and before the trace first reads the
// environment; the flag records whether qputenv succeeded.
const bool kTraceOn = qputenv("J460_HID_TRACE", kTraceFile.toLocal8Bit());

// Runs the simulator executable with a socket name and a state file; it counts as started only
// once the process is up and has written some output.
class SimulatorProcess
{
public:
    SimulatorProcess(const QString& socket, const QString& stateFile)
    {
        process_.start(QStringLiteral(J460_SIM_EXECUTABLE),
                       {QStringLiteral("--socket"), socket, QStringLiteral("--state"), stateFile});
        started_ = process_.waitForStarted(5000)
            && WaitUntil([this] { return process_.canReadLine() || process_.waitForReadyRead(10); });
    }
    ~SimulatorProcess() { Stop(); }

    bool Started() const { return started_; }
    // Writes one command to the simulator's standard input and ends the line.
    void Type(const char* line)
    {
        process_.write(line);
        process_.write("\n");
    }
    // Everything the shell printed so far.
    QByteArray Output()
    {
        // readAllStandardOutput drains what it returns, so the text is kept here and later calls
        // see all of it.
        output_ += process_.readAllStandardOutput();
        return output_;
    }
    void Stop()
    {
        process_.terminate();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    QByteArray output_;
    bool started_ = false;
};

QStringList TraceLines()
{
    QFile file(kTraceFile);
    // A file that cannot be opened gives an empty list; empty lines are dropped.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                          : QStringList();
}

TEST(SimulatorProcess, DeviceLayerFindsTalksToAndLosesTheSimulatedKeyboard)
{
    // Both checks make sure the trace writes to the file that is read at the end.
    ASSERT_TRUE(kTraceOn);
    ASSERT_EQ(platform::HidTrace::FileName(), kTraceFile);
    const QString socket = Folder().filePath(QStringLiteral("sim.socket"));
    const QString stateFile = Folder().filePath(QStringLiteral("memory.bin"));
    auto simulator = std::make_unique<SimulatorProcess>(socket, stateFile);
    ASSERT_TRUE(simulator->Started());

    // DeviceTable builds each device through the given factory, and host.table lets the fake host
    // reach the table.
    platform::EmulatedHidController controller(std::make_unique<platform::SocketHidEndpoint>(socket));
    FakeHost host;
    QObject context;
    DeviceTable table({host, controller, SystemClock()}, {[](const DeviceEnvironment& environment) {
                          return std::make_unique<TClassDevice5316>(environment);
                      }});
    host.table = &table;
    table.ListenTo(controller, &context);
    ASSERT_TRUE(table.CreateDevices());
    TClassDevice& device = *table.DeviceAt(0);

    // Opening does not happen within CreateDevices, so the test waits for it.
    ASSERT_TRUE(WaitUntil([&] { return device.IsOpen(); }));
    EXPECT_EQ(device.ProductName(), QStringLiteral("Vaskorin J460RGB-VX"));
    EXPECT_TRUE(device.SendCommand(0x01, 0));
    std::uint8_t settings[17] = {};
    EXPECT_TRUE(device.ReadBlock(0, settings, sizeof settings));
    // Byte 0 of the settings block is 5, its factory value.
    EXPECT_EQ(settings[0], 5);

    simulator->Type("set 3 4"); // the user changes the speed on the keyboard itself
    // The change made in the shell reaches the device layer as response command 0x72.
    EXPECT_TRUE(WaitUntil([&] { return device.ResponseCommand() == 0x72; }));

    simulator->Stop();
    // Stopping the process closes the socket, which the device layer sees as the keyboard going
    // away.
    EXPECT_TRUE(WaitUntil([&] { return !device.IsOpen(); }));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("LastKeyboardGone")));
    EXPECT_FALSE(device.SendCommand(0x01, 0));

    // Started again, the keyboard comes back with the memory it kept.
    simulator = std::make_unique<SimulatorProcess>(socket, stateFile);
    ASSERT_TRUE(simulator->Started());
    // Same socket and state file, so the device reopens and the setting from the first run is
    // still there.
    ASSERT_TRUE(WaitUntil([&] { return device.IsOpen(); }));
    EXPECT_TRUE(device.ReadFeature(0x14, settings, sizeof settings));
    EXPECT_EQ(settings[3], 4);

    // The trace file is read once, after everything above has run.
    const QStringList lines = TraceLines();
    const auto has = [&lines](const char* text) { return !lines.filter(QLatin1String(text)).isEmpty(); };
    // Lines are matched as substrings, so each text need only appear inside some trace line.
    EXPECT_TRUE(has("= arrival 062A:8555 0303 0001:0006 emulator/")); // the ordinary keyboard interface
    EXPECT_TRUE(has("= check-out 062A:8555 0303 FF19:FF19 emulator/"));
    // A check-out appears for the vendor interface FF19:FF19 and must not appear for the keyboard
    // interface 0001:0006.
    EXPECT_FALSE(has("= check-out 062A:8555 0303 0001:0006"));
    EXPECT_TRUE(has("> output 08 64 0801000000"));
    EXPECT_TRUE(has("< input 08 64 0801050108"));
    EXPECT_TRUE(has("> set-feature 40 5 4000001100 ok"));
    EXPECT_TRUE(has("< get-feature 16 2 1601 ok"));
    EXPECT_TRUE(has("< input 08 64 0872"));
    EXPECT_TRUE(has("= removal 062A:8555 0303 FF19:FF19"));
    EXPECT_TRUE(has("= check-in 062A:8555 0303 FF19:FF19"));
}

TEST(SimulatorProcess, TheShellRunsEveryLineThatCameInOneWrite)
{
    // Its own socket and state file, apart from the other test's.
    SimulatorProcess simulator(Folder().filePath(QStringLiteral("lines.socket")),
                               Folder().filePath(QStringLiteral("lines.bin")));
    ASSERT_TRUE(simulator.Started());
    simulator.Type("help\nhelp\nhelp"); // three lines at once, nothing typed after them
    // Each help output must contain this list once, so a count of three means all three lines ran;
    // the output goes into the failure message.
    EXPECT_TRUE(WaitUntil([&] { return simulator.Output().count("this list") == 3; }, 5000))
        << simulator.Output().toStdString();
}

} // namespace
} // namespace j460::test
