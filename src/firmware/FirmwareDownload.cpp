/*
 * Flashes the application area of the target keyboard through 135-byte feature reports.
 * DownloadFirmware checks that a handshake exists and that the reports are long enough. It then
 * runs up to kRounds rounds of handshake, erase, write and read-back, and then the reboot. Every
 * request goes through ExchangeBlock, which seals the block, sends it, waits for a matching answer
 * and checks it. Every loop first processes events and stops when the program is ending or the
 * target closes. The outcome reaches the user only through progress_.
 */
#include "firmware/FirmwareDownload.h"

#include "device/Clock.h"
#include "device/DeviceHost.h"
#include "device/FirmwareUpdateState.h"
#include "device/HidHelpers.h"
#include "firmware/FirmwareImage.h"
#include "firmware/UpdateProgress.h"
#include "platform/hid/HidController.h"

#include <algorithm>

namespace j460 {

Q_LOGGING_CATEGORY(lcFirmware, "j460.firmware", QtWarningMsg)

namespace {

constexpr int kTransferAttempts = 101;
constexpr std::uint32_t kRetryPauseMs = 1;
constexpr int kRounds = 5;
constexpr int kRebootAttempts = 5;
constexpr std::uint32_t kRebootPauseMs = 10;
constexpr std::uint8_t kRebootMark = 0x32;
// Progress is reported about every 1024 bytes, not after every block.
constexpr int kProgressStep = 1024;
constexpr std::uint16_t kEraseUnitShift = 7; // the loader erases 128-byte blocks

// State texts of the download.
enum StateText : int {
    // These values are passed to progress_.ShowUpdateState as the shown steps of the download.
    kDeviceInitial = 222,
    kDeviceInitialFailed = 223,
    kDataWritten = 224,
    kDataWriteFailed = 225,
    kDataVerification = 226,
    kDataValidationFailed = 227,
    kDeviceReboot = 228,
    kDeviceRestartFailed = 229,
    kUpdateSuccessful = 230,
};

} // namespace

FirmwareDownload::FirmwareDownload(const DeviceEnvironment& environment, TClassDevice& target,
                                   const FirmwareImage& image, const HandshakeValues* handshake,
                                   FirmwareUpdateState& flags, UpdateProgress& progress)
    : environment_(environment), target_(target), image_(image), handshake_(handshake), flags_(flags),
      progress_(progress)
{
}

// The target's device as the controller holds it; the device object only
// hands out a read-only view, because nothing else may bypass the transport.
platform::HidDevice* FirmwareDownload::TargetHid() const
{
    const platform::HidDevice* hid = target_.Hid();
    if (!hid)
        return nullptr;
    // Looks for the controller's own pointer that equals the device's read-only one. A device the
    // controller no longer lists gives null.
    const std::vector<platform::HidDevice*> devices = environment_.hid.Devices();
    const auto found = std::find(devices.begin(), devices.end(), hid);
    return found == devices.end() ? nullptr : *found;
}

bool FirmwareDownload::TargetOpen() const
{
    return IsHidOpen(target_.Hid());
}

void FirmwareDownload::DownloadFirmware()
{
    const platform::HidDevice* hid = target_.Hid();
    // A feature report shorter than a FirmwareBlock could not carry a request.
    if (!handshake_ || !TargetOpen() || hid->FeatureReportByteLength() < static_cast<int>(FirmwareBlock::kSize)) {
        qCWarning(lcFirmware) << "download refused:"
                              << (handshake_ ? "feature reports too short or no device" : "no handshake values");
        progress_.ShowUpdateState(kDeviceInitialFailed);
        return;
    }
    if (!DownloadRounds())
        return;
    progress_.ShowUpdateState(kDeviceReboot);
    progress_.ShowUpdateState(RebootAndWait() ? kUpdateSuccessful : kDeviceRestartFailed);
}

// Up to five rounds of erase, write and verify; the handshake only until it
// succeeded once. True when a round wrote and verified the whole image.
bool FirmwareDownload::DownloadRounds()
{
    // Once a handshake has succeeded, later rounds skip it and go straight to erasing.
    bool entered = false;
    bool ok = false;
    for (int round = 0; round < kRounds; ++round) {
        if (!entered)
            progress_.ShowUpdateState(kDeviceInitial);
        if (entered || EnterDownloadMode() == 0) {
            entered = true;
            progress_.ShowUpdateState(kDataWritten);
            ok = EraseFirmware() && WriteFirmware();
            if (!ok)
                progress_.ShowUpdateState(kDataWriteFailed);
        } else {
            progress_.ShowUpdateState(kDeviceInitialFailed);
            ok = false;
        }
        if (ok) {
            progress_.ShowUpdateState(kDataVerification);
            ok = VerifyFirmware();
            if (!ok)
                progress_.ShowUpdateState(kDataValidationFailed);
        }
        qCDebug(lcFirmware) << "round" << round + 1 << (ok ? "succeeded" : "failed");
        // A failed round is repeated from the erase unless the program is ending or the target has
        // closed.
        if (ok || environment_.host.ProgramEnding() || !TargetOpen())
            break;
    }
    return ok;
}

int FirmwareDownload::EnterDownloadMode()
{
    // The values are written in order only when the first one is accepted. If the first is not
    // written, the query alone decides the result.
    if (TargetOpen() && WriteHandshakeValue(handshake_->front())) {
        for (auto value = handshake_->begin() + 1; value != handshake_->end(); ++value) {
            if (!WriteHandshakeValue(*value))
                return kHandshakeRefused;
        }
    }
    FirmwareBlock query;
    query.SetCommand(FirmwareBlock::kQuery);
    return ExchangeBlock(query);
}

bool FirmwareDownload::WriteHandshakeValue(const HandshakeValue& value)
{
    platform::HidDevice* hid = TargetHid();
    if (!hid)
        return false;
    // The report is the handshake report id followed by the value's bytes.
    std::array<std::uint8_t, std::tuple_size_v<HandshakeValue> + 1> report{};
    report[0] = target_.FirmwareHandshakeReportId();
    std::copy(value.begin(), value.end(), report.begin() + 1);
    return hid->SetFeature(report);
}

int FirmwareDownload::ExchangeBlock(FirmwareBlock& block)
{
    if (!TargetOpen())
        return kNoAnswer;
    if (block.CommandByte() == FirmwareBlock::kReboot)
        block.SetStatus(kRebootMark);
    block.SetReportId(target_.FirmwareBlockReportId());
    // Sealing comes last because the checksum covers the report id and status set just above.
    block.Seal();
    if (!SendBlock(block))
        return kNoAnswer;
    // No answer is read after a reboot request, since the keyboard leaves.
    if (block.CommandByte() == FirmwareBlock::kReboot) {
        // The keyboard that comes back is a new connection, to be served normally.
        flags_.SetFirmwareUpdating(false);
        return 0;
    }
    FirmwareBlock answer;
    if (!ReceiveAnswer(block, answer))
        return kNoAnswer;
    // An answer must carry a valid checksum and repeat the request's address and length.
    if (answer.BlockChecksum() != answer.StoredChecksum() || answer.Address() != block.Address()
        || answer.Length() != block.Length()) {
        qCDebug(lcFirmware) << "answer to" << Qt::hex << block.CommandByte() << "at" << block.Address() << "rejected";
        return kNoAnswer;
    }
    // The read-back is compared only when its range fits both one block's data and the image. For
    // example, address 0x8000 with length 128 is compared with image bytes 0x8000 to 0x807F.
    if (block.CommandByte() == FirmwareBlock::kReadBack && answer.Length() <= FirmwareBlock::kDataBytes
        && std::size_t{answer.Address()} + answer.Length() <= FirmwareImage::kSize) {
        const auto expected = image_.Bytes().subspan(answer.Address(), answer.Length());
        if (!std::equal(expected.begin(), expected.end(), answer.Data().begin()))
            return kReadBackDiffers;
    }
    return answer.Status();
}

// Each attempt first lets pending events run, so an unplug is seen at once.
bool FirmwareDownload::SendBlock(const FirmwareBlock& block)
{
    for (int attempt = 0; attempt < kTransferAttempts; ++attempt) {
        environment_.clock.ProcessEventsFor(0);
        platform::HidDevice* hid = TargetHid();
        if (environment_.host.ProgramEnding() || !IsHidOpen(hid))
            return false;
        if (hid->SetFeature(block.Bytes()))
            return true;
        PumpMessagesFor(environment_.clock, environment_.host, kRetryPauseMs);
    }
    return false;
}

// Reads until the answer carries the request's command; the keyboard leaves
// the complemented command there while its answer is not ready.
bool FirmwareDownload::ReceiveAnswer(const FirmwareBlock& request, FirmwareBlock& answer)
{
    const std::uint8_t command = request.CommandByte();
    for (int attempt = 0; attempt < kTransferAttempts; ++attempt) {
        environment_.clock.ProcessEventsFor(0);
        platform::HidDevice* hid = TargetHid();
        if (environment_.host.ProgramEnding() || !IsHidOpen(hid))
            return false;
        // The buffer is preset with the complemented command, so an unready answer fails the
        // command check. For command 0x82, the preset byte is 0x7D.
        answer.Clear();
        answer.SetReportId(request.ReportId());
        answer.Bytes()[1] = static_cast<std::uint8_t>(~command);
        if (hid->GetFeature(answer.Bytes()) && answer.ReportId() == request.ReportId()
            && answer.CommandByte() == command)
            return true;
        PumpMessagesFor(environment_.clock, environment_.host, kRetryPauseMs);
    }
    return false;
}

int FirmwareDownload::ApplicationBytes() const
{
    // EndAddress is inclusive. An image ending at kApplicationStart + 255 gives 256 bytes.
    return image_.EndAddress() - FirmwareImage::kApplicationStart + 1;
}

bool FirmwareDownload::EraseFirmware()
{
    FirmwareBlock erase;
    erase.SetCommand(FirmwareBlock::kErase);
    erase.SetAddress(FirmwareImage::kApplicationStart);
    erase.SetLength(1);
    // Rounded up, so that an application ending inside a block is erased whole.
    const int blocks = (ApplicationBytes() + (1 << kEraseUnitShift) - 1) >> kEraseUnitShift;
    erase.Data()[0] = static_cast<std::uint8_t>(blocks);
    return ExchangeBlock(erase) == 0;
}

bool FirmwareDownload::WriteFirmware()
{
    return TransferApplication(FirmwareBlock::kWrite);
}

bool FirmwareDownload::VerifyFirmware()
{
    return TransferApplication(FirmwareBlock::kReadBack);
}

// The application area in 128-byte blocks of the command, from 0x8000 up.
bool FirmwareDownload::TransferApplication(FirmwareBlock::Command command)
{
    const int total = ApplicationBytes();
    progress_.SetUpdateProgressRange(0, total, 0);
    int nextMark = kProgressStep;
    int offset = 0;
    while (offset < total) {
        // The last block may be short. 300 bytes are sent as 128, 128 and 44.
        const int length = std::min<int>(FirmwareBlock::kDataBytes, total - offset);
        const auto address = static_cast<std::uint16_t>(FirmwareImage::kApplicationStart + offset);
        FirmwareBlock block;
        block.SetCommand(command);
        block.SetAddress(address);
        block.SetLength(static_cast<std::uint8_t>(length));
        // Both commands carry the image's bytes for that address.
        const auto bytes = image_.Bytes().subspan(address, static_cast<std::size_t>(length));
        std::copy(bytes.begin(), bytes.end(), block.Data().begin());
        // Any result other than 0 ends the transfer, and offset then stays below total.
        if (ExchangeBlock(block) != 0)
            break;
        offset += length;
        // With 128-byte blocks, progress is reported at offsets 1024, 2048 and so on.
        if (offset >= nextMark) {
            progress_.SetUpdateProgress(offset);
            nextMark += kProgressStep;
        }
    }
    // The progress bar is completed even when the transfer failed.
    progress_.CompleteUpdateProgress();
    return offset >= total;
}

bool FirmwareDownload::RebootAndWait()
{
    if (!SendReboot())
        return false;
    // The identity is taken before waiting, so the keyboard that comes back can be told apart from
    // the one that left.
    const QString identity = target_.Hid() ? target_.Hid()->PnpIdentity() : QString();
    const auto sameDevice = [&] { return TargetOpen() && target_.Hid()->PnpIdentity() == identity; };
    const auto ending = [&] { return environment_.host.ProgramEnding(); };
    if (!WaitUntil([&] { return ending() || !sameDevice(); }, kRebootTimeoutMs))
        return false;
    const auto backAsNewDevice = [&] { return TargetOpen() && target_.Hid()->PnpIdentity() != identity; };
    // The wait also ends when the program is ending, so backAsNewDevice is checked once more.
    return WaitUntil([&] { return ending() || backAsNewDevice(); }, kRebootTimeoutMs) && backAsNewDevice();
}

bool FirmwareDownload::SendReboot()
{
    for (int attempt = 0; attempt < kRebootAttempts; ++attempt) {
        PumpMessagesFor(environment_.clock, environment_.host, kRebootPauseMs);
        FirmwareBlock reboot;
        reboot.SetCommand(FirmwareBlock::kReboot);
        // A sent reboot returns 0 and a failed send returns kNoAnswer, so any result that is not
        // negative means the reboot went out.
        if (ExchangeBlock(reboot) >= 0)
            return true;
        if (environment_.host.ProgramEnding() || !TargetOpen())
            return false;
    }
    return false;
}

// Processes events, sleeping until the next one, until done or the time is up.
bool FirmwareDownload::WaitUntil(const std::function<bool()>& done, std::uint32_t timeoutMs)
{
    const std::uint32_t start = environment_.clock.Now();
    // The unsigned subtraction keeps elapsed correct even if Now() wraps around.
    for (std::uint32_t elapsed = 0; !done(); elapsed = environment_.clock.Now() - start) {
        if (elapsed >= timeoutMs)
            return false;
        // Events are processed for at most the remaining time, so the loop checks done again after
        // each event.
        environment_.clock.ProcessEventsFor(timeoutMs - elapsed);
    }
    return true;
}

} // namespace j460
