/*
 * Tests of the device object's transport to the simulated keyboard. Each test gets a fresh
 * KeyboardRig, whose test clock jumps through waits, so the 5000 ms time-outs here cost no real
 * time. SetUp opens the device and forgets the transfers it took. A test then injects faults with
 * SetFaults where it needs them, calls SendCommand, ReadFeature, WriteFeature, ReadBlock,
 * WriteBlock or SendBlock, and checks the result against what the keyboard saw. Those transfers
 * are filtered through rig.Seen by kind and by first byte, the report id.
 */
#include "KeyboardRig.h"

#include "support/Checksum.h"

#include <gtest/gtest.h>

#include <vector>

namespace j460::test {
namespace {

using Kind = sim::SeenTransfer::Kind;
using Region = sim::KeyboardMemory::Region;

class Transport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.table.OnDeviceChange();
        ASSERT_TRUE(rig.Device().IsOpen());
        // Clearing after the open keeps the open's own traffic out of every count and emptiness
        // check the tests make.
        rig.keyboard.ClearSeenTransfers();
    }

    TClassDevice& device() { return rig.Device(); }

    KeyboardRig rig;
};

TEST_F(Transport, PayloadOf251IsSentAndOf252RefusedWithoutWrite)
{
    const std::vector<std::uint8_t> payload(252, 0x5A);
    // 252 bytes is refused before anything is written; the next line checks that the keyboard saw
    // no transfer at all.
    EXPECT_FALSE(device().SendCommand(0x21, 0, payload));
    EXPECT_TRUE(rig.keyboard.SeenTransfers().empty());

    ASSERT_TRUE(device().SendCommand(0x21, 0x1234, std::span(payload).first(251)));
    const auto writes = rig.Seen(Kind::Output, 8);
    ASSERT_EQ(writes.size(), 1u);
    const QByteArray& report = writes[0].bytes;
    ASSERT_EQ(report.size(), 64); // only the output report's length reaches the keyboard
    // Header traced: report id 08, command 21, 0x1234 little-endian as 34 12, length 251 as fb; 5
    // header bytes plus 59 payload bytes fill the 64-byte report.
    EXPECT_EQ(report.left(5), QByteArray::fromHex("08213412fb"));
    EXPECT_EQ(report.mid(5), QByteArray(59, 0x5A));
    EXPECT_FALSE(device().Busy());
}

TEST_F(Transport, AnswerIsRecognisedByItsCommandCode)
{
    EXPECT_TRUE(device().SendCommand(0x01, 0));
    EXPECT_EQ(device().ResponseCommand(), 0x01);
}

TEST_F(Transport, AnswerWithAnotherCodeTimesOutAfter5000Ms)
{
    rig.keyboard.SetFaults({.wrongAnswerCodes = 1});
    const std::uint32_t start = rig.clock.Now();
    EXPECT_FALSE(device().SendCommand(0x21, 0));
    const std::uint32_t waited = rig.clock.Now() - start;
    EXPECT_GE(waited, 5000u);
    // The window is 5000 to 5002 ms because the inter-transfer gap may be counted before the wait
    // starts.
    EXPECT_LE(waited, 5000u + 2u); // the 2 ms gap before the write may come first
    EXPECT_FALSE(device().Busy());
}

// The waits keep their length; the user hears once, two seconds into a
// wait, that the keyboard is silent, and again only after it answered.
TEST_F(Transport, ASilentKeyboardIsToldOnceTwoSecondsIntoAWaitUntilItAnswers)
{
    const auto told = [this] { return rig.host.calls.count(QStringLiteral("KeyboardNotAnswering")); };
    const std::uint8_t request[4] = {0, 0, 17, 0};
    rig.keyboard.SetFaults({.acknowledgeZeroPolls = -1});
    // The keyboard never acknowledges, so all 7 polls fail; that wait stays short of two seconds,
    // so no notice is given.
    EXPECT_FALSE(device().SendBlock(0x40, request, 4, 7));
    EXPECT_EQ(told(), 0) << "a short wait";

    // Two dropped answers make two 5000 ms waits, at least 10000 ms in all, yet the user is told
    // only once across both.
    rig.keyboard.SetFaults({.droppedAnswers = 2});
    const std::uint32_t start = rig.clock.Now();
    EXPECT_FALSE(device().SendCommand(0x21, 0));
    EXPECT_FALSE(device().SendCommand(0x21, 0));
    EXPECT_GE(rig.clock.Now() - start, 10000u);
    EXPECT_EQ(told(), 1);

    // This answered command re-arms the notice, so the following 5000-try silent SendBlock, long
    // enough to pass two seconds, tells the user a second time.
    EXPECT_TRUE(device().SendCommand(0x21, 0));
    rig.keyboard.SetFaults({.acknowledgeZeroPolls = -1});
    EXPECT_FALSE(device().SendBlock(0x40, request, 4, 5000));
    EXPECT_EQ(told(), 2);
}

