#pragma once

#include "platform/hid/HidEndpoint.h"
#include "platform/hid/SimulatorWire.h"

#include <QLocalSocket>
#include <QObject>
#include <QTimer>

#include <map>

namespace j460::platform {

// The keyboard that j460-sim serves, reached over its local socket. While
// j460-sim is not running the keyboard counts as unplugged; the endpoint
// keeps trying to connect, so starting j460-sim plugs the keyboard in and
// stopping it unplugs it.
class SocketHidEndpoint final : public QObject, public HidEndpoint
{
    Q_OBJECT

public:
    explicit SocketHidEndpoint(QString socketName, QObject* parent = nullptr);
    ~SocketHidEndpoint() override;

    void SetListener(Listener* listener) override { listener_ = listener; }
    HidEndpointState State() const override { return state_; }

    TransferOutcome Write(std::uint32_t deviceNumber, int interfaceIndex,
                          std::span<const std::uint8_t> report) override;
    TransferOutcome GetFeature(std::uint32_t deviceNumber, int interfaceIndex, std::span<std::uint8_t> buffer) override;
    TransferOutcome SetFeature(std::uint32_t deviceNumber, int interfaceIndex,
                               std::span<const std::uint8_t> report) override;

private:
    TransferOutcome Call(WireType type, std::uint32_t deviceNumber, int interfaceIndex, QByteArray bytes,
                         QByteArray* reply = nullptr);
    void TryConnect();
    void ReadMessages();
    void Take(WireMessage message);
    void Disconnected();
    void SetState(HidEndpointState state);

    QString socketName_;
    QLocalSocket socket_;
    QTimer reconnectTimer_;
    WireDecoder decoder_;
    HidEndpointState state_;
    Listener* listener_ = nullptr;
    std::uint32_t sequence_ = 0;
    std::map<std::uint32_t, WireMessage> results_;
    static constexpr int kReplyTimeoutMs = 2000; // how long a transfer waits for j460-sim
};

} // namespace j460::platform
