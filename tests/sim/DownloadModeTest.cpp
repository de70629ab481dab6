/*
 * Drives the emulated keyboard's download mode as a host loader would, through raw vendor feature
 * reports. ManualScheduler stands in for the keyboard's clock, so timed steps such as the reboot
 * happen only when a test calls Advance. The Loader fixture builds 135-byte blocks with Request,
 * sends them with SetFeature and reads the answer with GetFeature, always addressing the
 * keyboard's current device number. SendHandshake delivers the nine handshake values that open the
 * mode. The tests then check answer fields, erase polling, write and read-back, checksum and range
 * errors, the reboot with its state file, and the shell's fault knobs.
 */
#include "sim/DownloadMode.h"
#include "sim/Keyboard.h"
#include "sim/Shell.h"
#include "support/Checksum.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace j460::sim {
namespace {

// Time that passes only when the test says so.
class ManualScheduler final : public Scheduler
{
public:
    void After(int milliseconds, std::function<void()> work) override
    {
        // Equal due times keep their order of arrival, because a multimap inserts an equal key
        // after the ones already there.
        work_.emplace(now_ + milliseconds, std::move(work));
    }
    // Sleep moves the clock without running anything; work that falls due waits for the next
    // Advance.
    void Sleep(int milliseconds) override { now_ += milliseconds; }
    void Advance(int milliseconds)
    {
        now_ += milliseconds;
        // Each piece of work is moved out and erased before it runs, so work that calls After
        // again cannot disturb the loop; anything it schedules at or before now_ runs in this same
        // call.
        while (!work_.empty() && work_.begin()->first <= now_) {
            auto work = std::move(work_.begin()->second);
            work_.erase(work_.begin());
            work();
        }
    }

private:
    int now_ = 0;
    std::multimap<int, std::function<void()>> work_;
};

using Block = std::array<std::uint8_t, 135>;

// The host's side of the loader, byte by byte as on the wire.
class Loader : public testing::Test
{
protected:
    // Read anew for each transfer because the device number changes when the keyboard comes back
    // as a new device.
    std::uint32_t Plug() const { return keyboard.State().deviceNumber; }

    bool SendHandshake(const std::array<DownloadMode::HandshakeValue, 9>& values)
    {
        for (const auto& value : values) {
            // Each value goes in an 8-byte report with id 0x06 first; the result is false only
            // when a transfer fails, whether or not the keyboard accepts the sequence.
            std::array<std::uint8_t, 8> report{0x06};
            std::copy(value.begin(), value.end(), report.begin() + 1);
            if (!keyboard.SetFeature(Plug(), Keyboard::kVendorInterface, report).ok)
                return false;
        }
        return true;
    }

    static Block Request(std::uint8_t command, std::uint16_t address, std::uint8_t length, std::uint8_t fill = 0)
    {
        // Byte 0 is report id 0x05, byte 1 the command, byte 2 zero, bytes 3-4 the address
        // little-endian, byte 5 the length, data from byte 6; a length of 128 fills exactly bytes
        // 6 to 133.
        Block block{0x05, command, 0};
        WriteLe16(&block[3], address);
        block[5] = length;
        std::fill_n(block.begin() + 6, length, fill);
        // Byte 134 holds the low byte of the additive checksum over bytes 0 to 133, so any later
        // change to those bytes needs it recomputed.
        block[134] = static_cast<std::uint8_t>(AdditiveChecksum16(std::span(block).first(134), 0));
        return block;
    }

    Block Exchange(const Block& request)
    {
        EXPECT_TRUE(keyboard.SetFeature(Plug(), Keyboard::kVendorInterface, request).ok);
        // The answer buffer starts with report id 0x05 so GetFeature fetches the same report.
        Block answer{0x05};
        EXPECT_TRUE(keyboard.GetFeature(Plug(), Keyboard::kVendorInterface, answer).ok);
        return answer;
    }

