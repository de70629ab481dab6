#pragma once

#include "support/ByteImage.h"

#include <QString>

#include <cstdint>

namespace j460 {

// The lighting every device of the family shares: effect, brightness, speed,
// colour and the device groups that take part.
class LightSyncRecord : public ByteImage<48>
{
public:
    static constexpr int kSwatches = 9;
    // The effects, in the order of their index.
    enum EffectIndex : std::uint8_t { kAllLight = 0, kBreathe = 1, kColorfulCycle = 2, kLightTrails = 3 };
    static constexpr int kEffectCount = 4;
    static constexpr int kMaxLevel = 3; // brightness and speed
    static constexpr int kDeviceGroups = 8;

    static LightSyncRecord Default();

    std::uint8_t Effect() const { return U8(0); }
    void SetEffect(std::uint8_t effect) { SetU8(0, effect); }
    bool Multicolour() const { return U8(1) != 0; }
    void SetMulticolour(bool on) { SetU8(1, on ? 1 : 0); }
    std::uint8_t Brightness() const { return U8(2); }
    void SetBrightness(std::uint8_t level) { SetU8(2, level); }
    std::uint8_t Speed() const { return U8(3); }
    void SetSpeed(std::uint8_t level) { SetU8(3, level); }
    std::uint32_t DeviceGroups() const { return U32(4); }
    void SetDeviceGroups(std::uint32_t groups) { SetU32(4, groups); }
    std::uint32_t Colour() const { return U32(8); }
    void SetColour(std::uint32_t colour) { SetU32(8, colour); }
    std::uint32_t Swatch(int index) const { return U32(12 + 4 * static_cast<std::size_t>(index)); }
    void SetSwatch(int index, std::uint32_t colour) { SetU32(12 + 4 * static_cast<std::size_t>(index), colour); }

    // One colour is shown only in single-colour mode, and "Colorful cycle" cycles its own.
    bool AllowsColourChoice() const { return !Multicolour() && Effect() != kColorfulCycle; }
    // Light that stays still has no speed.
    bool SpeedApplies() const { return Multicolour() || Effect() != kAllLight; }

    std::uint16_t Checksum() const;
};
static_assert(sizeof(LightSyncRecord) == 48);

// The saved light sync record and its file "lightSyncData.bin".
class LightSyncStore
{
public:
    explicit LightSyncStore(QString configFolder);

    // Reads the file; a missing or damaged one is replaced by the defaults and written.
    void LoadLightSync();
    bool SaveLightSync() const;
    void ResetLightSync() { saved_ = LightSyncRecord::Default(); }

    const LightSyncRecord& Saved() const { return saved_; }
    void SetSaved(const LightSyncRecord& record) { saved_ = record; }
    QString FilePath() const;

private:
    QString configFolder_;
    LightSyncRecord saved_ = LightSyncRecord::Default();
};

inline constexpr char kLightSyncFile[] = "lightSyncData.bin";
inline constexpr std::uint16_t kLightSyncChecksumStart = 0x5678;

} // namespace j460
