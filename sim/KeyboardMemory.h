#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace j460::sim {

// The keyboard's memory as its firmware keeps it: one address space holding
// three checksummed regions (settings, key remap table, 28 action blocks).
// Each checksum is the 16-bit sum from 0x8B82 of the bytes it covers, stored
// little-endian right after them.
class KeyboardMemory
{
public:
    enum class Region { Settings, Remap, ActionBlocks };

    static constexpr std::uint16_t kSettingsAddress = 0x000;
    static constexpr std::uint16_t kSettingsBytes = 15;
    static constexpr std::uint16_t kRemapAddress = 0x100;
    static constexpr std::uint16_t kRemapBytes = 384;
    static constexpr std::uint16_t kActionAddress = 0x300;
    static constexpr int kActionBlockCount = 28;
    static constexpr std::uint16_t kActionBlockStride = 256;
    static constexpr std::uint16_t kActionBlockBytes = 254;
    static constexpr std::size_t kSize = kActionAddress + kActionBlockCount * kActionBlockStride; // 0x1F00
    static constexpr std::uint16_t kChecksumStart = 0x8B82;

    KeyboardMemory() { ResetToDefaults(); }

    // The factory state: default settings, nothing remapped, empty blocks.
    void ResetToDefaults();

    // Reads or writes bytes at the address; bytes outside the memory read as
    // 0xFF and are not written. False when any byte lay outside.
    bool Read(std::uint16_t address, std::span<std::uint8_t> out) const;
    bool Write(std::uint16_t address, std::span<const std::uint8_t> bytes);

    // The 17 bytes of the settings region, checksum included.
    std::span<const std::uint8_t> SettingsRegion() const { return {bytes_.data() + kSettingsAddress, 17}; }
    // Sets settings byte 0..14 and keeps the checksum right.
    bool SetSettingsByte(int index, std::uint8_t value);

    bool RegionValid(Region region) const;
    // Breaks the checksum of a region (of the first action block for the blocks).
    void DamageChecksum(Region region);

    // The state file: the memory image, exactly kSize bytes. A missing or
    // damaged file leaves the memory as it is and returns false.
    bool Load(const QString& path);
    bool Save(const QString& path) const;

    // The region in hex, 32 bytes a line, for the shell.
    QString Dump(Region region) const;

private:
    void Seal(std::uint16_t address, std::uint16_t count);
    bool Sealed(std::uint16_t address, std::uint16_t count) const;

    std::array<std::uint8_t, kSize> bytes_{};
};

} // namespace j460::sim
