#pragma once

#include "platform/hid/HidEndpoint.h"
#include "platform/hid/SimulatorWire.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>

#include <list>
#include <optional>

namespace j460::sim {

class Keyboard;

// Serves the keyboard over a local socket to every program that connects,
// as a hidraw node serves every process that opens it: each request is
// answered to its sender, input reports and plug changes go to all. Which
// of them may write is theirs to settle (the keyboard's lock file). Only the
// same user can connect.
class SimulatorServer final : public QObject, private platform::HidEndpoint::Listener
{
    Q_OBJECT

public:
    SimulatorServer(Keyboard& keyboard, QObject* parent = nullptr);
    ~SimulatorServer() override;

    bool Listen(const QString& socketName, QString* error);
    QString SocketName() const { return server_.fullServerName(); }

private:
    struct Client
    {
        QLocalSocket* socket; // dropped from the list as it is destroyed
        platform::WireDecoder decoder;
    };

    void Accept();
    void ReadRequests(Client& client);
    // The result of a request; nothing for a message that is none.
    std::optional<platform::WireMessage> Answer(const platform::WireMessage& request);
    platform::WireMessage StateMessage() const;
    static void Send(QLocalSocket* socket, const platform::WireMessage& message);
    void SendToAll(const platform::WireMessage& message);

    void InputReport(std::uint32_t deviceNumber, int interfaceIndex, const QByteArray& report) override;
    void StateChanged() override;

    Keyboard& keyboard_;
    // Before the server: the server deletes the sockets it accepted as it
    // goes, and each socket leaves this list as it is destroyed.
    std::list<Client> clients_;
    QLocalServer server_;
};

} // namespace j460::sim
