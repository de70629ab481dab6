#pragma once

#include "platform/hid/HidEndpoint.h"
#include "platform/hid/SimulatorWire.h"

#include <QLocalServer>
#include <QObject>
#include <QPointer>

namespace j460::sim {

class Keyboard;

// Serves the keyboard to one program at a time over a local socket; a new
// connection replaces the old one. Only the same user can connect.
class SimulatorServer final : public QObject, private platform::HidEndpoint::Listener
{
    Q_OBJECT

public:
    SimulatorServer(Keyboard& keyboard, QObject* parent = nullptr);
    ~SimulatorServer() override;

    bool Listen(const QString& socketName, QString* error);
    QString SocketName() const { return server_.fullServerName(); }

private:
    void Accept();
    void ReadRequests();
    void Answer(const platform::WireMessage& request);
    void Send(const platform::WireMessage& message);

    void InputReport(std::uint32_t deviceNumber, int interfaceIndex, const QByteArray& report) override;
    void StateChanged() override;

    Keyboard& keyboard_;
    QLocalServer server_;
    QPointer<QLocalSocket> client_;
    platform::WireDecoder decoder_;
};

} // namespace j460::sim
