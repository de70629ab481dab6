/*
 * Keeps the keyboard's memory as one flat byte image. Each region is sealed with an additive
 * checksum stored right after it, and RegionValid checks it again. Reads and writes are clipped to
 * the image. The image is saved to and loaded from a state file, and Dump renders a region as hex
 * text.
 */
#include "sim/KeyboardMemory.h"

#include "support/Checksum.h"
#include "support/FileIo.h"

#include <QSaveFile>

#include <algorithm>

namespace j460::sim {
namespace {

// The 15 settings bytes; byte 0 is brightness, here 5, the lighting's maximum.
constexpr std::array<std::uint8_t, KeyboardMemory::kSettingsBytes> kDefaultSettings = {5, 1, 8, 2, 0, 0, 0, 1,
                                                                                       2, 4, 0, 0, 7, 1, 2};
// Every macro key starts without an action of its own: kind 7, code 77, repeat 1.
constexpr std::array<std::uint8_t, 4> kDefaultActionBlock = {0x07, 0x4D, 0x01, 0x00};

} // namespace

// Zeroing first leaves the remap table all zero before it is sealed. Each of the 28 blocks gets
// the 4 default bytes, and its checksum goes at offsets 254 and 255 of its 256-byte stride.
void KeyboardMemory::ResetToDefaults()
{
    bytes_.fill(0);
    std::copy(kDefaultSettings.begin(), kDefaultSettings.end(), bytes_.begin() + kSettingsAddress);
    Seal(kSettingsAddress, kSettingsBytes);
    Seal(kRemapAddress, kRemapBytes);
    for (int block = 0; block < kActionBlockCount; ++block) {
        const auto address = static_cast<std::uint16_t>(kActionAddress + block * kActionBlockStride);
        std::copy(kDefaultActionBlock.begin(), kDefaultActionBlock.end(), bytes_.begin() + address);
        Seal(address, kActionBlockBytes);
    }
}

// The checksum lands at address + count: settings bytes 0 to 14 put it at bytes 15 and 16.
void KeyboardMemory::Seal(std::uint16_t address, std::uint16_t count)
{
    WriteLe16(bytes_.data() + address + count, AdditiveChecksum16({bytes_.data() + address, count}, kChecksumStart));
}

bool KeyboardMemory::Sealed(std::uint16_t address, std::uint16_t count) const
{
    return ReadLe16(bytes_.data() + address + count)
        == AdditiveChecksum16({bytes_.data() + address, count}, kChecksumStart);
}

// Each byte past the end reads 0xFF. The check is done in size_t, so it cannot wrap: 4 bytes at
// 0x1EFE give two real bytes, two 0xFF and false.
bool KeyboardMemory::Read(std::uint16_t address, std::span<std::uint8_t> out) const
{
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = address + i < kSize ? bytes_[address + i] : 0xFF;
    return address + out.size() <= kSize;
}

// Copies only what fits before kSize; an address at or past the end writes nothing.
bool KeyboardMemory::Write(std::uint16_t address, std::span<const std::uint8_t> bytes)
{
    const std::size_t fits = address < kSize ? std::min(bytes.size(), kSize - address) : 0;
    std::copy_n(bytes.begin(), fits, bytes_.begin() + address);
    return fits == bytes.size();
}

// Reseals after each change so the region stays valid.
bool KeyboardMemory::SetSettingsByte(int index, std::uint8_t value)
{
    if (index < 0 || index >= kSettingsBytes)
        return false;
    bytes_[kSettingsAddress + static_cast<std::size_t>(index)] = value;
    Seal(kSettingsAddress, kSettingsBytes);
    return true;
}

// The action blocks are valid only if all 28 checksums match.
bool KeyboardMemory::RegionValid(Region region) const
{
    switch (region) {
    case Region::Settings: return Sealed(kSettingsAddress, kSettingsBytes);
    case Region::Remap: return Sealed(kRemapAddress, kRemapBytes);
    case Region::ActionBlocks:
        for (int block = 0; block < kActionBlockCount; ++block) {
            if (!Sealed(static_cast<std::uint16_t>(kActionAddress + block * kActionBlockStride), kActionBlockBytes))
                return false;
        }
        return true;
    }
    return false;
}

// Flips the first checksum byte (0x3FE for the first action block), so damaging the same region
// twice restores it.
void KeyboardMemory::DamageChecksum(Region region)
{
    const std::size_t checksumAt = region == Region::Settings ? kSettingsAddress + kSettingsBytes
        : region == Region::Remap                             ? kRemapAddress + kRemapBytes
                                                              : kActionAddress + kActionBlockBytes;
    bytes_[checksumAt] ^= 0xFF;
}

// Only the size is checked; the checksums of a loaded image are not.
bool KeyboardMemory::Load(const QString& path)
{
    const std::optional<QByteArray> image = ReadExactFile(path, static_cast<qint64>(kSize));
    if (!image)
        return false;
    std::copy(image->begin(), image->end(), bytes_.begin());
    return true;
}

bool KeyboardMemory::Save(const QString& path) const
{
    // Written whole and swapped in, so a crash never leaves half a memory.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<qint64>(kSize));
    // Returns false when the open, write or swap fails.
    return file.commit();
}

// Settings and remap include their two checksum bytes. The action blocks span all 28 strides, 7168
// bytes in 224 lines. Addresses print as four hex digits.
QString KeyboardMemory::Dump(Region region) const
{
    const std::size_t start = region == Region::Settings ? kSettingsAddress
        : region == Region::Remap                        ? kRemapAddress
                                                         : kActionAddress;
    const std::size_t length = region == Region::Settings ? kSettingsBytes + 2
        : region == Region::Remap                         ? kRemapBytes + 2
                                                          : kActionBlockCount * kActionBlockStride;
    QString text;
    constexpr std::size_t kPerLine = 32;
    for (std::size_t offset = 0; offset < length; offset += kPerLine) {
        const std::size_t count = std::min(kPerLine, length - offset);
        const QByteArray line(reinterpret_cast<const char*>(bytes_.data() + start + offset),
                              static_cast<qsizetype>(count));
        text += QStringLiteral("%1: %2\n")
                    .arg(start + offset, 4, 16, QChar(u'0'))
                    .arg(QString::fromLatin1(line.toHex(' ')));
    }
    text += RegionValid(region) ? QStringLiteral("checksum ok\n") : QStringLiteral("checksum BAD\n");
    return text;
}

} // namespace j460::sim
