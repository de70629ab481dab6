/*
 * Builds a synthetic firmware image that passes every check FirmwareImage makes, and writes any
 * byte range as Intel HEX lines. MakeTestFirmwareData fills the application area with fixed
 * pseudo-random bytes and writes the end address and the header. It then adjusts bytes from the
 * end until the application sum matches the stored checksum. ToIntelHexLines splits a range into
 * 16-byte data records and an end-of-file record, in the form StoreRecord reads back.
 */
#include "firmware/TestFirmware.h"

#include "support/Checksum.h"

#include <algorithm>
#include <cstring>

namespace j460 {
namespace {

constexpr std::size_t kDataSize = 0xD600;
constexpr std::size_t kStart = 0x8000;
constexpr std::uint16_t kEnd = 0xD5FF;
// The value CheckFirmwareImage compares with the sum of bytes 0x8004..0xD5FF.
constexpr std::uint32_t kApplicationChecksum = 0x002355D9;
// Laid out as CheckFirmwareImage expects: signature, identification, a zero, the mark 2, the
// version text "03.03" and a closing zero.
constexpr std::uint8_t kHeader[] = {
    0x80, 0x08, 0x08, 0x80, 0x01, // signature at 0x8026
    'R',  'Z',  '-',  '5',  '3',  '1', '6', '-', 'P', 'K', '2', '7', '4', '1', 'D', 0, 2, '0', '3', '.', '0', '3', 0,
};
constexpr std::size_t kHeaderAddress = 0x8026;
constexpr std::size_t kRecordLength = 16;

QString HexRecord(std::uint16_t address, std::uint8_t type, std::span<const std::uint8_t> data)
{
    QString line = QStringLiteral(":%1%2%3")
                       .arg(data.size(), 2, 16, QChar(u'0'))
                       .arg(address, 4, 16, QChar(u'0'))
                       .arg(type, 2, 16, QChar(u'0'));
    // The count, both address bytes and the type start the sum. An end-of-file record (no data,
    // address 0, type 1) sums to 1, so its checksum is 0xFF and the line reads ":00000001FF".
    std::uint8_t sum = static_cast<std::uint8_t>(data.size() + (address >> 8) + (address & 0xFF) + type);
    for (std::uint8_t byte : data) {
        line += QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0'));
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    line += QStringLiteral("%1").arg(static_cast<std::uint8_t>(-sum), 2, 16, QChar(u'0'));
    return line.toUpper();
}

} // namespace

std::vector<std::uint8_t> MakeTestFirmwareData()
{
    std::vector<std::uint8_t> data(kDataSize, 0xFF);
    // Plausible code bytes from a fixed generator, so every build makes the same image.
    std::uint32_t state = 0x4A343630;
    // Starts at kStart + 6, leaving the checksum and end-address fields to the writes below; the
    // header is copied over these bytes afterwards.
    for (std::size_t address = kStart + 6; address <= kEnd; ++address) {
        // A linear congruential step whose top byte becomes the data byte.
        state = state * 1664525u + 1013904223u;
        data[address] = static_cast<std::uint8_t>(state >> 24);
    }
    WriteLe16(&data[kStart + 4], kEnd);
    std::copy(std::begin(kHeader), std::end(kHeader), data.begin() + kHeaderAddress);

    // Bring the application sum to its value by adjusting bytes at the end.
    std::uint32_t sum = 0;
    for (std::size_t address = kStart + 4; address <= kEnd; ++address)
        sum += data[address];
    // The sum is taken after the header is written, so the adjustment accounts for it.
    std::int64_t missing = static_cast<std::int64_t>(kApplicationChecksum) - sum;
    for (std::size_t address = kEnd; missing != 0; --address) {
        // Each byte moves at most to 0xFF or down to 0. If 300 were missing and the last byte were
        // 0x10, it would rise by 239 to 0xFF and the byte before it would take the remaining 61.
        const std::int64_t room = missing > 0 ? 0xFF - data[address] : -static_cast<std::int64_t>(data[address]);
        const std::int64_t step = missing > 0 ? std::min(missing, room) : std::max(missing, room);
        data[address] = static_cast<std::uint8_t>(data[address] + step);
        missing -= step;
    }
    // The checksum lies below 0x8004, outside the summed range, so writing it last does not change
    // the sum.
    WriteLe32(&data[kStart], kApplicationChecksum);
    return data;
}

QStringList ToIntelHexLines(std::span<const std::uint8_t> image, std::size_t from, std::size_t to)
{
    QStringList lines;
    for (std::size_t address = from; address <= to; address += kRecordLength) {
        // Only the last record can be shorter; 0x8000..0xD5FF is 0x5600 bytes, exactly 1376
        // records of 16.
        const std::size_t length = std::min(kRecordLength, to + 1 - address);
        lines.append(HexRecord(static_cast<std::uint16_t>(address), 0, image.subspan(address, length)));
    }
    lines.append(HexRecord(0, 1, {}));
    return lines;
}

} // namespace j460
