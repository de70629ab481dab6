/*
 * Drives FirmwareDownload against the emulated keyboard held by UpdateRig, then checks the state
 * text ids the RecordingWindow recorded, the report 5 blocks the keyboard saw, and the flash and
 * version it ends with. Most tests build the download through StartDownload, which sets the update
 * flags first, as a run does. Some tests run the whole DownloadFirmware. Others call
 * EnterDownloadMode, EraseFirmware, WriteFirmware, ExchangeBlock or RebootAndWait in that order,
 * and inject keyboard faults through sim::DownloadFaults just before the step they target. The
 * last test swaps in a HID controller whose feature reports are too short for a block.
 */
#include "UpdateRig.h"

#include "firmware/FirmwareDownload.h"
#include "firmware/FirmwareImage.h"
#include "firmware/TestFirmware.h"
#include "sim/Descriptors.h"
#include "support/Checksum.h"

#include <gtest/gtest.h>

namespace j460::test {
namespace {

// State text ids as the window records them through ShowUpdateState; the tests compare whole
// sequences of them.
constexpr int kDeviceInitial = 222;
constexpr int kDeviceInitialFailed = 223;
constexpr int kDataWritten = 224;
constexpr int kDataWriteFailed = 225;
constexpr int kDataVerification = 226;
constexpr int kDataValidationFailed = 227;
constexpr int kDeviceReboot = 228;
constexpr int kDeviceRestartFailed = 229;
constexpr int kUpdateSuccessful = 230;

// Command bytes found at index 1 of a report 5 block, as UpdateRig::BlocksSent filters them.
constexpr std::uint8_t kErase = 0x81;
constexpr std::uint8_t kWrite = 0x82;
constexpr std::uint8_t kReadBack = 0x83;

// Reads the 16-bit target address kept little-endian in bytes 3 and 4 of a block: bytes 0x80 and
// 0xD5 give 0xD580. The casts to uint8_t stop a negative char from sign-extending into the high
// bits.
std::uint16_t BlockAddress(const QByteArray& block)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(block[3]) | static_cast<std::uint8_t>(block[4]) << 8);
}

// The test image loaded, and the shipped handshake values.
struct DownloadInput
{
    // The image is loaded from the in-memory test data under the test firmware name. A missing or
    // unparsable handshake file leaves default-constructed values instead of failing the fixture.
    DownloadInput()
    {
        image.LoadFirmwareImage(QString::fromLatin1(kTestFirmwareName), QStringList(), data);
        handshake = ReadHandshakeValues(QStringLiteral(J460_HANDSHAKE_FILE)).value_or(HandshakeValues{});
    }
    const std::vector<std::uint8_t> data = MakeTestFirmwareData();
    FirmwareImage image;
    HandshakeValues handshake{};
};

// The download as the update run starts it: the target set, the transport refusing it.
FirmwareDownload StartDownload(UpdateRig& rig, const DownloadInput& input)
{
    // rig.flags is the host's own updateState, so these settings are what the emulated host sees
    // while the download runs.
    rig.flags.SetFirmwareTarget(&rig.Device());
    rig.flags.SetFirmwareUpdating(true);
    // The download keeps a pointer to input.handshake, so input has to outlive the returned
    // object.
    return {rig.Environment(), rig.Device(), input.image, &input.handshake, rig.flags, rig.window};
}

// The download itself, on the test image, against the emulated keyboard.
class Download : public testing::Test
{
protected:
    // Every test needs the emulated keyboard connected before a download is made.
    void SetUp() override { ASSERT_TRUE(rig.Device().IsOpen()); }

    FirmwareDownload MakeDownload() { return StartDownload(rig, input); }
    sim::Keyboard& keyboard() { return rig.keyboardRig.keyboard; }

    UpdateRig rig;
    DownloadInput input;
    // Aliases into input, so a test that edits handshake changes what the next MakeDownload sends.
    const std::vector<std::uint8_t>& data = input.data;
    HandshakeValues& handshake = input.handshake;
};