TEST_F(Transport, LateAnswerIsTakenButEndsNoWait)
{
    // With a 6000 ms delay the 5000 ms wait fails first. Advancing 1000 ms more reaches the
    // answer, which is then recorded as code 0x23 though no wait is running.
    rig.keyboard.SetFaults({.answerDelayMs = 6000});
    EXPECT_FALSE(device().SendCommand(0x23, 0));
    EXPECT_EQ(device().ResponseCommand(), -1);
    rig.clock.Advance(1000);
    EXPECT_EQ(device().ResponseCommand(), 0x23);
}

TEST_F(Transport, UnplugDuringTheWaitEndsItAtOnce)
{
    rig.keyboard.SetFaults({.droppedAnswers = 1});
    // The unplug falls due 10 ms into the wait; the bound of 20 ms shows the wait did not run on
    // to its time-out.
    rig.clock.After(10, [this] { rig.keyboard.Unplug(); });
    const std::uint32_t start = rig.clock.Now();
    EXPECT_FALSE(device().SendCommand(0x01, 0));
    EXPECT_LT(rig.clock.Now() - start, 20u);
    EXPECT_FALSE(device().Busy());
}

TEST_F(Transport, TwoMillisecondsPassBetweenTransfers)
{
    std::uint8_t settings[17];
    ASSERT_TRUE(device().ReadFeature(0x14, settings, sizeof settings));
    const std::uint32_t firstEnd = device().LastTransferTick();
    ASSERT_TRUE(device().ReadFeature(0x14, settings, sizeof settings));
    // LastTransferTick marks the end of the first read, so at least 2 ms lie between it and the
    // end of the second.
    EXPECT_GE(rig.clock.Now() - firstEnd, 2u);
}

TEST_F(Transport, FeatureReadCopiesTheDataAfterTheReportId)
{
    std::uint8_t settings[17];
    ASSERT_TRUE(device().ReadFeature(0x14, settings, sizeof settings));
    const auto expected = rig.keyboard.Memory().SettingsRegion();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), settings));
}

TEST_F(Transport, ReplyWithAnotherReportIdFailsAndCopiesNothing)
{
    rig.keyboard.SetFaults({.wrongReportIdReplies = 1});
    std::vector<std::uint8_t> buffer(17, 0xAA);
    EXPECT_FALSE(device().ReadFeature(0x14, buffer.data(), 17));
    // The buffer still holding 0xAA everywhere proves that a reply with the wrong report id copies
    // nothing.
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(17, 0xAA));
}

TEST_F(Transport, FeatureTransfersOfNothingAreRefused)
{
    std::uint8_t byte = 0;
    EXPECT_FALSE(device().ReadFeature(0x14, &byte, 0));
    EXPECT_FALSE(device().WriteFeature(0x44, nullptr, 4));
    EXPECT_TRUE(rig.keyboard.SeenTransfers().empty());
}

TEST_F(Transport, FeatureReadLongerThanTheFixedBufferWorks)
{
    std::vector<std::uint8_t> colours(1025, 0xAA);
    EXPECT_TRUE(device().ReadFeature(0x42, colours.data(), 1025));
    const auto reads = rig.Seen(Kind::GetFeature, 0x42);
    ASSERT_EQ(reads.size(), 1u);
    // 1026 bytes: one report id byte followed by the 1025 requested.
    EXPECT_EQ(reads[0].bytes.size(), 1026);
}

