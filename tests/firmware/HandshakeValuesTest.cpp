/*
 * Checks that the shipped handshake file reads into exactly the values the emulator's download
 * mode holds. Also checks that ParseHandshakeValues takes only nine values of 14 hex digits,
 * allowing comments, blank lines, surrounding spaces, CRLF and either letter case.
 */
#include "firmware/HandshakeValues.h"
#include "sim/DownloadMode.h"

#include <gtest/gtest.h>

namespace j460 {
namespace {

TEST(HandshakeValues, TheShippedFileHoldsTheEmulatorsValues)
{
    const std::optional<HandshakeValues> values = ReadHandshakeValues(QStringLiteral(J460_HANDSHAKE_FILE));
    ASSERT_TRUE(values);
    const auto& expected = sim::DownloadMode::Handshake();
    EXPECT_TRUE(std::equal(values->begin(), values->end(), expected.begin(), expected.end()));
}

TEST(HandshakeValues, OnlyNineValuesOf14DigitsAreTaken)
{
    const QByteArray value = "0123456789abCD\n";
    const struct
    {
        QByteArray text;
        bool ok;
    } cases[] = {
        {value.repeated(9), true},
        {"# comment\n\n" + value.repeated(4) + "  0123456789ABCD \r\n" + value.repeated(4), true},
        {value.repeated(8), false},
        {value.repeated(10), false},
        {value.repeated(8) + "0123456789ABC\n", false},
        {value.repeated(8) + "0123456789ABCDE\n", false},
        {value.repeated(8) + "0123456789ABCG\n", false},
        {value.repeated(8) + "01234567 9ABCD\n", false},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(ParseHandshakeValues(testCase.text).has_value(), testCase.ok) << testCase.text.toStdString();
    // The 14 digits pair up into seven bytes, in order, first pair first.
    EXPECT_EQ((*ParseHandshakeValues(value.repeated(9)))[8],
              (HandshakeValue{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD}));
}

} // namespace
} // namespace j460
