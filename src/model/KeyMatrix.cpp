/*
 * Reads the keyboard's key layout through four feature reports and answers per-key questions from
 * them. The info report gives the matrix dimensions, the position table maps each key list index
 * to its matrix code plus one, and the colour and auxiliary reports fill images sized from those
 * dimensions. Read clears everything, then reads in order: info, positions, colours, auxiliary.
 * Any failure clears everything again and leaves matrixRead_ false. ReadColours and IndicatorLit
 * act only after a full read. A matrix code keeps the row above its low three bits and the column
 * in them.
 */
#include "model/KeyMatrix.h"

#include "model/KeyList.h"

#include <algorithm>

namespace j460 {
namespace {

constexpr std::uint8_t kInfoReport = 0x10;
constexpr std::uint8_t kPositionReport = 0x11;
constexpr std::uint8_t kAuxiliaryReport = 0x12;
constexpr std::uint8_t kColourReport = 0x13;
constexpr int kNoKeyCode = 254;
constexpr int kNoKeyCodeEither = 255;
// Keys at these codes are the keyboard's own and are never reassigned.
constexpr int kFirstFixedCode = 0x28;
constexpr int kLastFixedCode = 0x2D;

std::uint8_t ClampByte(std::uint8_t value, int most)
{
    return static_cast<std::uint8_t>(std::min<int>(value, most));
}

} // namespace

// Bytes 2 and 4 are capped at kMaxColumns and bytes 3 and 5 at kMaxRows before ReadAll derives
// read sizes from them.
void KeyMatrixInfo::Clamp()
{
    SetU8(2, ClampByte(U8(2), kMaxColumns));
    SetU8(3, ClampByte(U8(3), kMaxRows));
    SetU8(4, ClampByte(U8(4), kMaxColumns));
    SetU8(5, ClampByte(U8(5), kMaxRows));
}

// Red, green and blue sit in three planes of rows*columns bytes, each stored column by column. For
// example, with 6 rows and 8 columns the plane is 48 bytes, and row 2, column 3 gives at = 20.
// Bytes 20, 68 and 116 then become the low, middle and high bytes.
std::uint32_t KeyColourImage::Colour(int rows, int columns, int row, int column) const
{
    const std::size_t plane = static_cast<std::size_t>(rows * columns);
    const std::size_t at = static_cast<std::size_t>(row + rows * column);
    return U8(at) | (U8(plane + at) << 8) | (static_cast<std::uint32_t>(U8(2 * plane + at)) << 16);
}

bool KeyColourImage::IndicatorLit(int rows, int columns, int indicator) const
{
    // The indicator bytes follow the three colour planes.
    return U8(static_cast<std::size_t>(rows * columns * 3 + indicator)) != 0;
}

void KeyMatrix::Clear()
{
    info_.Clear();
    positions_.Clear();
    colours_.Clear();
    // The auxiliary image is cleared to 0xFF rather than to zero.
    std::ranges::fill(auxiliary_.Bytes(), 0xFF);
    matrixRead_ = false;
}

bool KeyMatrix::Read(const FeatureReader& read)
{
    Clear();
    matrixRead_ = ReadAll(read);
    // Clearing again ensures that a read failing part-way leaves no partial layout behind.
    if (!matrixRead_)
        Clear();
    return matrixRead_;
}

bool KeyMatrix::ReadAll(const FeatureReader& read)
{
    if (!read(kInfoReport, info_.Bytes()))
        return false;
    info_.Clamp();
    if (!info_.HasDimensions())
        return false;
    const auto auxiliaryBytes = static_cast<std::size_t>(info_.AuxColumns() * info_.AuxRows());
    return read(kPositionReport, positions_.Bytes())
        && read(kColourReport, colours_.Bytes().first(static_cast<std::size_t>(ColourBytes())))
        && read(kAuxiliaryReport, auxiliary_.Bytes().first(auxiliaryBytes));
}

bool KeyMatrix::ReadColours(const FeatureReader& read)
{
    if (!matrixRead_)
        return false;
    // Reading into a separate image keeps the previous colours if the read fails.
    KeyColourImage fresh;
    if (!read(kColourReport, fresh.Bytes().first(static_cast<std::size_t>(ColourBytes()))))
        return false;
    colours_ = fresh;
    return true;
}

int KeyMatrix::MatrixCode(int keyIndex) const
{
    // A position entry of 0 means the key is absent, and stored entries are the code plus one.
    if (keyIndex < 0 || keyIndex >= kKeyListSize || positions_.Entry(keyIndex) == 0)
        return -1;
    // For example, entry 20 gives code 19, which is row 2, column 3.
    const int code = positions_.Entry(keyIndex) - 1;
    const int row = code >> 3;
    const int column = code & 7;
    const bool valid = code != kNoKeyCode && code != kNoKeyCodeEither && row < info_.Rows() && column < info_.Columns();
    return valid ? code : -1;
}

int KeyMatrix::RemapIndex(int keyIndex) const
{
    const int code = MatrixCode(keyIndex);
    // Codes 0x28 to 0x2D are the keyboard's own keys and never get a remap index.
    if (code < 0 || (code >= kFirstFixedCode && code <= kLastFixedCode))
        return -1;
    // For example, code 19 gives row 2, column 3; with 8 columns that is 8*2+3 = 19.
    const int index = info_.Columns() * (code >> 3) + (code & 7);
    return index < kRemapEntries ? index : -1;
}

int KeyMatrix::MacroKeyIndex(int keyIndex) const
{
    if (RemapIndex(keyIndex) < 0)
        return -1;
    // The macro key number is the code's position in kMacroKeyMatrixCodes, and only keys that can
    // be remapped qualify.
    const auto found = std::ranges::find(kMacroKeyMatrixCodes, MatrixCode(keyIndex));
    return found == kMacroKeyMatrixCodes.end() ? -1 : static_cast<int>(found - kMacroKeyMatrixCodes.begin());
}

int KeyMatrix::KeyOfMacroKey(int macroKey) const
{
    if (macroKey < 0 || macroKey >= static_cast<int>(kMacroKeyMatrixCodes.size()))
        return -1;
    // Adding one matches the code to the form the position table stores; the first key holding it
    // is returned.
    const int wanted = kMacroKeyMatrixCodes[static_cast<std::size_t>(macroKey)] + 1;
    for (int key = 0; key < kKeyListSize; ++key) {
        if (positions_.Entry(key) == wanted)
            return key;
    }
    return -1;
}

std::uint32_t KeyMatrix::KeyColour(int keyIndex) const
{
    const int code = MatrixCode(keyIndex);
    // An absent or invalid key reads as colour 0.
    return code < 0 ? 0 : colours_.Colour(info_.Rows(), info_.Columns(), code >> 3, code & 7);
}

bool KeyMatrix::IndicatorLit(int indicator) const
{
    return matrixRead_ && indicator >= 0 && indicator < KeyColourImage::kIndicators
        && colours_.IndicatorLit(info_.Rows(), info_.Columns(), indicator);
}

} // namespace j460
