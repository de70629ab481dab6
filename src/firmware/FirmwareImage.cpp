/*
 * Loads a firmware image into a 64 KiB byte array that starts as 0xFF everywhere. The image comes
 * from Intel HEX text (a file or given lines) or from a raw built-in byte block, and a 16-bit sum
 * of the whole array is taken after each successful load. CheckFirmwareImage then checks the
 * application header at 0x8000 against an identification and a version: signature, identification,
 * version text, end address and a 32-bit application checksum. Free helpers split HEX text into
 * lines with a size and line-length bound, and read the version and checksum from a firmware file
 * name.
 */
#include "firmware/FirmwareImage.h"

#include "support/Checksum.h"
#include "support/FileIo.h"

#include <algorithm>
#include <cstdio>

namespace j460 {
namespace {

// Record type 0 carries data; StoreRecord checks the checksum of every other type but stores
// nothing from it.
constexpr std::uint8_t kDataRecord = 0;
// The header starts with the stored application checksum at 0x8000 and the end address at 0x8004;
// the 5-byte signature at 0x8026 ends exactly where the identification at 0x802B begins.
constexpr std::size_t kChecksumAddress = 0x8000;
constexpr std::size_t kEndAddressAddress = 0x8004;
constexpr std::size_t kSignatureAddress = 0x8026;
constexpr std::size_t kIdentAddress = 0x802B;
constexpr std::array<std::uint8_t, 5> kSignature = {0x80, 0x08, 0x08, 0x80, 0x01};
// After the identification the header must hold a zero byte and then this mark, and only then the
// version text.
constexpr std::uint8_t kIdentTerminatorMark = 2;
// A valid end address lies strictly between kApplicationStart and this limit.
constexpr std::uint16_t kEndAddressLimit = 0xF400;
// Far more than the records of 64 KiB take; a larger file picked by mistake
// is refused before it is read into memory.
constexpr qint64 kLargestHexFile = 16 * 1024 * 1024;

// Gives 0..15 for a hexadecimal digit of either case and -1 for any other character, so callers
// can reject the record.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Turns digit pairs into bytes, high digit first: "1F0A" gives {0x1F, 0x0A}. An odd count or any
// non-hex character gives nothing; an empty view gives an empty vector.
std::optional<std::vector<std::uint8_t>> HexBytes(QStringView digits)
{
    if (digits.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int high = HexDigit(digits[i]);
        const int low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

// The version word's four digits, highest first, with a point after the second.
std::string VersionText(int version)
{
    std::string text;
    // Each pass takes one 4-bit digit from the top down; version 0x0303 gives digits 0, 3, 0, 3
    // and so "03.03".
    for (int shift = 12; shift >= 0; shift -= 4) {
        text += static_cast<char>('0' + ((version >> shift) & 0xF));
        if (shift == 8)
            text += '.';
    }
    return text;
}

} // namespace

bool FirmwareImage::LoadFirmwareImage(const QString& name, const std::optional<QStringList>& lines,
                                      std::span<const std::uint8_t> builtinData)
{
    // Only the last three characters are compared, so "hex" and "HEX" pass but mixed case such as
    // "Hex" is refused.
    const QString extension = name.right(3);
    if (extension != QStringLiteral("hex") && extension != QStringLiteral("HEX"))
        return false;
    // Without lines the named file is read from disk and parsed.
    if (!lines) {
        const auto fileLines = ReadHexFileLines(name);
        return fileLines && ParseHexLines(*fileLines);
    }
    // With lines but no built-in data, the lines are parsed; the name served only for its
    // extension check.
    if (builtinData.empty())
        return ParseHexLines(*lines);
    // The fill comes before the size check, so even refused data leaves the image erased and bytes
    // past the copied block stay 0xFF.
    bytes_.fill(0xFF);
    // The block must be shorter than kSize, so at most 0xFFFF bytes are copied from address 0.
    if (builtinData.size() >= kSize)
        return false;
    std::ranges::copy(builtinData, bytes_.begin());
    ComputeSum();
    return true;
}

bool FirmwareImage::ParseHexLines(const QStringList& lines)
{
    // Each parse starts from an erased image, so addresses no record names read 0xFF and nothing
    // from an earlier load remains.
    bytes_.fill(0xFF);
    for (const QString& line : lines) {
        // The first bad line stops the parse; records stored so far stay in the image, and
        // imageSum_ keeps its previous value.
        if (!StoreRecord(line))
            return false;
    }
    ComputeSum();
    return true;
}

bool FirmwareImage::StoreRecord(const QString& line)
{
    // No whitespace is trimmed, so a line with a leading space is refused.
    if (!line.startsWith(u':'))
        return false;
    const auto record = HexBytes(QStringView(line).mid(1));
    // Length, address, type and checksum at the least; the bytes sum to 0.
    if (!record || record->size() < 5)
        return false;
    // Every byte, checksum included, must sum to 0 modulo 256: the record 01 0000 00 41 BE sums to
    // 0x100, which is 0 in 8 bits.
    std::uint8_t sum = 0;
    for (std::uint8_t byte : *record)
        sum = static_cast<std::uint8_t>(sum + byte);
    if (sum != 0)
        return false;
    // Non-data records such as end-of-file are accepted; their address bytes do not shift the
    // addresses of later records.
    if ((*record)[3] != kDataRecord)
        return true;
    // The address is big-endian in bytes 1 and 2. Data runs from byte 4 up to, not including, the
    // last byte; the count comes from the line's length rather than from byte 0, and bytes that
    // would reach kSize are dropped.
    std::size_t address = static_cast<std::size_t>((*record)[1] << 8 | (*record)[2]);
    for (auto data = record->begin() + 4; data != record->end() - 1 && address < kSize; ++data)
        bytes_[address++] = *data;
    return true;
}

void FirmwareImage::ComputeSum()
{
    // The sum covers all kSize bytes, erased ones included, from start value 0; CheckedVersion
    // compares it with the checksum in the file name.
    imageSum_ = AdditiveChecksum16(bytes_, 0);
}

std::uint16_t FirmwareImage::EndAddress() const
{
    // The two header bytes at 0x8004, read with ReadLe16.
    return ReadLe16(&bytes_[kEndAddressAddress]);
}

bool FirmwareImage::CheckFirmwareImage(const QString& identification, int version) const
{
    // Five signature bytes are compared at 0x8026.
    if (!std::equal(kSignature.begin(), kSignature.end(), bytes_.begin() + kSignatureAddress))
        return false;
    const QByteArray ident = identification.toLatin1();
    std::size_t at = kIdentAddress;
    // The identification's Latin-1 bytes are compared with no terminator of their own; a
    // 15-character identification fills 0x802B..0x8039.
    if (!std::equal(ident.begin(), ident.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at)))
        return false;
    at += static_cast<std::size_t>(ident.size());
    // Each at++ moves past one byte, so with 15 identification characters the zero is at 0x803A,
    // the mark at 0x803B, and the version text starts at 0x803C.
    if (bytes_[at++] != 0 || bytes_[at++] != kIdentTerminatorMark)
        return false;
    const std::string text = VersionText(version);
    if (!std::equal(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at)))
        return false;
    // The version text must be followed by a zero byte; "03.03" takes five bytes before it.
    if (bytes_[at + text.size()] != 0)
        return false;

