#pragma once

#include "macro/AssignmentRecord.h"
#include "support/ByteImage.h"

#include <QString>

#include <cstdint>

namespace j460 {

inline constexpr std::uint16_t kProfileChecksumStart = 0x8B82;
inline constexpr int kKeyModes = 4;
inline constexpr int kMacroKeys = 7;
inline constexpr int kRemapEntries = 48;
inline constexpr int kProfiles = 5;

// The checksum of every keyboard region and of the profile record.
std::uint16_t ProfileChecksum(std::span<const std::uint8_t> bytes);

// Keyboard memory at 0x000: fifteen settings bytes and their checksum.
class SettingsBlock : public ByteImage<17>
{
public:
    static constexpr std::size_t kDataSize = 15;

    static SettingsBlock Default();

    std::uint8_t Brightness() const { return U8(0); }
    void SetBrightness(std::uint8_t level) { SetU8(0, level); }
    bool UserChangedLevels() const { return U8(1) != 0; }
    void MarkUserChangedLevels() { SetU8(1, 1); }
    std::uint8_t BasicColour() const { return U8(2); }
    void SetBasicColour(std::uint8_t colour) { SetU8(2, colour); }
    std::uint8_t Speed() const { return U8(3); }
    void SetSpeed(std::uint8_t speed) { SetU8(3, speed); }
    std::uint8_t KeyMode() const { return U8(5); }
    void SetKeyMode(std::uint8_t mode) { SetU8(5, mode); }
    // A key mode the keyboard reports beyond the four has no effect byte.
    std::uint8_t Effect(int mode) const { return IsKeyMode(mode) ? U8(6 + static_cast<std::size_t>(mode)) : 0; }
    void SetEffect(int mode, std::uint8_t effect)
    {
        if (IsKeyMode(mode))
            SetU8(6 + static_cast<std::size_t>(mode), effect);
    }
    static constexpr bool IsKeyMode(int mode) { return mode >= 0 && mode < kKeyModes; }
    bool UserLighting() const { return U8(10) != 0; }
    void SetUserLighting(bool on) { SetU8(10, on ? 1 : 0); }
    std::uint8_t UserLightingSlot() const { return U8(11); }

    // The settings bytes 0..14 alone, as a settings report carries them.
    std::span<const std::uint8_t, kDataSize> Data() const { return Slice<kDataSize>(0); }
    std::span<std::uint8_t, kDataSize> Data() { return Slice<kDataSize>(0); }
    bool ChecksumValid() const { return U16(kDataSize) == ProfileChecksum(Data()); }
    void Seal() { SetU16(kDataSize, ProfileChecksum(Data())); }
};
static_assert(sizeof(SettingsBlock) == 17);

// Keyboard memory at 0x100: 4 modes × 48 key usage codes and their checksum.
class KeyRemapTable : public ByteImage<386>
{
public:
    static constexpr std::size_t kDataSize = 384;

    std::uint16_t Entry(int mode, int index) const { return U16(Offset(mode, index)); }
    void SetEntry(int mode, int index, std::uint16_t code) { SetU16(Offset(mode, index), code); }
    bool ChecksumValid() const { return U16(kDataSize) == ProfileChecksum(Slice<kDataSize>(0)); }
    void Seal() { SetU16(kDataSize, ProfileChecksum(Slice<kDataSize>(0))); }

private:
    static std::size_t Offset(int mode, int index)
    {
        return 2 * (static_cast<std::size_t>(mode) * kRemapEntries + static_cast<std::size_t>(index));
    }
};
static_assert(sizeof(KeyRemapTable) == 386);

// One 256-byte block of keyboard memory at 0x300: a macro key's action block
// and its checksum.
class KeyBlock : public ByteImage<256>
{
public:
    ActionBlock Block() const;
    void SetBlock(const ActionBlock& block);
    bool ChecksumValid() const;
    void Seal();
};
static_assert(sizeof(KeyBlock) == 256);

// Keyboard memory at 0x300: 28 key blocks, block mode × 7 + key.
class KeyBlockImage : public ByteImage<7168>
{
public:
    KeyBlock Block(int mode, int key) const;
    void SetBlock(int mode, int key, const KeyBlock& block);
    static std::size_t Offset(int mode, int key)
    {
        return KeyBlock::kSize * (static_cast<std::size_t>(mode) * kMacroKeys + static_cast<std::size_t>(key));
    }
};
static_assert(sizeof(KeyBlockImage) == 7168);

// Everything the program knows about one profile, the same bytes in memory
// and in its file; three regions are the keyboard's own memory.
class ProfileRecord : public ByteImage<75418>
{
public:
    static constexpr int kMaxNameLength = 20;
    static constexpr int kMaxPathLength = 520;
    static constexpr std::size_t kChecksumOffset = 75416;
    static constexpr std::size_t kSettingsOffset = 75004;
    static constexpr std::size_t kRemapOffset = 75021;
    static constexpr std::size_t kKeyBlocksOffset = 67836;