TEST_F(Download, TheTestImageGoesOverInBlocksOf128AndTheKeyboardComesBackWithItsVersion)
{
    MakeDownload().DownloadFirmware();

    EXPECT_EQ(rig.window.states,
              (std::vector<int>{kDeviceInitial, kDataWritten, kDataVerification, kDeviceReboot, kUpdateSuccessful}));
    // A single erase block covers the whole application. Its byte 6 holds the block count: 172
    // blocks of 128 bytes is 0x5600 bytes, from 0x8000 to 0xD5FF.
    const auto erases = rig.BlocksSent(kErase);
    ASSERT_EQ(erases.size(), 1u);
    EXPECT_EQ(static_cast<std::uint8_t>(erases[0][6]), 172);
    for (std::uint8_t command : {kWrite, kReadBack}) {
        const auto blocks = rig.BlocksSent(command);
        ASSERT_EQ(blocks.size(), 172u);
        EXPECT_EQ(BlockAddress(blocks.front()), 0x8000);
        // The last block starts at 0x8000 + 171 × 128 = 0xD580.
        EXPECT_EQ(BlockAddress(blocks.back()), 0xD580);
        // Byte 5 is the block length. Every block, the last one included, is full, because 0x5600
        // divides evenly by 128.
        EXPECT_TRUE(std::ranges::all_of(blocks, [](const QByteArray& block) { return block[5] == char(128); }));
    }
    // The emulated flash begins at address 0x8000 of the image data, so only the application area
    // is compared.
    EXPECT_TRUE(std::equal(data.begin() + 0x8000, data.end(), keyboard().Download().Flash().begin()));
    EXPECT_EQ(keyboard().Version(), 0x0303);
    EXPECT_TRUE(rig.Device().IsOpen());
    EXPECT_EQ(rig.Device().FirmwareVersion(), 0x0303);
    // The reboot cleared the flag, so that the keyboard coming back was served.
    EXPECT_FALSE(rig.keyboardRig.host.updateState.FirmwareUpdating());
    EXPECT_EQ(rig.window.progressMaximum, 0x5600);
    // The test expects one progress step per whole kilobyte, twice over. 0x5600 / 1024 is 21 by
    // integer division, which gives 42 steps, along with two completions.
    EXPECT_EQ(rig.window.progress.size(), 2u * (0x5600 / 1024));
    EXPECT_EQ(rig.window.completions, 2);
}

TEST_F(Download, TheNineHandshakeValuesGoFirstInTheirOrder)
{
    // EnterDownloadMode returns 0 when the keyboard accepts the handshake.
    ASSERT_EQ(MakeDownload().EnterDownloadMode(), 0);
    const auto reports = rig.keyboardRig.Seen(sim::SeenTransfer::Kind::SetFeature, 0x06);
    ASSERT_EQ(reports.size(), handshake.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        // Each expected report is the report id 0x06 followed by the seven bytes of one value.
        const QByteArray expected = QByteArray(1, 0x06)
            + QByteArray(reinterpret_cast<const char*>(handshake[i].data()), 7);
        EXPECT_EQ(reports[i].bytes, expected) << i;
    }
}

TEST_F(Download, WrongHandshakeValuesLeaveTheKeyboardAloneAndFailTheDevice)
{
    // Flips the low bit of the last byte of the ninth value. The test then expects five initial
    // attempts that each fail, no erase, and a keyboard still on 0x0302.
    handshake[8][6] ^= 1;
    MakeDownload().DownloadFirmware();
    std::vector<int> expected;
    for (int round = 0; round < 5; ++round)
        expected.insert(expected.end(), {kDeviceInitial, kDeviceInitialFailed});
    EXPECT_EQ(rig.window.states, expected);
    EXPECT_TRUE(rig.BlocksSent(kErase).empty());
    EXPECT_EQ(keyboard().Version(), 0x0302);
}

