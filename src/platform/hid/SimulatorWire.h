#pragma once

#include "platform/hid/HidEndpoint.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace j460::platform {

// The local socket between the emulator backend and j460-sim: the USB cable
// of the simulated keyboard. Each message is a 32-bit little-endian length
// and a QDataStream body.
enum class WireType : std::uint8_t {
    State = 1,      // simulator → program: plugged, device number, interfaces
    Write = 2,      // program → simulator: output report
    GetFeature = 3, // program → simulator: feature read (buffer with its id)
    SetFeature = 4, // program → simulator: feature write
    Result = 5,     // simulator → program: outcome of the request of the same sequence
    Input = 6,      // simulator → program: input report
};

struct WireMessage
{
    WireType type = WireType::State;
    std::uint32_t sequence = 0;
    std::uint32_t deviceNumber = 0;
    std::int32_t interfaceIndex = 0;
    QByteArray bytes;
    bool ok = false;
    std::uint32_t count = 0;
    QString reason;
    HidEndpointState state;
};

QByteArray EncodeWireMessage(const WireMessage& message);

// Splits the byte stream into messages. A length beyond any real message or
// a body that does not decode marks the stream damaged; the peer then drops
// the connection.
class WireDecoder
{
public:
    void Append(const QByteArray& bytes) { buffer_.append(bytes); }
    std::optional<WireMessage> Next();
    bool Damaged() const { return damaged_; }

private:
    QByteArray buffer_;
    bool damaged_ = false;
};

// The socket both sides use unless told otherwise: "j460-sim.socket" in the
// user's runtime folder.
QString DefaultSimulatorSocket();

} // namespace j460::platform
