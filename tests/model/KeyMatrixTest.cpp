// The key matrix as a keyboard may describe it, from small made-up reports.

#include "model/KeyList.h"
#include "model/KeyMatrix.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace j460;

namespace {

// Feature reports as a keyboard would answer them; a missing one fails.
struct FakeReports
{
    // Canned answers keyed by report id; a test removes one entry to make that read fail.
    std::map<std::uint8_t, std::vector<std::uint8_t>> reports;
    // Every request in order, with the buffer length the reader was handed, so a test can check
    // both the order and the sizes KeyMatrix asks for.
    std::vector<std::pair<std::uint8_t, std::size_t>> asked;

    KeyMatrix::FeatureReader Reader()
    {
        return [this](std::uint8_t id, std::span<std::uint8_t> bytes) {
            asked.emplace_back(id, bytes.size());
            const auto found = reports.find(id);
            if (found == reports.end())
                return false;
            // Zeroes the whole buffer first, so an answer shorter than the request reads as zeros
            // past its end; at most the buffer's length is copied.
            std::fill(bytes.begin(), bytes.end(), 0);
            std::copy_n(found->second.begin(), std::min(bytes.size(), found->second.size()), bytes.begin());
            return true;
        };
    }
};

// A matrix of the given dimensions where key list index i sits at codes[i].
FakeReports Matrix(int columns, int rows, std::map<int, int> codes)
{
    FakeReports fake;
    // Bytes 2 and 3 carry the column and row counts the test asks for.
    fake.reports[0x10] = {0, 0, static_cast<std::uint8_t>(columns), static_cast<std::uint8_t>(rows), 8, 16, 0};
    std::vector<std::uint8_t> positions(256, 0);
    for (const auto& [key, code] : codes)
        positions[static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(code + 1);
    fake.reports[0x11] = positions;
    fake.reports[0x12] = std::vector<std::uint8_t>(128, 0x11);
    // 773 bytes covers the largest colour read, 32 * 8 * 3 + 5, whatever dimensions a test gives.
    fake.reports[0x13] = std::vector<std::uint8_t>(773, 0);
    return fake;
}

TEST(KeyMatrix, DimensionsAreClampedAndReadInTheKeyboardsOrder)
{
    // Nine columns and forty rows are beyond the limits and come back clamped to 8 and 32.
    FakeReports nine = Matrix(9, 40, {{0, 0}});
    KeyMatrix keys;
    ASSERT_TRUE(keys.Read(nine.Reader()));
    EXPECT_EQ(keys.Info().Columns(), 8);
    EXPECT_EQ(keys.Info().Rows(), 32);
    const std::vector<std::pair<std::uint8_t, std::size_t>> order = {
        {0x10, 7}, {0x11, 256}, {0x13, 32 * 8 * 3 + 5}, {0x12, 8 * 16}};
    EXPECT_EQ(nine.asked, order);

    for (const int rows : {0, 1}) {
        FakeReports fake = Matrix(8, rows, {{0, 0}});
        // A matrix with zero rows fails the read; one row is enough.
        EXPECT_EQ(keys.Read(fake.Reader()), rows != 0);
    }
    FakeReports broken = Matrix(8, 16, {{0, 0}});
    // Without report 0x12 the read fails and drops even what the earlier successful read had
    // found.
    broken.reports.erase(0x12);
    EXPECT_FALSE(keys.Read(broken.Reader()));
    EXPECT_FALSE(keys.MatrixRead());
    EXPECT_EQ(keys.MatrixCode(0), -1) << "a failed read leaves nothing behind";
}

TEST(KeyMatrix, OnlyValidCodesInsideTheFirst48AndOutside0x28To0x2DAreReassignable)
{
    struct Case
    {
        int code;
        int matrixCode;
        int remap;
        int macro;
    };
    // Codes 7, 21, 8 and 39 are macro keys 0, 6, 5 and 4. The codes 0x28 through 0x2D and codes of
    // 48 and above keep their matrix code but get no remap index. Code 254 and code 128, which is
    // row 16 of a 16-row matrix, get no matrix code at all.
    const Case cases[] = {
        {7, 7, 7, 0},         {21, 21, 21, 6},      {8, 8, 8, 5},           {39, 39, 39, 4},
        {0x28, 0x28, -1, -1}, {0x2D, 0x2D, -1, -1}, {0x2E, 0x2E, 0x2E, -1}, {47, 47, 47, -1},
        {48, 48, -1, -1},     {254, -1, -1, -1},    {8 * 16, -1, -1, -1}, // row beyond the matrix
    };
    std::map<int, int> codes;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        codes[static_cast<int>(i)] = cases[i].code;
    FakeReports fake = Matrix(8, 16, codes);
    KeyMatrix keys;
    ASSERT_TRUE(keys.Read(fake.Reader()));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int key = static_cast<int>(i);
        EXPECT_EQ(keys.MatrixCode(key), cases[i].matrixCode) << cases[i].code;
        EXPECT_EQ(keys.RemapIndex(key), cases[i].remap) << cases[i].code;
        EXPECT_EQ(keys.MacroKeyIndex(key), cases[i].macro) << cases[i].code;
    }
    EXPECT_EQ(keys.MatrixCode(20), -1) << "position 0: the keyboard lacks the key";
    // Macro key 6 is found at key 1, the key that holds code 21.
    EXPECT_EQ(keys.KeyOfMacroKey(6), 1);
    EXPECT_EQ(keys.KeyOfMacroKey(3), -1) << "no key at code 31";
    EXPECT_EQ(keys.KeyOfMacroKey(7), -1);
}

TEST(KeyMatrix, ColoursArePlanesAddressedColumnMajorThenIndicators)
{
    // With 8 columns, code 0x09 = 1 * 8 + 1 is row 1, column 1.
    FakeReports fake = Matrix(8, 2, {{0, 0x09}}); // row 1, column 1
    std::vector<std::uint8_t>& colours = fake.reports[0x13];
    const int cells = 16;
    // Cells are addressed column-major: column 1 times 2 rows plus row 1 gives cell 3. Each of the
    // three planes has 8 * 2 = 16 cells.
    const int at = 1 + 2 * 1;
    colours[at] = 0x11;
    colours[cells + at] = 0x22;
    colours[2 * cells + at] = 0x33;
    // Indicator bytes follow the three planes, starting at 3 * 16.
    colours[3 * cells + 1] = 1; // caps lock
    KeyMatrix keys;
    ASSERT_TRUE(keys.Read(fake.Reader()));
    // Plane 0 gives the low byte and plane 2 the high byte, so 0x11, 0x22 and 0x33 make 0x332211.
    EXPECT_EQ(keys.KeyColour(0), 0x332211u);
    EXPECT_FALSE(keys.IndicatorLit(0));
    EXPECT_TRUE(keys.IndicatorLit(1));

    colours[at] = 0x44;
    // ReadColours reads only the colour report again, so the new first plane shows up as 0x332244.
    ASSERT_TRUE(keys.ReadColours(fake.Reader()));
    EXPECT_EQ(keys.KeyColour(0), 0x332244u);
    fake.reports.erase(0x13);
    EXPECT_FALSE(keys.ReadColours(fake.Reader()));
    EXPECT_EQ(keys.KeyColour(0), 0x332244u) << "a failed re-read keeps the colours";
}

} // namespace