TEST_F(Download, AnAnswerNotReadyYetIsReadAgainAfter1Ms)
{
    FirmwareDownload download = MakeDownload();
    ASSERT_EQ(download.EnterDownloadMode(), 0);
    // The fault is set after the handshake, so only the query's answer is held back: three busy
    // answers, then a ready one.
    keyboard().Download().SetFaults({.busyPolls = 3});
    keyboard().ClearSeenTransfers();
    const std::uint32_t start = rig.keyboardRig.clock.Now();

    FirmwareBlock query;
    query.SetCommand(FirmwareBlock::kQuery);
    EXPECT_EQ(download.ExchangeBlock(query), 0);
    // Four GetFeature reads of report 5 are expected: three busy ones plus the ready one. At least
    // 1 ms of emulated clock must pass for each busy read.
    EXPECT_EQ(rig.keyboardRig.Seen(sim::SeenTransfer::Kind::GetFeature, 0x05).size(), 4u);
    EXPECT_GE(rig.keyboardRig.clock.Now() - start, 3u);
}

TEST_F(Download, AReadBackByteThatDiffersGivesThree)
{
    FirmwareDownload download = MakeDownload();
    ASSERT_EQ(download.EnterDownloadMode(), 0);
    ASSERT_TRUE(download.EraseFirmware());
    ASSERT_TRUE(download.WriteFirmware());
    // The next read-back answer differs and the one after it matches. The same block therefore
    // gives kReadBackDiffers once and then 0.
    keyboard().Download().SetFaults({.differingReadBackAt = 1});
    FirmwareBlock readBack;
    readBack.SetCommand(FirmwareBlock::kReadBack);
    readBack.SetAddress(0x8000);
    readBack.SetLength(128);
    EXPECT_EQ(download.ExchangeBlock(readBack), FirmwareDownload::kReadBackDiffers);
    EXPECT_EQ(download.ExchangeBlock(readBack), 0);
}

TEST_F(Download, AnApplicationEndingInsideABlockIsErasedWhole)
{
    std::vector<std::uint8_t> shorter = data;
    // With the end address at 0x8004 set to 0xD5BF, the last block holds 0xD5BF − 0xD580 + 1 = 64
    // bytes.
    WriteLe16(&shorter[0x8004], 0xD5BF); // 64 bytes into the last block
    FirmwareImage image;
    ASSERT_TRUE(image.LoadFirmwareImage(QString::fromLatin1(kTestFirmwareName), QStringList(), shorter));
    rig.flags.SetFirmwareTarget(&rig.Device());
    rig.flags.SetFirmwareUpdating(true);
    FirmwareDownload download(rig.Environment(), rig.Device(), image, &handshake, rig.flags, rig.window);
    ASSERT_EQ(download.EnterDownloadMode(), 0);
    ASSERT_TRUE(download.EraseFirmware());
    ASSERT_TRUE(download.WriteFirmware());
    // The erase still counts 172 blocks: (0xD5BF − 0x8000 + 1) / 128 = 171.5, rounded up, so the
    // partial last block is erased too.
    EXPECT_EQ(static_cast<std::uint8_t>(rig.BlocksSent(kErase).front()[6]), 172);
    const QByteArray last = rig.BlocksSent(kWrite).back();
    EXPECT_EQ(BlockAddress(last), 0xD580);
    EXPECT_EQ(last[5], 64);
}

// One fault injected into a fresh rig, plus the full sequence of state texts that fault is
// expected to produce.
struct FaultCase
{
    const char* name;
    sim::DownloadFaults faults;
    std::vector<int> states;
};

