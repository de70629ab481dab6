/*
 * Frames WireMessages for the simulator socket and splits the byte stream back into them.
 * EncodeWireMessage writes each field into a QDataStream body and then puts the body's length in
 * front. WireDecoder::Next reads the same fields in the same order, so the two field lists must
 * change together. The decoder keeps unread bytes across Append calls, and once it is damaged it
 * yields nothing more.
 */
#include "platform/hid/SimulatorWire.h"

#include "support/Checksum.h"

#include <QDataStream>
#include <QIODevice>
#include <QStandardPaths>

namespace j460::platform {
namespace {

constexpr qsizetype kLengthBytes = 4;
// A length above this marks the stream damaged instead of waiting for a huge body.
constexpr std::uint32_t kMaxBody = 1u << 20;
// Bounds the interface count read from a body before the vector is sized by it.
constexpr int kMaxInterfaces = 16;

QDataStream& operator<<(QDataStream& out, const HidInterfaceInfo& info)
{
    return out << info.vendorId << info.productId << info.versionNumber << info.productName << info.reportDescriptor;
}

QDataStream& operator>>(QDataStream& in, HidInterfaceInfo& info)
{
    return in >> info.vendorId >> info.productId >> info.versionNumber >> info.productName >> info.reportDescriptor;
}

} // namespace

QByteArray EncodeWireMessage(const WireMessage& message)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out << static_cast<quint8>(message.type) << message.sequence << message.deviceNumber << message.interfaceIndex
        << message.bytes << message.ok << message.count << message.reason << message.state.plugged
        << message.state.deviceNumber << static_cast<qint32>(message.state.interfaces.size());
    for (const HidInterfaceInfo& info : message.state.interfaces)
        out << info;
    // Example: a 40-byte body gets the prefix bytes 28 00 00 00.
    QByteArray frame(kLengthBytes, '\0');
    WriteLe32(reinterpret_cast<std::uint8_t*>(frame.data()), static_cast<std::uint32_t>(body.size()));
    return frame + body;
}

std::optional<WireMessage> WireDecoder::Next()
{
    if (damaged_ || buffer_.size() < kLengthBytes)
        return std::nullopt;
    const std::uint32_t length = ReadLe32(reinterpret_cast<const std::uint8_t*>(buffer_.constData()));
    if (length > kMaxBody) {
        damaged_ = true;
        return std::nullopt;
    }
    // An incomplete message stays in the buffer until more bytes arrive.
    if (buffer_.size() < kLengthBytes + static_cast<qsizetype>(length))
        return std::nullopt;
    const QByteArray body = buffer_.mid(kLengthBytes, length);
    // The message leaves the buffer before decoding, even when its body then proves damaged.
    buffer_.remove(0, kLengthBytes + length);

    QDataStream in(body);
    WireMessage message;
    quint8 type = 0;
    qint32 interfaceCount = 0;
    in >> type >> message.sequence >> message.deviceNumber >> message.interfaceIndex >> message.bytes >> message.ok
        >> message.count >> message.reason >> message.state.plugged >> message.state.deviceNumber >> interfaceCount;
    // Types outside 1 to 6 match no WireType.
    if (in.status() != QDataStream::Ok || type < 1 || type > 6 || interfaceCount < 0
        || interfaceCount > kMaxInterfaces) {
        damaged_ = true;
        return std::nullopt;
    }
    message.type = static_cast<WireType>(type);
    message.state.interfaces.resize(static_cast<std::size_t>(interfaceCount));
    for (HidInterfaceInfo& info : message.state.interfaces)
        in >> info;
    if (in.status() != QDataStream::Ok) {
        damaged_ = true;
        return std::nullopt;
    }
    return message;
}

QString DefaultSimulatorSocket()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/j460-sim.socket");
}

} // namespace j460::platform
