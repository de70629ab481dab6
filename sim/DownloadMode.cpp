/*
 * Emulates the keyboard's loader. A handshake state machine turns download mode on. Each written
 * block is checked and run against an in-memory copy of the application flash, and the result is
 * stored as the one answer that reads return. A reboot command schedules the keyboard's unplug and
 * its return with the flashed version. Each write or erase saves the whole flash to its file, and
 * the constructor loads it back, so an image can outlast a restart of the emulator. Fault
 * countdowns from DownloadFaults change the stored answer or the reboot after the command has run.
 */
#include "sim/DownloadMode.h"

#include "sim/Keyboard.h"
#include "support/Checksum.h"
#include "support/FileIo.h"

#include <QSaveFile>

#include <algorithm>

namespace j460::sim {
namespace {

// Put into the first byte of each request copy, so the checksum covers the report id as the
// block's first byte.
constexpr std::uint8_t kBlockReportId = 0x05;
constexpr std::uint8_t kQuery = 0x80;
constexpr std::uint8_t kErase = 0x81;
constexpr std::uint8_t kWrite = 0x82;
constexpr std::uint8_t kReadBack = 0x83;
constexpr std::uint8_t kReboot = 0x84;

// Offsets in a block, report id first.
constexpr std::size_t kCommandAt = 1;
constexpr std::size_t kStatusAt = 2;
constexpr std::size_t kAddressAt = 3;
constexpr std::size_t kLengthAt = 5;
constexpr std::size_t kDataAt = 6;
// At most 128 data bytes fill offsets 6..133, which puts the checksum at 134, the last of the 135
// bytes.
constexpr std::size_t kDataBytes = 128;
constexpr std::size_t kChecksumAt = 134;

constexpr std::uint8_t kStatusOk = 0;
constexpr std::uint8_t kStatusBadBlock = 1;   // the request's checksum is wrong
constexpr std::uint8_t kStatusOutOfRange = 2; // address or length outside the application
constexpr std::uint8_t kStatusUnknown = 3;    // a command the loader does not have
constexpr std::uint8_t kStatusFailed = 1;     // what a flash fault reports
constexpr int kEraseBusyPolls = 2;            // erasing takes a while

// Where the image names itself (see the firmware header): signature,
// identification string, the value 2, then the version as "dd.dd".
constexpr std::size_t kIdentAt = 0x802B - DownloadMode::kApplicationStart;
// FlashVersion looks this far past kIdentAt for the identification string's zero terminator.
constexpr std::size_t kLongestIdent = 64;
constexpr std::uint8_t kIdentTerminatorMark = 2;

// This is the low byte of AdditiveChecksum16 over bytes 0..133, so the report id and every field
// before the checksum count.
std::uint8_t Checksum(std::span<const std::uint8_t> block)
{
    return static_cast<std::uint8_t>(AdditiveChecksum16(block.first(kChecksumAt), 0));
}

} // namespace

const std::array<DownloadMode::HandshakeValue, 9>& DownloadMode::Handshake()
{
    static constexpr std::array<HandshakeValue, 9> values = {{
        {0x5A, 0xA5, 0x3C, 0xC3, 0x0F, 0xF0, 0x96},
        {0x4A, 0x00, 0x46, 0x01, 0x5F, 0xE2, 0x1D},
        {'V', 'X', 'R', '-', 'D', 'L', '1'},
        {'J', '4', '6', '0', 'F', 'W', 'U'},
        {'P', 'K', '2', '7', '4', '1', 'D'},
        {'J', '4', '6', '0', 'F', 'W', 'U'},
        {'B', 'O', 'O', 'T', '-', 'O', 'K'},
        {'L', 'O', 'A', 'D', 'E', 'R', '!'},
        {'R', 'E', 'A', 'D', 'Y', '?', '?'},
    }};
    return values;
}

DownloadMode::DownloadMode(Keyboard& keyboard, Scheduler& scheduler, QString flashFile)
    : keyboard_(keyboard), scheduler_(scheduler), flashFile_(std::move(flashFile))
{
    // Unwritten flash reads 0xFF, as if erased, and stays so when ReadExactFile yields nothing for
    // the flash file.
    flash_.fill(0xFF);
    if (const auto bytes = ReadExactFile(flashFile_, static_cast<qint64>(flash_.size())))
        std::copy(bytes->begin(), bytes->end(), flash_.begin());
}

void DownloadMode::WriteHandshake(std::span<const std::uint8_t> data)
{
    const auto& values = Handshake();
    const auto is = [&](const HandshakeValue& value) {
        return data.size() >= value.size() && std::equal(value.begin(), value.end(), data.begin());
    };
    // A value matching the expected step advances. Any other value resets, but a fresh first value
    // restarts at step 1: step 4 followed by the first value gives 1, not 0.
    if (is(values[handshakeStep_]))
        ++handshakeStep_;
    else
        handshakeStep_ = is(values[0]) ? 1 : 0;
    // After the ninth match the loader is active with no stale answer, and a later handshake
    // starts again from step 0.
    if (handshakeStep_ == values.size()) {
        handshakeStep_ = 0;
        active_ = true;
        answer_.reset();
    }
}

void DownloadMode::WriteBlock(std::span<const std::uint8_t> data)
{
    // Blocks sent before the handshake, or shorter than the 134 bytes up to the checksum, are
    // ignored and leave no answer.
    if (!active_ || data.size() < kChecksumAt)
        return;
    Block request{};
    request[0] = kBlockReportId;
    // The report id is put back in front so the offsets above apply; data bytes past 134 are not
    // read.
    std::copy_n(data.begin(), kChecksumAt, request.begin() + 1);
    const std::uint8_t command = request[kCommandAt];
    // A reboot is not checksum-checked and leaves no answer.
    if (command == kReboot) {
        Reboot();
        return;
    }
    // Only write blocks count toward this fault, and it fires before the write runs, so that block
    // never reaches the flash.
    if (command == kWrite && Hits(faults_.unplugAtWrite)) {
        keyboard_.Unplug();
        return;
    }
    // The answer starts as a copy of the request, so it echoes command, address and length;
    // Execute sets the status and, for a read-back, the data.
    Block answer = request;
    answer[kStatusAt] = Execute(request, answer);
    ApplyAnswerFaults(answer);
    answer_ = answer;
    // Each answer, a failed one too, reads as busy for this many polls; an erase adds two more.
    busyPollsLeft_ = faults_.busyPolls + (command == kErase ? kEraseBusyPolls : 0);
}

// The answer: the request's fields with the status, and for a read-back the
// flash's bytes as data.
std::uint8_t DownloadMode::Execute(const Block& request, Block& answer)
{
    // A wrong checksum returns before the command is looked at, so even an unknown command then
    // reports a bad block.
    if (Checksum(request) != request[kChecksumAt])
        return kStatusBadBlock;
    const std::uint16_t address = ReadLe16(&request[kAddressAt]);
    const std::uint8_t length = request[kLengthAt];
    switch (request[kCommandAt]) {
    case kQuery: return kStatusOk;
    case kErase:
        // An erase needs address 0x8000, length 1, and a block count in the first data byte whose
        // 128-byte blocks fit the application. 232 blocks end exactly at 0xF400; 233 are out of
        // range.
        if (address != kApplicationStart || length != 1 || !InApplication(address, request[kDataAt] * kDataBytes))
            return kStatusOutOfRange;
        Erase(request[kDataAt]);
        return kStatusOk;
    case kWrite:
        // The length check keeps the copy inside the data field, and InApplication keeps it inside
        // flash_: 128 bytes at 0xF380 end exactly at the limit.
        if (!InApplication(address, length) || length > kDataBytes)
            return kStatusOutOfRange;
        std::copy_n(request.begin() + kDataAt, length, flash_.begin() + (address - kApplicationStart));
        SaveFlash();
        return kStatusOk;
    case kReadBack:
        if (!InApplication(address, length) || length > kDataBytes)
            return kStatusOutOfRange;
        std::copy_n(flash_.begin() + (address - kApplicationStart), length, answer.begin() + kDataAt);
        return kStatusOk;
    default: return kStatusUnknown;
    }
}

bool DownloadMode::InApplication(std::uint16_t address, std::size_t length) const
{
    return address >= kApplicationStart && address + length <= kApplicationLimit;
}

void DownloadMode::Erase(int blocks)
{
    // Erasing starts at the flash's first byte, whatever the count.
    std::fill_n(flash_.begin(), blocks * kDataBytes, 0xFF);
    SaveFlash();
}

bool DownloadMode::Hits(int& countdown)
{
    // This counts down only while positive and reports true once, on reaching zero. It then stays
    // at 0 and never fires again; a start of 3 fires on the third call.
    return countdown > 0 && --countdown == 0;
}

void DownloadMode::ApplyAnswerFaults(Block& answer)
{
    // Each stored answer counts toward the status fault. Because of the order of the conditions,
    // the read-back fault counts only read-back answers that carry data.
    if (Hits(faults_.failedStatusAt))
        answer[kStatusAt] = kStatusFailed;
    if (answer[kCommandAt] == kReadBack && answer[kLengthAt] > 0 && Hits(faults_.differingReadBackAt))
        answer[kDataAt + answer[kLengthAt] - 1] ^= 0x01;
    // The checksum is recomputed after the faults above, so a changed status or data byte still
    // carries a valid checksum; only the checksum fault then breaks it.
    answer[kChecksumAt] = Checksum(answer);
    if (Hits(faults_.badChecksumAt))
        answer[kChecksumAt] ^= 0x5A;
}

void DownloadMode::ReadBlock(std::span<std::uint8_t> data)
{
    if (!active_ || !answer_ || data.size() < kChecksumAt)
        return;
    // While busy polls remain, a read sets only the first byte, to the inverted command, which
    // never equals the command. The rest of the buffer is left as it was.
    if (busyPollsLeft_ > 0) {
        --busyPollsLeft_;
        data[kCommandAt - 1] = static_cast<std::uint8_t>(~(*answer_)[kCommandAt]);
        return;
    }
    // The answer stays stored, so repeated reads return the same block until the next block is
    // written.
    std::copy_n(answer_->begin() + 1, kChecksumAt, data.begin());
}

// The loader starts the application: the keyboard leaves the bus and, unless
// told otherwise, enumerates again as the image's version.
void DownloadMode::Reboot()
{
    // Leaving first makes the loader ignore blocks written during the reboot delay.
    Leave();
    // The scheduled callbacks hold only a weak reference to alive_, so they do nothing once this
    // DownloadMode is destroyed.
    std::weak_ptr<bool> alive = alive_;
    scheduler_.After(kRebootLeaveMs, [this, alive] {
        if (alive.lock())
            keyboard_.Unplug();
    });
    if (faults_.rebootNeverReturns)
        return;
    scheduler_.After(kRebootLeaveMs + kRebootReturnMs, [this, alive] {
        if (!alive.lock())
            return;
        // When the flash names no version, the keyboard returns with the version it had before.
        if (const std::optional<std::uint16_t> version = FlashVersion())
            keyboard_.SetVersion(*version);
        keyboard_.Plug();
    });
}

void DownloadMode::Leave()
{
    active_ = false;
    handshakeStep_ = 0;
    answer_.reset();
}

std::optional<std::uint16_t> DownloadMode::FlashVersion() const
{
    const auto identEnd = std::find(flash_.begin() + kIdentAt, flash_.begin() + kIdentAt + kLongestIdent, 0);
    const std::size_t at = static_cast<std::size_t>(identEnd - flash_.begin()) + 1;
    // No terminator within the 64 bytes, or no mark byte 2 right after it, means the flash names
    // no version.
    if (identEnd == flash_.begin() + kIdentAt + kLongestIdent || flash_[at] != kIdentTerminatorMark)
        return std::nullopt;
    // Offset 3 is the dot and is not checked.
    const std::array<std::size_t, 4> digitOffsets = {1, 2, 4, 5}; // "dd.dd"
    std::uint16_t version = 0;
    for (std::size_t offset : digitOffsets) {
        const int digit = flash_[at + offset] - '0';
        // Each character is read as one hex nibble counted from '0'; a byte below '0' or more than
        // 15 above it ends the parse.
        if (digit < 0 || digit > 15)
            return std::nullopt;
        // Nibbles are packed high to low, so "03.03" gives 0x0303.
        version = static_cast<std::uint16_t>(version << 4 | digit);
    }
    return version;
}

QString DownloadMode::Describe() const
{
    const std::optional<std::uint16_t> version = FlashVersion();
    // The version prints as four zero-padded hex digits, such as 0303.
    return QStringLiteral("download mode %1, handshake %2/9, flash holds %3")
        .arg(active_ ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(handshakeStep_)
        .arg(version ? QStringLiteral("version %1").arg(*version, 4, 16, QChar(u'0')) : QStringLiteral("no image"));
}

void DownloadMode::SaveFlash() const
{
    // With no file name the flash lives only in memory.
    if (flashFile_.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the old one only on commit. If opening
    // fails, the old file stays and nothing is reported.
    QSaveFile file(flashFile_);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(reinterpret_cast<const char*>(flash_.data()), static_cast<qint64>(flash_.size()));
        file.commit();
    }
}

} // namespace j460::sim