TEST_F(Transport, ReadBlockOf17BytesIsOneShortRequest)
{
    std::uint8_t settings[17];
    ASSERT_TRUE(device().ReadBlock(0, settings, sizeof settings));
    const auto requests = rig.Seen(Kind::SetFeature, 0x40);
    ASSERT_EQ(requests.size(), 1u);
    // Request traced: id 40, address 0 as 0000, length 17 as 1100, both 16-bit little-endian.
    EXPECT_EQ(requests[0].bytes, QByteArray::fromHex("4000001100"));
    const auto reads = rig.Seen(Kind::GetFeature, 0x44);
    ASSERT_EQ(reads.size(), 1u);
    // 261 = 1 id byte + 4 header bytes + 256 data bytes; the write tests below show those 4 header
    // bytes at offsets 1 to 4.
    EXPECT_EQ(reads[0].bytes.size(), 261);
    const auto expected = rig.keyboard.Memory().SettingsRegion();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), settings));
}

TEST_F(Transport, ReadBlockOf7168BytesIsSevenLongRequests)
{
    rig.keyboard.ChangeSetting(3, 4); // some life in the memory
    std::vector<std::uint8_t> blocks(7168);
    ASSERT_TRUE(device().ReadBlock(0x300, blocks.data(), 7168));

    const auto requests = rig.Seen(Kind::SetFeature, 0x40);
    // 7168 bytes at 1024 per request gives 7 requests, each at address 0x300 + i × 1024.
    ASSERT_EQ(requests.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        // Skipping the report id leaves the address at offset 0 of header and the length at offset
        // 2.
        const auto* header = reinterpret_cast<const std::uint8_t*>(
                                 requests[static_cast<std::size_t>(i)].bytes.constData())
            + 1;
        EXPECT_EQ(ReadLe16(header), 0x300 + i * 1024);
        EXPECT_EQ(ReadLe16(header + 2), 1024);
    }
    const auto reads = rig.Seen(Kind::GetFeature, 0x42);
    ASSERT_EQ(reads.size(), 7u);
    // 1029 = 1 id byte + 4 header bytes + 1024 data bytes.
    EXPECT_EQ(reads[0].bytes.size(), 1029);
    std::vector<std::uint8_t> expected(7168);
    rig.keyboard.Memory().Read(0x300, expected);
    EXPECT_EQ(blocks, expected);
}

TEST_F(Transport, WriteBlockOf300BytesIsOneLongReportPaddedWithZeros)
{
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i + 1);
    ASSERT_TRUE(device().WriteBlock(0x100, 300, data.data()));

    const auto writes = rig.Seen(Kind::SetFeature, 0x42);
    ASSERT_EQ(writes.size(), 1u);
    const QByteArray& report = writes[0].bytes;
    ASSERT_EQ(report.size(), 1029);
    // Address 0x100 as 00 01 and length 300 as 2c 01; the data starts at offset 5, so zero padding
    // starts at 5 + 300 = 305.
    EXPECT_EQ(report.mid(1, 4), QByteArray::fromHex("00012c01"));
    EXPECT_EQ(report.mid(5, 300), QByteArray(reinterpret_cast<const char*>(data.data()), 300));
    EXPECT_EQ(report.mid(305), QByteArray(1029 - 305, '\0'));
    std::vector<std::uint8_t> stored(300);
    rig.keyboard.Memory().Read(0x100, stored);
    EXPECT_EQ(stored, data);
}

TEST_F(Transport, WriteBlockOfUpTo256BytesUsesTheShortReport)
{
    const std::vector<std::uint8_t> data(256, 7);
    ASSERT_TRUE(device().WriteBlock(0x300, 256, data.data()));
    // 256 bytes is the most the 261-byte report 0x44 holds, so no long 0x42 report is used.
    ASSERT_EQ(rig.Seen(Kind::SetFeature, 0x44).size(), 1u);
    EXPECT_EQ(rig.Seen(Kind::SetFeature, 0x44)[0].bytes.size(), 261);
}

struct AcknowledgeCase
{
    // Not-done answers before the keyboard reports done; -1 means it never does.
    int zeroPolls;
    unsigned tries;
    bool succeeds;
    // The number of acknowledgement polls (GetFeature 0x16) the keyboard should have seen.
    std::size_t polls;
};