// Answers count from the handshake's query: 1 query, 2 erase, 3 the first write.
const FaultCase kFaultCases[] = {
    {"bad checksum of a write answer: the next round starts with the erase",
     {.badChecksumAt = 5},
     {kDeviceInitial, kDataWritten, kDataWriteFailed, kDataWritten, kDataVerification, kDeviceReboot,
      kUpdateSuccessful}},
    {"status 1 of the erase",
     {.failedStatusAt = 2},
     {kDeviceInitial, kDataWritten, kDataWriteFailed, kDataWritten, kDataVerification, kDeviceReboot,
      kUpdateSuccessful}},
    {"one read-back byte differs",
     {.differingReadBackAt = 40},
     {kDeviceInitial, kDataWritten, kDataVerification, kDataValidationFailed, kDataWritten, kDataVerification,
      kDeviceReboot, kUpdateSuccessful}},
    {"unplugged in the middle of the write", {.unplugAtWrite = 50}, {kDeviceInitial, kDataWritten, kDataWriteFailed}},
    {"answers never ready",
     {.busyPolls = 1000},
     {kDeviceInitial, kDeviceInitialFailed, kDeviceInitial, kDeviceInitialFailed, kDeviceInitial, kDeviceInitialFailed,
      kDeviceInitial, kDeviceInitialFailed, kDeviceInitial, kDeviceInitialFailed}},
};

// All cases share the input, but each case gets its own rig, so faults and recordings from one
// case never reach the next.
TEST(DownloadFaults, FaultsOfTheKeyboardEndInTheirStateTexts)
{
    const DownloadInput input;
    for (const FaultCase& fault : kFaultCases) {
        UpdateRig rig;
        ASSERT_TRUE(rig.Device().IsOpen());
        rig.keyboardRig.keyboard.Download().SetFaults(fault.faults);
        StartDownload(rig, input).DownloadFirmware();
        EXPECT_EQ(rig.window.states, fault.states) << fault.name;
    }
}

TEST_F(Download, ARetriedRoundBeginsWithTheEraseAndSkipsTheHandshake)
{
    // Answer 5 belongs to the third write, so its bad checksum ends the first round after three
    // writes.
    keyboard().Download().SetFaults({.badChecksumAt = 5});
    MakeDownload().DownloadFirmware();
    const std::vector<std::uint8_t> commands = rig.CommandsSent();
    ASSERT_GE(commands.size(), 5u);
    // query, erase, write, write, write (rejected), erase, write from 0x8000 ...
    EXPECT_EQ(std::vector<std::uint8_t>(commands.begin(), commands.begin() + 7),
              (std::vector<std::uint8_t>{0x80, kErase, kWrite, kWrite, kWrite, kErase, kWrite}));
    // The fourth write block is the first of the second round, and it starts again at 0x8000.
    EXPECT_EQ(BlockAddress(rig.BlocksSent(kWrite)[3]), 0x8000);
    // Nine handshake reports over the whole run mean the handshake went out only once across both
    // rounds.
    EXPECT_EQ(rig.keyboardRig.Seen(sim::SeenTransfer::Kind::SetFeature, 0x06).size(), 9u);
}

TEST_F(Download, AKeyboardThatNeverComesBackFailsAfter60Seconds)
{
    keyboard().Download().SetFaults({.rebootNeverReturns = true});
    FirmwareDownload download = MakeDownload();
    ASSERT_EQ(download.EnterDownloadMode(), 0);
    const std::uint32_t start = rig.keyboardRig.clock.Now();
    // RebootAndWait returns false once the wait runs out. The test allows up to one second past
    // kRebootTimeoutMs and expects the device closed afterwards.
    EXPECT_FALSE(download.RebootAndWait());
    const std::uint32_t waited = rig.keyboardRig.clock.Now() - start;
    EXPECT_GE(waited, FirmwareDownload::kRebootTimeoutMs);
    EXPECT_LE(waited, FirmwareDownload::kRebootTimeoutMs + 1000);
    EXPECT_FALSE(rig.Device().IsOpen());
}

TEST_F(Download, AKeyboardThatNeverComesBackShowsTheRestartFailure)
{
    keyboard().Download().SetFaults({.rebootNeverReturns = true});
    MakeDownload().DownloadFirmware();
    EXPECT_EQ(rig.window.states,
              (std::vector<int>{kDeviceInitial, kDataWritten, kDataVerification, kDeviceReboot, kDeviceRestartFailed}));
}

