/*
 * Round-trips WireMessage values through EncodeWireMessage and WireDecoder. The first test feeds
 * two encoded messages one byte at a time and expects both back whole. The second test gives three
 * malformed streams and expects no message and a Damaged decoder for each. The malformed streams
 * follow the layout the code implies: a little-endian 32-bit length, then a type byte at offset 4.
 */
#include "platform/hid/SimulatorWire.h"

#include "support/Checksum.h"

#include <gtest/gtest.h>

namespace j460::platform {
namespace {

WireMessage StateMessage()
{
    WireMessage message;
    message.type = WireType::State;
    message.state.plugged = true;
    message.state.deviceNumber = 7;
    // The second interface carries a 300-byte report descriptor, which is checked below to arrive
    // intact in size.
    message.state.interfaces = {{0x062A, 0x8555, 0x0303, QStringLiteral("Keyboard"), QByteArray("\x05\x01", 2)},
                                {0x062A, 0x8555, 0x0303, QStringLiteral("Vendor"), QByteArray(300, '\x81')}};
    return message;
}

TEST(SimulatorWire, MessagesSurviveArrivingByteByByte)
{
    WireMessage result;
    result.type = WireType::Result;
    result.sequence = 42;
    result.ok = true;
    result.count = 1029;
    result.bytes = QByteArray(1029, '\x42');
    const QByteArray stream = EncodeWireMessage(StateMessage()) + EncodeWireMessage(result);

    WireDecoder decoder;
    std::vector<WireMessage> decoded;
    for (char byte : stream) {
        decoder.Append(QByteArray(1, byte));
        // Next is drained after every byte because one Append may complete a message. A partial
        // message must give nullopt without marking the stream damaged, as the final Damaged check
        // shows.
        while (std::optional<WireMessage> message = decoder.Next())
            decoded.push_back(*message);
    }
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0].state.deviceNumber, 7u);
    ASSERT_EQ(decoded[0].state.interfaces.size(), 2u);
    EXPECT_EQ(decoded[0].state.interfaces[1].productName, QStringLiteral("Vendor"));
    EXPECT_EQ(decoded[0].state.interfaces[1].reportDescriptor.size(), 300);
    EXPECT_EQ(decoded[1].sequence, 42u);
    EXPECT_EQ(decoded[1].bytes, result.bytes);
    EXPECT_FALSE(decoder.Damaged());
}

TEST(SimulatorWire, DamagedStreamsAreRecognised)
{
    QByteArray tooLong(4, '\0');
    // A declared length of 0x7FFFFFFF must be refused as damage, not waited for.
    WriteLe32(reinterpret_cast<std::uint8_t*>(tooLong.data()), 0x7FFFFFFF);
    QByteArray badType = EncodeWireMessage(StateMessage());
    badType[4] = 99; // the type byte, right after the length
    QByteArray shortBody(4, '\0');
    // A length of 3 with all 3 bytes present is whole by its length but too short for a message
    // body. It must count as damage, unlike a stream that is merely incomplete.
    WriteLe32(reinterpret_cast<std::uint8_t*>(shortBody.data()), 3);
    shortBody += QByteArray(3, '\x01');

    for (const QByteArray& stream : {tooLong, badType, shortBody}) {
        WireDecoder decoder;
        decoder.Append(stream);
        EXPECT_FALSE(decoder.Next().has_value());
        EXPECT_TRUE(decoder.Damaged());
    }
}

} // namespace
} // namespace j460::platform
