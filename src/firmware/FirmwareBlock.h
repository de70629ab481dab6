#pragma once

#include "support/ByteImage.h"

#include <cstdint>
#include <span>

namespace j460 {

// One block of the firmware download, the 135-byte feature report that
// carries a request to the keyboard's loader and its answer.
class FirmwareBlock : public ByteImage<135>
{
public:
    static constexpr std::size_t kDataBytes = 128;

    enum Command : std::uint8_t {
        kQuery = 0x80,
        kErase = 0x81,
        kWrite = 0x82,
        kReadBack = 0x83,
        kReboot = 0x84,
    };

    std::uint8_t ReportId() const { return U8(0); }
    void SetReportId(std::uint8_t id) { SetU8(0, id); }
    std::uint8_t CommandByte() const { return U8(1); }
    void SetCommand(Command command) { SetU8(1, command); }
    // A request's byte 2 is 0 (0x32 for a reboot); an answer's is the status, 0 for success.
    std::uint8_t Status() const { return U8(2); }
    void SetStatus(std::uint8_t status) { SetU8(2, status); }
    std::uint16_t Address() const { return U16(3); }
    void SetAddress(std::uint16_t address) { SetU16(3, address); }
    std::uint8_t Length() const { return U8(5); }
    void SetLength(std::uint8_t length) { SetU8(5, length); }
    std::span<const std::uint8_t, kDataBytes> Data() const { return Slice<kDataBytes>(6); }
    std::span<std::uint8_t, kDataBytes> Data() { return Slice<kDataBytes>(6); }
    std::uint8_t StoredChecksum() const { return U8(kChecksumOffset); }

    // The low byte of the sum of bytes 0..133.
    std::uint8_t BlockChecksum() const
    {
        return static_cast<std::uint8_t>(AdditiveChecksum16(Bytes().first(kChecksumOffset), 0));
    }
    void Seal() { SetU8(kChecksumOffset, BlockChecksum()); }

private:
    static constexpr std::size_t kChecksumOffset = 134;
};
static_assert(sizeof(FirmwareBlock) == 135 && FirmwareBlock::kSize == 135);

} // namespace j460
