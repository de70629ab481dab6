/*
 * Checks the HID trace file end to end. A static initializer points J460_HID_TRACE at a
 * per-process temporary file. One test then drives an emulated controller over a simulated
 * keyboard: enumeration, check-out of the vendor collection, an output report answered by an input
 * report, a known and an unknown feature read, unplugging and check-in. It reads the file back and
 * requires every line to match either the transfer format or the device-event format, and certain
 * lines to be present.
 */
#include "platform/hid/EmulatedHidController.h"
#include "platform/hid/HidTrace.h"
#include "sim/Keyboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace j460::platform {
namespace {

// The trace reads its variable once, so it is set before any test runs.
const QString kTraceFile = QDir::tempPath()
    + QStringLiteral("/j460-trace-test-%1.log").arg(QCoreApplication::applicationPid());
// Runs during static initialization, before main. The stale file is removed first so only this
// run's lines are read, and the test asserts that qputenv succeeded.
const bool kTraceOn = [] {
    QFile::remove(kTraceFile);
    return qputenv("J460_HID_TRACE", kTraceFile.toLocal8Bit());
}();

// A missing file gives an empty list, which passes the per-line format loop but fails each
// presence check below.
QStringList TraceLines()
{
    QFile file(kTraceFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(HidTrace, EveryTransferAndDeviceEventIsOneLine)
{
    ASSERT_TRUE(kTraceOn);
    ASSERT_EQ(HidTrace::FileName(), kTraceFile);
    sim::Keyboard keyboard;
    EmulatedHidController controller(keyboard);
    controller.Enumerate();
    HidDevice* vendor = controller.CheckOutByCallback([](HidDevice& hid) { return hid.UsagePage() == 0xFF19; });
    ASSERT_NE(vendor, nullptr);

    bool answered = false;
    QObject::connect(&controller, &HidController::DeviceData, [&] { answered = true; });
    std::vector<std::uint8_t> command(64, 0);
    command[0] = 8;
    command[1] = 1;
    std::size_t written = 0;
    ASSERT_TRUE(vendor->WriteFile(command, written));
    // Waits at most about one second, 100 rounds of up to 10 ms each, for the asynchronous answer
    // to the write.
    for (int round = 0; round < 100 && !answered; ++round)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ASSERT_TRUE(answered);
    std::vector<std::uint8_t> settings(18, 0);
    settings[0] = 0x14;
    ASSERT_TRUE(vendor->GetFeature(settings));
    std::vector<std::uint8_t> unknown = {0x99, 0};
    EXPECT_FALSE(vendor->GetFeature(unknown));
    keyboard.Unplug();
    // Lets the unplug's removal be delivered before the device is checked back in.
    QCoreApplication::processEvents();
    controller.CheckIn(vendor);

    const QStringList lines = TraceLines();
    const QRegularExpression transfer(QStringLiteral(
        "^\\d+ [<>] (output|input|get-feature|set-feature) [0-9A-F]{2} \\d+ ([0-9A-F]+|-) (ok|fail .+)$"));
    const QRegularExpression event(
        QStringLiteral("^\\d+ = (arrival|removal|check-out|check-in) 062A:8555 0303 [0-9A-F]{4}:[0-9A-F]{4} \\S+$"));
    for (const QString& line : lines)
        EXPECT_TRUE(transfer.match(line).hasMatch() || event.match(line).hasMatch()) << line.toStdString();

    // filter matches substrings, so each expected text only has to appear inside a line, and the
    // logged hex may run on past the bytes given.
    const auto has = [&lines](const QString& text) { return !lines.filter(text).isEmpty(); };
    EXPECT_TRUE(has(QStringLiteral("= check-out 062A:8555 0303 FF19:FF19 ")));
    EXPECT_TRUE(has(QStringLiteral("> output 08 64 0801000000")));
    EXPECT_TRUE(has(QStringLiteral("< input 08 64 0801050108"))); // the settings answer
    EXPECT_TRUE(has(QStringLiteral("< get-feature 14 18 1405010802")));
    EXPECT_TRUE(has(QStringLiteral("< get-feature 99 2 - fail stall")));
    EXPECT_TRUE(has(QStringLiteral("= removal 062A:8555 0303 FF19:FF19 ")));
    EXPECT_TRUE(has(QStringLiteral("= check-in 062A:8555 0303 FF19:FF19 ")));
    QFile::remove(kTraceFile);
}

} // namespace
} // namespace j460::platform