TEST_F(Download, TheProgramEndingStopsTheRounds)
{
    keyboard().Download().SetFaults({.busyPolls = 1000});
    // After 20 ms on the emulated clock, the host reports the program ending. The first round is
    // still polling busy answers at that point, so no second round starts.
    rig.keyboardRig.clock.After(20, [this] { rig.keyboardRig.host.ending = true; });
    MakeDownload().DownloadFirmware();
    EXPECT_EQ(rig.window.states, (std::vector<int>{kDeviceInitial, kDeviceInitialFailed}));
}

// A keyboard whose feature reports are one byte short of a firmware block.
class ShortFeatureDevice final : public platform::HidDevice
{
public:
    ShortFeatureDevice(platform::CollectionCaps caps, int& transfers)
        : HidDevice({sim::Keyboard::kVendorId, sim::Keyboard::kProductId, 0x0302, QStringLiteral("short"),
                     QStringLiteral("/sys/devices/short#7")},
                    std::move(caps)),
          transfers_(transfers)
    {
    }

protected:
    // Every transfer is counted and fails, so any transfer the download attempts shows up in the
    // count.
    platform::TransferOutcome DoWrite(std::span<const std::uint8_t>) override { return Count(); }
    platform::TransferOutcome DoGetFeature(std::span<std::uint8_t>) override { return Count(); }
    platform::TransferOutcome DoSetFeature(std::span<const std::uint8_t>) override { return Count(); }

private:
    platform::TransferOutcome Count()
    {
        ++transfers_;
        return platform::TransferOutcome::Failed(QStringLiteral("short device"));
    }
    int& transfers_;
};

class ShortFeatureController final : public platform::HidController
{
public:
    explicit ShortFeatureController(int& transfers) : transfers_(transfers) {}
    void Enumerate() override
    {
        const QByteArray descriptor = sim::VendorInterfaceDescriptor();
        platform::CollectionCaps caps = platform::ParseReportDescriptor(
                                            {reinterpret_cast<const std::uint8_t*>(descriptor.constData()),
                                             static_cast<std::size_t>(descriptor.size())})
                                            .front();
        // Parses the emulator's vendor interface descriptor, then cuts the feature report length
        // to 134 bytes. The length is the only capability changed from the emulated keyboard's.
        caps.reportByteLength[static_cast<int>(platform::ReportType::Feature)] = 134;
        AddDevice(std::make_unique<ShortFeatureDevice>(caps, transfers_));
    }

protected:
    // Opening succeeds without touching the device, so the model comes up connected.
    bool OpenDevice(platform::HidDevice&) override { return true; }
    void CloseDevice(platform::HidDevice&) override {}

private:
    int& transfers_;
};

TEST(DownloadRefusal, FeatureReportsOf134BytesAreRefusedBeforeAnyReport)
{
    int transfers = 0;
    ShortFeatureController controller(transfers);
    controller.Enumerate();
    TestClock clock;
    FakeHost host;
    // The model is built directly on the host, controller and clock, with no emulator behind it.
    TClassDevice5316 keyboard({host, controller, clock});
    keyboard.UseBuildFirmware(std::nullopt);
    ASSERT_EQ(keyboard.RefreshConnection(), 1);
    // A real keyboard is offered no image when the build has none, and told nothing.
    EXPECT_TRUE(keyboard.FirmwareFileName().isEmpty());
    EXPECT_TRUE(keyboard.BuiltinImage().empty());
    EXPECT_FALSE(host.calls.join(u' ').contains(QStringLiteral("define Error")));

    const DownloadInput input;
    FirmwareUpdateState& flags = host.updateState;
    RecordingWindow window;
    // Reset so that only transfers made by the download are counted, not those made while
    // connecting.
    transfers = 0;
    FirmwareDownload({host, controller, clock}, keyboard, input.image, &input.handshake, flags, window)
        .DownloadFirmware();
    // Only the failed initial state is shown, without the initial state before it, and the count
    // stays at zero.
    EXPECT_EQ(window.states, std::vector<int>{kDeviceInitialFailed});
    EXPECT_EQ(transfers, 0);
}

} // namespace
} // namespace j460::test