    // A new profile n (0..4): "PROFILE" + (n + 1), default settings, keys and repeat.
    static ProfileRecord Default(int n);
    // The name profile n is shown by: the one the user gave it, or for a
    // profile never named (empty, or still "PROFILE" + (n + 1)) the word the
    // language has for a profile, followed by n + 1.
    static QString ShownName(const QString& name, int n, const QString& profileWord);

    QString Name() const;
    void SetName(const QString& name);
    QString ProgramPath() const;
    void SetProgramPath(const QString& path);
    // The name's and the program path's whole fields, as the profile manager's table holds them.
    std::span<const std::uint8_t, 42> NameArea() const { return Slice<42>(0); }
    std::span<std::uint8_t, 42> NameArea() { return Slice<42>(0); }
    std::span<const std::uint8_t, 1042> PathArea() const { return Slice<1042>(42); }
    std::span<std::uint8_t, 1042> PathArea() { return Slice<1042>(42); }

    AssignmentRecord Assignment(int mode, int key) const;
    void SetAssignment(int mode, int key, const AssignmentRecord& record);
    QString LaunchPath(int mode, int key) const;
    void SetLaunchPath(int mode, int key, const QString& path);
    QString Text(int mode, int key) const;
    void SetText(int mode, int key, const QString& text);

    KeyBlockImage KeyBlocks() const;
    void SetKeyBlocks(const KeyBlockImage& blocks);
    SettingsBlock Settings() const;
    void SetSettings(const SettingsBlock& settings);
    KeyRemapTable Remap() const;
    void SetRemap(const KeyRemapTable& remap);

    // The key mode in use (settings byte 5); above 3 nothing is indexed by it.
    std::uint8_t KeyMode() const { return U8(kSettingsOffset + 5); }

    std::int32_t RepeatDelay() const { return I32(75407); }
    void SetRepeatDelay(std::int32_t delay) { SetI32(75407, delay); }
    std::int32_t RepeatSpeed() const { return I32(75411); }
    void SetRepeatSpeed(std::int32_t speed) { SetI32(75411, speed); }
    std::uint8_t UserColour() const { return U8(75415); }
    void SetUserColour(std::uint8_t colour) { SetU8(75415, colour); }

    std::uint16_t StoredChecksum() const { return U16(kChecksumOffset); }
    std::uint16_t ComputedChecksum() const { return ProfileChecksum(Bytes().first<kChecksumOffset>()); }
    bool ChecksumValid() const { return StoredChecksum() == ComputedChecksum(); }
    void SealRecord() { SetU16(kChecksumOffset, ComputedChecksum()); }
    // Region checksums, key blocks made equal to the assignments, record checksum.
    void Seal();
    // Event counts of the assignments and key blocks cut to a block's room,
    // the record sealed again when one was beyond it.
    void CutEventCountsToRoom();

private:
    static std::size_t AssignmentOffset(int mode, int key) { return 1084 + 2100 * Index(mode) + 300 * Index(key); }
    static std::size_t LaunchPathOffset(int mode, int key) { return 9484 + 7294 * Index(mode) + 1042 * Index(key); }
    static std::size_t TextOffset(int mode, int key) { return 38660 + 7294 * Index(mode) + 1042 * Index(key); }
    static std::size_t Index(int value) { return static_cast<std::size_t>(value); }
};
static_assert(sizeof(ProfileRecord) == 75418);

} // namespace j460