class Acknowledge : public Transport, public ::testing::WithParamInterface<AcknowledgeCase>
{};

TEST_P(Acknowledge, PollsAtMostTheAllowedTimes)
{
    const AcknowledgeCase& c = GetParam();
    rig.keyboard.SetFaults({.acknowledgeZeroPolls = c.zeroPolls});
    const std::uint8_t request[4] = {0, 0, 17, 0};
    EXPECT_EQ(device().SendBlock(0x40, request, 4, c.tries), c.succeeds);
    EXPECT_EQ(rig.Seen(Kind::GetFeature, 0x16).size(), c.polls);
}

// With 3 not-done answers, done comes at the 4th poll: 4 tries succeed, 3 fail one short. With 0,
// the first poll succeeds, so 500 tries still mean one poll.
INSTANTIATE_TEST_SUITE_P(Transport, Acknowledge,
                         ::testing::Values(AcknowledgeCase{-1, 7, false, 7}, // never done: exactly 7 polls
                                           AcknowledgeCase{-1, 0, false, 1}, // 0 tries count as 1
                                           AcknowledgeCase{3, 4, true, 4},   // done at the 4th poll
                                           AcknowledgeCase{3, 3, false, 3},  // one poll short
                                           AcknowledgeCase{0, 500, true, 1}));

TEST_F(Transport, UnplugInTheMiddleOfABlockReadFailsCleanly)
{
    // The keyboard unplugs at its fifth transfer, partway through the seven request-and-read pairs
    // of a 7168-byte read.
    rig.keyboard.SetFaults({.unplugAtTransfer = 5});
    std::vector<std::uint8_t> blocks(7168, 0xEE);
    EXPECT_FALSE(device().ReadBlock(0x300, blocks.data(), 7168));
    // Only after the queued unplug event runs does the device report closed and drop its HID
    // handle.
    rig.Settle();
    EXPECT_FALSE(device().IsOpen());
    EXPECT_EQ(device().Hid(), nullptr);

    rig.keyboard.Plug();
    rig.Settle();
    EXPECT_TRUE(device().IsOpen());
    EXPECT_TRUE(device().ReadBlock(0x300, blocks.data(), 7168));
}

TEST_F(Transport, TransfersToTheDeviceBeingFlashedAreRefused)
{
    // Flashing this very device blocks commands and feature transfers alike, with nothing reaching
    // the keyboard.
    rig.host.updateState.SetFirmwareTarget(&device());
    rig.host.updateState.SetFirmwareUpdating(true);
    std::uint8_t byte = 0;
    EXPECT_FALSE(device().SendCommand(0x01, 0));
    EXPECT_FALSE(device().ReadFeature(0x16, &byte, 1));
    EXPECT_FALSE(device().WriteFeature(0x44, &byte, 1));
    EXPECT_TRUE(rig.keyboard.SeenTransfers().empty());

    // With the firmware target on no device, the updating flag alone no longer blocks this device.
    rig.host.updateState.SetFirmwareTarget(nullptr); // another device is being flashed
    EXPECT_TRUE(device().SendCommand(0x01, 0));
}

TEST_F(Transport, InputReportsOfOtherDevicesAreDropped)
{
    const platform::HidDevice* other = nullptr;
    for (const platform::HidDevice* hid : rig.controller.Devices()) {
        if (hid != device().Hid())
            other = hid;
    }
    ASSERT_NE(other, nullptr);
    const QByteArray report(63, 0x11);
    // Bytes 0x11 arrive from another HID device; if they were taken, 0x11 would show as this
    // device's answer code.
    rig.table.OnDeviceData(other, 8, report);
    EXPECT_NE(device().ResponseCommand(), 0x11);
}

TEST_F(Transport, ProgramEndingEndsTheWait)
{
    rig.keyboard.SetFaults({.droppedAnswers = 1});
    // The ending flag, set 5 ms in, stops the wait instead of letting it run to its 5000 ms
    // time-out.
    rig.clock.After(5, [this] { rig.host.ending = true; });
    EXPECT_FALSE(device().SendCommand(0x01, 0));
    EXPECT_LT(rig.clock.Now() - device().LastTransferTick(), 10u);
}

} // namespace
} // namespace j460::test