    ManualScheduler scheduler;
    Keyboard keyboard{scheduler};
};

TEST_F(Loader, OnlyTheNineValuesInOrderOpenDownloadMode)
{
    auto wrong = DownloadMode::Handshake();
    // Swapping two entries keeps all nine values but breaks their order; the transfers themselves
    // still succeed.
    std::swap(wrong[3], wrong[4]);
    ASSERT_TRUE(SendHandshake(wrong));
    EXPECT_FALSE(keyboard.Download().Active());
    EXPECT_EQ(Exchange(Request(0x80, 0, 0))[1], 0); // nobody answers

    ASSERT_TRUE(SendHandshake(DownloadMode::Handshake()));
    EXPECT_TRUE(keyboard.Download().Active());
    const Block answer = Exchange(Request(0x80, 0, 0));
    // An open loader echoes the command in byte 1 and puts status 0 in byte 2.
    EXPECT_EQ(answer[1], 0x80);
    EXPECT_EQ(answer[2], 0);
}

TEST_F(Loader, AnswersCarryStatusEchoedFieldsAndChecksum)
{
    ASSERT_TRUE(SendHandshake(DownloadMode::Handshake()));
    Block erase = Request(0x81, 0x8000, 1);
    erase[6] = 2;
    // Recomputed because byte 6 changed after Request had already summed the block.
    erase[134] = static_cast<std::uint8_t>(AdditiveChecksum16(std::span(erase).first(134), 0));
    ASSERT_TRUE(keyboard.SetFeature(Plug(), Keyboard::kVendorInterface, erase).ok);
    Block answer{0x05};
    ASSERT_TRUE(keyboard.GetFeature(Plug(), Keyboard::kVendorInterface, answer).ok);
    EXPECT_EQ(answer[1], static_cast<std::uint8_t>(~0x81)); // still erasing
    // No scheduler time passes in this loop, so the answer has to turn to 0x81 through the polls
    // themselves.
    while (answer[1] != 0x81)
        ASSERT_TRUE(keyboard.GetFeature(Plug(), Keyboard::kVendorInterface, answer).ok);
    EXPECT_EQ(answer[2], 0);

    const Block written = Exchange(Request(0x82, 0x8080, 128, 0x5A));
    EXPECT_EQ(written[2], 0);
    // Address and length come back in the same bytes as in the request.
    EXPECT_EQ(ReadLe16(&written[3]), 0x8080);
    EXPECT_EQ(written[5], 128);
    // The answer carries its own checksum, computed the same way as a request's.
    EXPECT_EQ(written[134], static_cast<std::uint8_t>(AdditiveChecksum16(std::span(written).first(134), 0)));
    const Block readBack = Exchange(Request(0x83, 0x8080, 128));
    EXPECT_TRUE(std::all_of(readBack.begin() + 6, readBack.begin() + 134, [](std::uint8_t b) { return b == 0x5A; }));

    Block damaged = Request(0x82, 0x8000, 128);
    // Flipping the lowest bit puts the checksum off by one, which status 1 reports.
    damaged[134] ^= 1;
    EXPECT_EQ(Exchange(damaged)[2], 1);
    EXPECT_EQ(Exchange(Request(0x82, 0xF3C0, 128))[2], 2); // past the application
}

TEST_F(Loader, AfterTheRebootTheKeyboardReturnsAsANewDeviceWithTheImagesVersionAndKeepsItsFlash)
{
    QTemporaryDir folder;
    const QString stateFile = folder.filePath(QStringLiteral("memory.bin"));
    {
        Keyboard flashed(scheduler, stateFile);
        const auto plug = [&] { return flashed.State().deviceNumber; };
        // The fixture's helpers talk to the member keyboard, so the handshake for this second
        // keyboard is sent by hand.
        for (const auto& value : DownloadMode::Handshake()) {
            std::array<std::uint8_t, 8> report{0x06};
            std::copy(value.begin(), value.end(), report.begin() + 1);
            flashed.SetFeature(plug(), Keyboard::kVendorInterface, report);
        }
        // The header's version text "04.21" after the identification and the value 2.
        Block header = Request(0x82, 0x8000, 128, 0xFF);
        // The literal is split after \x02 because a hex escape would otherwise swallow the
        // following digits; std::end includes the final null, so 15 + 1 + 1 + 5 + 1 = 23 bytes
        // land at offset 0x2B of the data.
        const char text[] = "RZ-5316-PK2741D\0\x02"
                            "04.21";
        std::copy(std::begin(text), std::end(text), header.begin() + 6 + 0x2B);
        header[134] = static_cast<std::uint8_t>(AdditiveChecksum16(std::span(header).first(134), 0));
        ASSERT_TRUE(flashed.SetFeature(plug(), Keyboard::kVendorInterface, header).ok);
        // Kept to show that the reboot brings the keyboard back under a new device number.
        const std::uint32_t before = plug();
        ASSERT_TRUE(flashed.SetFeature(plug(), Keyboard::kVendorInterface, Request(0x84, 0, 0)).ok);

        scheduler.Advance(DownloadMode::kRebootLeaveMs);
        EXPECT_FALSE(flashed.IsPlugged());
        // The second Advance adds kRebootReturnMs on top of the leave delay.
        scheduler.Advance(DownloadMode::kRebootReturnMs);
        EXPECT_TRUE(flashed.IsPlugged());
        EXPECT_NE(plug(), before);
        // The header text 04.21 shows up as version 0x0421.
        EXPECT_EQ(flashed.State().interfaces[Keyboard::kVendorInterface].versionNumber, 0x0421);
        EXPECT_FALSE(flashed.Download().Active());
    }
    // The first keyboard has gone out of scope, so this one sees only what it left in the state
    // file.
    Keyboard again(scheduler, stateFile);
    EXPECT_EQ(again.Download().FlashVersion(), 0x0421);
}

TEST_F(Loader, TheShellSetsTheLoadersKnobs)
{
    bool quit = false;
    EXPECT_EQ(RunShellCommand(keyboard, QStringLiteral("loader-fault bad-readback-at 3"), quit),
              QStringLiteral("bad-readback-at = 3"));
    EXPECT_EQ(RunShellCommand(keyboard, QStringLiteral("loader-fault no-return 1"), quit),
              QStringLiteral("no-return = 1"));
    EXPECT_EQ(keyboard.Download().Faults().differingReadBackAt, 3);
    EXPECT_TRUE(keyboard.Download().Faults().rebootNeverReturns);
    // An unknown fault name gives the usage text.
    EXPECT_TRUE(RunShellCommand(keyboard, QStringLiteral("loader-fault sideways 1"), quit).startsWith("usage"));
    // No handshake was sent in this test, so the status shows download mode off.
    EXPECT_TRUE(RunShellCommand(keyboard, QStringLiteral("loader"), quit).contains("download mode off"));
}

} // namespace
} // namespace j460::sim