    const std::uint16_t end = EndAddress();
    if (end <= kApplicationStart || end >= kEndAddressLimit)
        return false;
    // Each byte from 0x8004 through the end address, inclusive, is subtracted from the stored
    // checksum with 32-bit wraparound. The result is 0 exactly when their sum equals the stored
    // value; the checksum field itself is excluded.
    std::uint32_t remainder = ReadLe32(&bytes_[kChecksumAddress]);
    for (std::size_t address = kEndAddressAddress; address <= end; ++address)
        remainder -= bytes_[address];
    return remainder == 0;
}

std::optional<QStringList> SplitHexText(QByteArray text)
{
    // Dropping every carriage return lets CRLF and LF files split alike.
    text.replace('\r', QByteArray());
    QStringList lines = QString::fromLatin1(text).split(u'\n');
    // A final line feed would leave an empty last line, which StoreRecord refuses for lacking ':';
    // only that one trailing empty line is removed.
    if (text.endsWith('\n'))
        lines.removeLast();
    // One line longer than kMaxLineLength refuses the whole text.
    const bool tooLong = std::ranges::any_of(lines, [](const QString& line) {
        return static_cast<std::size_t>(line.size()) > FirmwareImage::kMaxLineLength;
    });
    if (tooLong)
        return std::nullopt;
    return lines;
}

std::optional<QStringList> ReadHexFileLines(const QString& path)
{
    // ReadFileUpTo bounds the read at kLargestHexFile; when it gives nothing, no lines are
    // returned.
    std::optional<QByteArray> text = ReadFileUpTo(path, kLargestHexFile);
    if (!text)
        return std::nullopt;
    return SplitHexText(std::move(*text));
}

bool ParseFirmwareFileName(const QString& name, int& version, int& checksum)
{
    version = -1;
    checksum = -1;
    // Unlike LoadFirmwareImage, any case of ".hex" is accepted here.
    if (!name.endsWith(QStringLiteral(".hex"), Qt::CaseInsensitive))
        return false;
    // Dropping "hex" keeps the dot, which the trailing "." in the format matches.
    const QByteArray stem = name.chopped(3).toLatin1();
    unsigned int parsedVersion = 0;
    unsigned int parsedChecksum = 0;
    // After the fixed prefix, three skipped fields end at '-', '.' and '-'. In
    // "RZ-5316-PK2741D-220124-1.00-0303-AD2A." they skip "220124", "1" and "00", then version
    // 0x0303 and checksum 0xAD2A are read. Skipped fields are not counted in the result.
    const int fields = std::sscanf(stem.constData(), "RZ-5316-PK2741D-%*[^-]-%*[^.].%*[^-]-%04x-%04x.", &parsedVersion,
                                   &parsedChecksum);
    if (fields >= 1)
        version = static_cast<int>(parsedVersion);
    if (fields >= 2)
        checksum = static_cast<int>(parsedChecksum);
    return fields >= 1;
}

} // namespace j460
