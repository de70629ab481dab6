/*
 * Builds the default light sync record and keeps the saved one in a file of the 48 record bytes
 * followed by their 16-bit checksum, little-endian. LoadLightSync keeps what it reads only when
 * the checksum stored after the record equals one recomputed over it; anything else is replaced by
 * the defaults, which are written back at once.
 */
#include "app/LightSyncData.h"

#include "support/FileIo.h"

#include <array>

namespace j460 {
namespace {

constexpr std::array<std::uint32_t, LightSyncRecord::kSwatches> kDefaultSwatches = {
    0x000000FF, 0x00007FFF, 0x0000FFFF, 0x0000FF00, 0x00FF0000, 0x00FFFF00, 0x00FF00FF, 0x00FFFFFF, 0x00000000,
};
constexpr std::uint8_t kDefaultEffect = 1; // "Breathe"
constexpr std::uint8_t kDefaultLevel = 3;
constexpr std::uint32_t kDefaultColour = 0x00FF0000; // blue
// The file's size: 48 record bytes and the 2 checksum bytes, 50 in all.
constexpr qint64 kFileSize = LightSyncRecord::kSize + 2;

} // namespace

// Multicolour and the device groups are left as a new record holds them.
LightSyncRecord LightSyncRecord::Default()
{
    LightSyncRecord record;
    record.SetEffect(kDefaultEffect);
    record.SetBrightness(kDefaultLevel);
    record.SetSpeed(kDefaultLevel);
    record.SetColour(kDefaultColour);
    for (int i = 0; i < kSwatches; ++i)
        record.SetSwatch(i, kDefaultSwatches[static_cast<std::size_t>(i)]);
    return record;
}

std::uint16_t LightSyncRecord::Checksum() const
{
    return AdditiveChecksum16(Bytes(), kLightSyncChecksumStart);
}

LightSyncStore::LightSyncStore(QString configFolder) : configFolder_(std::move(configFolder)) {}

QString LightSyncStore::FilePath() const
{
    return configFolder_ + QString::fromLatin1(kLightSyncFile);
}

void LightSyncStore::LoadLightSync()
{
    const auto bytes = ReadExactFile(FilePath(), kFileSize);
    LightSyncRecord record;
    if (bytes && record.Assign({reinterpret_cast<const std::uint8_t*>(bytes->constData()), LightSyncRecord::kSize})
        && record.Checksum()
            == ReadLe16(reinterpret_cast<const std::uint8_t*>(bytes->constData()) + LightSyncRecord::kSize)) {
        saved_ = record;
        return;
    }
    // Writing the defaults straight away lets the next start read a valid file; a failed write is
    // not reported here.
    ResetLightSync();
    SaveLightSync();
}

bool LightSyncStore::SaveLightSync() const
{
    QByteArray bytes(reinterpret_cast<const char*>(saved_.Bytes().data()), LightSyncRecord::kSize);
    std::uint8_t checksum[2];
    WriteLe16(checksum, saved_.Checksum());
    bytes.append(reinterpret_cast<const char*>(checksum), 2);
    return WriteWholeFile(FilePath(), bytes);
}

} // namespace j460
