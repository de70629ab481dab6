/*
 * Checks the 16-bit additive checksum and the little-endian read and write helpers against
 * hand-worked values.
 */
#include "support/Checksum.h"

#include <array>

#include <gtest/gtest.h>

using namespace j460;

TEST(Checksum, AddsBytesToTheStartValueAndWraps)
{
    const std::array<std::uint8_t, 4> bytes{0x01, 0x02, 0xFF, 0x80};
    // 0x01 + 0x02 + 0xFF + 0x80 = 0x0182 from zero; from 0x8B82 the same bytes give 0x8B82 +
    // 0x0182 = 0x8D04.
    EXPECT_EQ(AdditiveChecksum16(bytes, 0x0000), 0x0182);
    EXPECT_EQ(AdditiveChecksum16(bytes, 0x8B82), 0x8D04);
    // 0xFFFF + 0x0182 = 0x10181, which wraps to 16 bits as 0x0181.
    EXPECT_EQ(AdditiveChecksum16(bytes, 0xFFFF), 0x0181);
    // No bytes leave the start value unchanged.
    EXPECT_EQ(AdditiveChecksum16({}, 0x5678), 0x5678);
}

TEST(Checksum, LittleEndianAccessorsRoundTrip)
{
    std::array<std::uint8_t, 4> bytes{};
    WriteLe16(bytes.data(), 0x8B82);
    EXPECT_EQ(bytes[0], 0x82);
    EXPECT_EQ(bytes[1], 0x8B);
    WriteLe32(bytes.data(), 0x80000000u);
    EXPECT_EQ(bytes[3], 0x80);
    EXPECT_EQ(ReadLe32(bytes.data()), 0x80000000u);
    // After the 32-bit write the bytes are 00 00 00 80, so the 16-bit read at offset 2 takes 0x00
    // as the low byte and 0x80 as the high one.
    EXPECT_EQ(ReadLe16(bytes.data() + 2), 0x8000);
}
