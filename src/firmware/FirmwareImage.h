#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace j460 {

// The keyboard's 64 KiB program memory as loaded from a HEX file or the
// built-in image, 0xFF where nothing was loaded.
class FirmwareImage
{
public:
    static constexpr std::size_t kSize = 0x10000;
    static constexpr std::size_t kMaxLineLength = 255;
    static constexpr std::uint16_t kApplicationStart = 0x8000;

    FirmwareImage() { bytes_.fill(0xFF); }

    // Loads the named HEX file, or the given lines, or the built-in data (with
    // lines and data given). The name must end in "hex" or "HEX". False when
    // the load failed; the sum is made only on success.
    bool LoadFirmwareImage(const QString& name, const std::optional<QStringList>& lines,
                           std::span<const std::uint8_t> builtinData);
    // Intel HEX records: only data records are stored; bytes above 0xFFFF are
    // dropped; other record types are accepted and ignored.
    bool ParseHexLines(const QStringList& lines);

    std::span<const std::uint8_t, kSize> Bytes() const { return bytes_; }
    std::uint16_t ImageSum() const { return imageSum_; }

    // The application's last address from the header at 0x8000.
    std::uint16_t EndAddress() const;
    // Signature, identification, version text, end address and application checksum.
    bool CheckFirmwareImage(const QString& identification, int version) const;

private:
    void ComputeSum();
    bool StoreRecord(const QString& line);

    std::array<std::uint8_t, kSize> bytes_{};
    std::uint16_t imageSum_ = 0;
};

// The lines of a HEX text: split at line feeds, carriage returns dropped;
// nothing when a line is longer than 255 characters.
std::optional<QStringList> SplitHexText(QByteArray text);
// The lines of a HEX file: split at line feeds, carriage returns dropped;
// nothing when it cannot be read or a line is longer than 255 characters.
std::optional<QStringList> ReadHexFileLines(const QString& path);

// Version and checksum from a firmware file name such as
// "RZ-5316-PK2741D-220124-1.00-0303-AD2A.hex"; true when at least the version
// was read. Both start at -1.
bool ParseFirmwareFileName(const QString& name, int& version, int& checksum);

inline constexpr char kFirmwareIdent[] = "RZ-5316-PK2741D";
inline constexpr char kFirmwareFileMask[] = "RZ-5316-PK2741D-\?\?\?\?\?\?-*.\?\?-\?\?\?\?-\?\?\?\?";
inline constexpr char kFirmwareFileTitle[] = "J460 F/W file";

} // namespace j460
