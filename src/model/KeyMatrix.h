#pragma once

#include "support/ByteImage.h"

#include <cstdint>
#include <functional>
#include <span>

namespace j460 {

// Feature report 0x10: the key matrix and auxiliary table dimensions, kept
// clamped to what the caches hold.
class KeyMatrixInfo : public ByteImage<7>
{
public:
    static constexpr int kMaxColumns = 8;
    static constexpr int kMaxRows = 32;

    int Columns() const { return U8(2); }
    int Rows() const { return U8(3); }
    int AuxColumns() const { return U8(4); }
    int AuxRows() const { return U8(5); }
    void Clamp();
    bool HasDimensions() const { return Columns() && Rows() && AuxColumns() && AuxRows(); }
};
static_assert(sizeof(KeyMatrixInfo) == 7);

// Feature report 0x11: for each key list index, the key's matrix code + 1 (0: absent).
class KeyPositionTable : public ByteImage<256>
{
public:
    int Entry(int keyIndex) const { return U8(static_cast<std::size_t>(keyIndex)); }
};
static_assert(sizeof(KeyPositionTable) == 256);

// Feature report 0x13: red, green and blue planes of rows × columns bytes,
// each column-major, then the five indicator bytes.
class KeyColourImage : public ByteImage<KeyMatrixInfo::kMaxRows * KeyMatrixInfo::kMaxColumns * 3 + 5>
{
public:
    static constexpr int kIndicators = 5;
    // Red in the low byte, as every colour of the program.
    std::uint32_t Colour(int rows, int columns, int row, int column) const;
    bool IndicatorLit(int rows, int columns, int indicator) const;
};
static_assert(sizeof(KeyColourImage) == 773);

// Feature report 0x12: kept as read; nothing uses its content.
class AuxiliaryKeyTable : public ByteImage<KeyMatrixInfo::kMaxColumns * KeyMatrixInfo::kMaxRows>
{};
static_assert(sizeof(AuxiliaryKeyTable) == 256);

// Where the keyboard says each listed key sits, which keys can be
// reassigned, and the colours the keys show.
class KeyMatrix
{
public:
    static constexpr int kRemapEntries = 48;
    // Reads feature report id into the whole of bytes; false on any failure.
    using FeatureReader = std::function<bool(std::uint8_t reportId, std::span<std::uint8_t> bytes)>;

    KeyMatrix() { Clear(); }

    // Reads dimensions, positions, colours and the auxiliary table, in the
    // keyboard's order; any failure leaves the caches cleared.
    bool Read(const FeatureReader& read);
    // Reads the key colours again; false (and the old colours kept) on failure.
    bool ReadColours(const FeatureReader& read);
    void Clear();
    bool MatrixRead() const { return matrixRead_; }

    const KeyMatrixInfo& Info() const { return info_; }
    // The key's matrix code when it is valid in this matrix, else -1.
    int MatrixCode(int keyIndex) const;
    // 0..47 for keys that can be reassigned, else -1.
    int RemapIndex(int keyIndex) const;
    // 0..6 for the macro keys (which always have a remap index), else -1.
    int MacroKeyIndex(int keyIndex) const;
    // The key list index of macro key 0..6, or -1 when the keyboard lacks it.
    int KeyOfMacroKey(int macroKey) const;

    std::uint32_t KeyColour(int keyIndex) const;
    bool IndicatorLit(int indicator) const;

private:
    int ColourBytes() const { return info_.Rows() * info_.Columns() * 3 + KeyColourImage::kIndicators; }
    bool ReadAll(const FeatureReader& read);

    KeyMatrixInfo info_;
    KeyPositionTable positions_;
    KeyColourImage colours_;
    AuxiliaryKeyTable auxiliary_;
    bool matrixRead_ = false;
};

} // namespace j460
