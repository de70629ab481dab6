// The transport of TClassDevice: command reports answered by input reports,
// feature reads and writes, and the block protocol over the device's memory.

#include "device/ClassDevice.h"

#include "device/Clock.h"
#include "device/DeviceHost.h"
#include "device/DeviceViews.h"
#include "device/FirmwareUpdateState.h"
#include "device/HidHelpers.h"
#include "support/Checksum.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace j460 {
namespace {

constexpr std::size_t kMaxPayload = 251;
constexpr std::uint32_t kMinTransferGapMs = 2;
constexpr std::uint32_t kAnswerTimeoutMs = 5000;
constexpr std::size_t kCommandHeaderBytes = 5;
constexpr std::uint16_t kFixedFeatureBytes = 1024;

constexpr std::uint8_t kAcknowledgeReport = 0x16;
constexpr std::uint8_t kReadRequestReport = 0x40;
constexpr std::uint8_t kLongBlockReport = 0x42;
constexpr std::uint8_t kShortBlockReport = 0x44;
constexpr std::uint16_t kLongBlockBytes = 1028;
constexpr std::uint16_t kShortBlockBytes = 260;
constexpr std::uint16_t kLongestChunk = 1024;
constexpr std::uint16_t kShortChunk = 256;
constexpr unsigned kReadRequestTries = 500;
constexpr unsigned kWriteAcknowledgeTries = 5000;
constexpr std::uint32_t kFailedPollPauseMs = 1;
// How long a wait goes before the user is told the keyboard is not answering.
constexpr std::uint32_t kNotAnsweringNoticeMs = 2000;

// The transfer buffer of a feature report: the fixed one up to 1024 data
// bytes, else one made for the call; empty when that cannot be had.
class FeatureFrame
{
public:
    FeatureFrame(std::span<std::uint8_t> fixed, std::uint16_t length)
    {
        const std::size_t size = std::size_t{length} + 1;
        if (length <= kFixedFeatureBytes) {
            bytes_ = fixed.first(size);
        } else {
            owned_.reset(new (std::nothrow) std::uint8_t[size]);
            if (owned_)
                bytes_ = {owned_.get(), size};
        }
        std::fill(bytes_.begin(), bytes_.end(), 0);
    }
    std::span<std::uint8_t> Bytes() const { return bytes_; }

private:
    std::unique_ptr<std::uint8_t[]> owned_;
    std::span<std::uint8_t> bytes_;
};

} // namespace

void TClassDevice::MarkTransfer()
{
    lastTransferTick_ = clock_.Now();
}

bool TClassDevice::TransferRefused() const
{
    const FirmwareUpdateState& update = host_.UpdateState();
    const bool beingFlashed = update.FirmwareUpdating() && update.FirmwareTarget() == this;
    return !fwSupported_ || beingFlashed || !IsHidOpen(hidDevice_);
}

bool TClassDevice::WaitReady()
{
    const auto stillOurs = [this] { return transferSerial_ == connectionSerial_ && IsHidOpen(hidDevice_); };
    for (std::uint32_t elapsed = clock_.Now() - lastTransferTick_;
         !host_.ProgramEnding() && stillOurs() && elapsed < kMinTransferGapMs;
         elapsed = clock_.Now() - lastTransferTick_)
        clock_.ProcessEventsFor(kMinTransferGapMs - elapsed);
    return stillOurs();
}

bool TClassDevice::SendCommand(std::uint8_t command, std::uint16_t parameter, std::span<const std::uint8_t> payload)
{
    busy_ = true;
    transferSerial_ = connectionSerial_;
    bool result = false;
    if (hidDevice_ && payload.size() <= kMaxPayload && !TransferRefused()) {
        commandBuffer_.fill(0);
        commandBuffer_[0] = OutputReportId();
        commandBuffer_[1] = command;
        WriteLe16(&commandBuffer_[2], parameter);
        commandBuffer_[4] = static_cast<std::uint8_t>(payload.size());
        std::copy(payload.begin(), payload.end(), commandBuffer_.begin() + kCommandHeaderBytes);
        responseCommand_ = -1;
        result = WaitReady() && WaitForAnswer(command);
    }
    busy_ = false;
    transferSerial_ = connectionSerial_;
    return result;
}

// Writes the prepared command report and waits for the input report that
// carries its code.
bool TClassDevice::WaitForAnswer(std::uint8_t command)
{
    // A device claiming a longer output report than the buffer would make
    // the write read past it; such a device gets no command.
    const int reportLength = hidDevice_->OutputReportByteLength();
    if (reportLength <= 0 || reportLength > static_cast<int>(commandBuffer_.size()))
        return false;
    std::size_t written = 0;
    const bool wrote = hidDevice_->WriteFile(std::span(commandBuffer_).first(static_cast<std::size_t>(reportLength)),
                                             written);
    MarkTransfer();
    if (!wrote || written != static_cast<std::size_t>(hidDevice_->OutputReportByteLength()))
        return false;

    const std::uint32_t start = clock_.Now();
    for (std::uint32_t elapsed = 0; elapsed < kAnswerTimeoutMs; elapsed = clock_.Now() - start) {
        if (host_.ProgramEnding() || transferSerial_ != connectionSerial_ || !IsHidOpen(hidDevice_)
            || responseCommand_ == command)
            break;
        NoteWaiting(start);
        // Woken at the notice's time too, so that it is not late.
        const std::uint32_t remaining = kAnswerTimeoutMs - elapsed;
        const bool noticeAhead = !notAnsweringTold_ && elapsed < kNotAnsweringNoticeMs;
        clock_.ProcessEventsFor(noticeAhead ? std::min(remaining, kNotAnsweringNoticeMs - elapsed) : remaining);
    }
    const bool answered = transferSerial_ == connectionSerial_ && responseCommand_ == command;
    if (answered)
        NoteAnswered();
    return answered;
}

