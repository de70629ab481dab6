#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace j460::sim {

// The J460's key matrix as its firmware describes it: 8 columns, 15 rows,
// key code = row × 8 + column. The seven macro keys sit at codes 7, 15, 23,
// 31, 39, 8 and 21; the keyboard's own function keys (Fn, the two locks,
// mute and the two extra keys) at 0x28..0x2D, where nothing is remapped.
inline constexpr int kMatrixColumns = 8;
inline constexpr int kMatrixRows = 15;
inline constexpr int kMatrixCells = kMatrixColumns * kMatrixRows;
// The auxiliary table: the key list index at each matrix code (0xFF: none).
inline constexpr int kAuxiliaryColumns = 8;
inline constexpr int kAuxiliaryRows = 16;
inline constexpr int kIndicatorCount = 5;

// A key of the picture's key list and where the keyboard has it.
struct MatrixKey
{
    std::string_view name;
    int code; // -1: this keyboard lacks the key
};

inline constexpr int kListedKeys = 126;
// In the order of the program's key list, which indexes the position report.
extern const std::array<MatrixKey, kListedKeys> kMatrixKeys;

// Matrix codes of macro keys 0..6.
inline constexpr std::array<int, 7> kMacroKeyCodes = {7, 15, 23, 31, 39, 8, 21};

// Feature reports 0x10, 0x11 and 0x12, on their data bytes.
void FillMatrixDescription(std::span<std::uint8_t> data);
void FillKeyPositions(std::span<std::uint8_t> data);
void FillAuxiliaryTable(std::span<std::uint8_t> data);

} // namespace j460::sim
