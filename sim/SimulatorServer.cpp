/*
 * Serves the simulated keyboard to local-socket clients. Accept gives each connection its own wire
 * decoder and sends it the current state at once. ReadRequests decodes whatever bytes arrive and
 * hands each request to Answer. Answer calls the keyboard's Write, SetFeature or GetFeature and
 * returns a Result with the request's sequence number. As the keyboard's listener, the server also
 * sends input reports and state changes to every connected client.
 */
#include "sim/SimulatorServer.h"

#include "sim/Keyboard.h"

#include <QLocalSocket>

namespace j460::sim {

using platform::TransferOutcome;
using platform::WireMessage;
using platform::WireType;

SimulatorServer::SimulatorServer(Keyboard& keyboard, QObject* parent) : QObject(parent), keyboard_(keyboard)
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SimulatorServer::Accept);
    // The destructor clears this again, so the keyboard never keeps a pointer to a destroyed
    // server.
    keyboard_.SetListener(this);
}

SimulatorServer::~SimulatorServer()
{
    keyboard_.SetListener(nullptr);
}

bool SimulatorServer::Listen(const QString& socketName, QString* error)
{
    QLocalServer::removeServer(socketName); // a socket file left by a killed run
    if (server_.listen(socketName))
        return true;
    if (error)
        *error = server_.errorString();
    return false;
}

void SimulatorServer::Accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // A std::list keeps each Client at a fixed address while others come and go, which the
        // readyRead lambda's &client needs.
        Client& client = clients_.emplace_back(Client{socket, {}});
        connect(socket, &QLocalSocket::readyRead, this, [this, &client] { ReadRequests(client); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Not before the socket goes: a request being answered may still use its client.
        connect(socket, &QObject::destroyed, this, [this, socket] {
            clients_.remove_if([socket](const Client& client) { return client.socket == socket; });
        });
        // A new client learns the plug state before it sends any request.
        Send(socket, StateMessage());
    }
}

void SimulatorServer::ReadRequests(Client& client)
{
    client.decoder.Append(client.socket->readAll());
    while (std::optional<WireMessage> request = client.decoder.Next()) {
        if (const std::optional<WireMessage> result = Answer(*request))
            Send(client.socket, *result);
    }
    // A stream the decoder cannot parse ends the connection instead of being resynchronised.
    if (client.decoder.Damaged())
        client.socket->abort();
}

std::optional<WireMessage> SimulatorServer::Answer(const WireMessage& request)
{
    auto bytes = reinterpret_cast<const std::uint8_t*>(request.bytes.constData());
    const std::size_t size = static_cast<std::size_t>(request.bytes.size());
    WireMessage result;
    result.type = WireType::Result;
    result.sequence = request.sequence;
    TransferOutcome outcome;
    switch (request.type) {
    case WireType::Write: outcome = keyboard_.Write(request.deviceNumber, request.interfaceIndex, {bytes, size}); break;
    case WireType::SetFeature:
        outcome = keyboard_.SetFeature(request.deviceNumber, request.interfaceIndex, {bytes, size});
        break;
    case WireType::GetFeature: {
        // GetFeature fills a copy of the request bytes, whose size is the buffer offered; only the
        // first count bytes go back.
        QByteArray buffer = request.bytes;
        outcome = keyboard_.GetFeature(request.deviceNumber, request.interfaceIndex,
                                       {reinterpret_cast<std::uint8_t*>(buffer.data()), size});
        result.bytes = buffer.left(static_cast<qsizetype>(outcome.count));
        break;
    }
    default: return std::nullopt; // not a request
    }
    result.ok = outcome.ok;
    result.count = static_cast<std::uint32_t>(outcome.count);
    result.reason = outcome.reason;
    return result;
}

void SimulatorServer::Send(QLocalSocket* socket, const WireMessage& message)
{
    // A client whose socket is no longer connected is skipped, so broadcasts to it are dropped
    // until its socket is destroyed.
    if (socket && socket->state() == QLocalSocket::ConnectedState) {
        socket->write(platform::EncodeWireMessage(message));
        // Pushes the bytes out now instead of waiting for the event loop.
        socket->flush();
    }
}

void SimulatorServer::SendToAll(const WireMessage& message)
{
    for (const Client& client : clients_)
        Send(client.socket, message);
}

void SimulatorServer::InputReport(std::uint32_t deviceNumber, int interfaceIndex, const QByteArray& report)
{
    WireMessage message;
    message.type = WireType::Input;
    message.deviceNumber = deviceNumber;
    message.interfaceIndex = interfaceIndex;
    message.bytes = report;
    SendToAll(message);
}

WireMessage SimulatorServer::StateMessage() const
{
    WireMessage message;
    message.type = WireType::State;
    message.state = keyboard_.State();
    return message;
}

void SimulatorServer::StateChanged()
{
    SendToAll(StateMessage());
}

} // namespace j460::sim