void TClassDevice::NoteWaiting(std::uint32_t start)
{
    if (notAnsweringTold_ || clock_.Now() - start < kNotAnsweringNoticeMs)
        return;
    notAnsweringTold_ = true;
    View().KeyboardNotAnswering(*this);
}

bool TClassDevice::ReadFeature(std::uint8_t reportId, std::uint8_t* buffer, std::uint16_t length)
{
    transferSerial_ = connectionSerial_;
    if (length == 0 || TransferRefused())
        return false;
    const FeatureFrame frame(featureBuffer_, length);
    const std::span<std::uint8_t> bytes = frame.Bytes();
    bool result = false;
    if (!bytes.empty()) {
        bytes[0] = reportId;
        result = WaitReady() && hidDevice_->GetFeature(bytes) && bytes[0] == reportId;
        if (result && buffer)
            std::memcpy(buffer, bytes.data() + 1, length);
        MarkTransfer();
    }
    transferSerial_ = connectionSerial_;
    return result;
}

bool TClassDevice::WriteFeature(std::uint8_t reportId, const std::uint8_t* data, std::uint16_t length)
{
    transferSerial_ = connectionSerial_;
    if (length == 0 || !data || TransferRefused())
        return false;
    const FeatureFrame frame(featureBuffer_, length);
    const std::span<std::uint8_t> bytes = frame.Bytes();
    bool result = false;
    if (!bytes.empty()) {
        bytes[0] = reportId;
        std::memcpy(bytes.data() + 1, data, length);
        result = WaitReady() && hidDevice_->SetFeature(bytes);
        MarkTransfer();
    }
    transferSerial_ = connectionSerial_;
    return result;
}

bool TClassDevice::WriteTickReport()
{
    const std::uint8_t reportId = TickReportId();
    if (reportId == 0)
        return false;
    std::uint8_t tick[4];
    WriteLe32(tick, clock_.Now());
    return WriteFeature(reportId, tick, sizeof tick);
}

bool TClassDevice::HandleInputReport(const platform::HidDevice* hid, std::uint8_t reportId, const std::uint8_t* data,
                                     std::uint16_t size)
{
    // A report without data carries no command code to take.
    if (host_.ProgramEnding() || !fwSupported_ || !IsSameOpenHid(hid, hidDevice_) || size == 0 || !data
        || !ParseInputReport(reportId, data, size))
        return false;
    responseCommand_ = data[0];
    return true;
}

bool TClassDevice::SendBlock(std::uint8_t reportId, const std::uint8_t* data, std::uint16_t length, unsigned tries)
{
    return WriteFeature(reportId, data, length) && PollAcknowledge(std::max(tries, 1u));
}

// Reads the acknowledge status until it is non-zero; a failed read pauses
// 1 ms, a zero status is asked again at once.
bool TClassDevice::PollAcknowledge(unsigned tries)
{
    const std::uint32_t start = clock_.Now();
    for (unsigned attempt = 0; attempt < tries; ++attempt) {
        NoteWaiting(start);
        std::uint8_t status = 0;
        if (ReadFeature(kAcknowledgeReport, &status, 1)) {
            if (status == 0)
                continue;
            NoteAnswered();
            return true;
        }
        if (host_.ProgramEnding() || !IsHidOpen(hidDevice_))
            return false;
        PumpMessagesFor(clock_, host_, kFailedPollPauseMs);
    }
    return false;
}

bool TClassDevice::ReadBlock(std::uint16_t address, std::uint8_t* buffer, std::uint16_t count)
{
    return fwSupported_ && ForEachChunk(address, count, [&](std::uint16_t offset, std::uint16_t chunk, BlockKind kind) {
               if (!SendBlock(kReadRequestReport, blockBuffer_.data(), kBlockHeaderBytes, kReadRequestTries)
                   || !ReadFeature(kind.reportId, blockBuffer_.data(), kind.dataBytes))
                   return false;
               std::memcpy(buffer + offset, blockBuffer_.data() + kBlockHeaderBytes, chunk);
               return true;
           });
}

bool TClassDevice::WriteBlock(std::uint16_t address, std::uint16_t count, const std::uint8_t* data)
{
    return fwSupported_ && ForEachChunk(address, count, [&](std::uint16_t offset, std::uint16_t chunk, BlockKind kind) {
               std::memcpy(blockBuffer_.data() + kBlockHeaderBytes, data + offset, chunk);
               return SendBlock(kind.reportId, blockBuffer_.data(), kind.dataBytes, kWriteAcknowledgeTries);
           });
}

// Splits a transfer into chunks of at most 1024 bytes, each with its header
// (address, length) at the start of the zeroed block buffer; chunks of up to
// 256 bytes use the short data report. Stops at the first failed chunk.
bool TClassDevice::ForEachChunk(std::uint16_t address, std::uint16_t count, const ChunkMover& move)
{
    for (std::uint16_t offset = 0; offset < count;) {
        const std::uint16_t chunk = std::min<std::uint16_t>(count - offset, kLongestChunk);
        const BlockKind kind = chunk <= kShortChunk ? BlockKind{kShortBlockReport, kShortBlockBytes}
                                                    : BlockKind{kLongBlockReport, kLongBlockBytes};
        blockBuffer_.fill(0);
        WriteLe16(&blockBuffer_[0], static_cast<std::uint16_t>(address + offset));
        WriteLe16(&blockBuffer_[2], chunk);
        if (!move(offset, chunk, kind))
            return false;
        offset = static_cast<std::uint16_t>(offset + chunk);
    }
    return true;
}

} // namespace j460
