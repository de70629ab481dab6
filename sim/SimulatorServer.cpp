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
        if (client_)
            client_->deleteLater();
        client_ = socket;
        decoder_ = platform::WireDecoder();
        connect(socket, &QLocalSocket::readyRead, this, &SimulatorServer::ReadRequests);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        StateChanged();
    }
}

void SimulatorServer::ReadRequests()
{
    if (!client_)
        return;
    decoder_.Append(client_->readAll());
    while (std::optional<WireMessage> request = decoder_.Next())
        Answer(*request);
    if (decoder_.Damaged())
        client_->abort();
}

void SimulatorServer::Answer(const WireMessage& request)
{
    auto bytes = reinterpret_cast<const std::uint8_t*>(request.bytes.constData());
    const std::size_t size = static_cast<std::size_t>(request.bytes.size());
    WireMessage result;
    result.type = WireType::Result;
    result.sequence = request.sequence;
    TransferOutcome outcome;
    switch (request.type) {
    case WireType::Write:
        outcome = keyboard_.Write(request.deviceNumber, request.interfaceIndex, {bytes, size});
        break;
    case WireType::SetFeature:
        outcome = keyboard_.SetFeature(request.deviceNumber, request.interfaceIndex, {bytes, size});
        break;
    case WireType::GetFeature: {
        QByteArray buffer = request.bytes;
        outcome = keyboard_.GetFeature(request.deviceNumber, request.interfaceIndex,
                                       {reinterpret_cast<std::uint8_t*>(buffer.data()), size});
        result.bytes = buffer.left(static_cast<qsizetype>(outcome.count));
        break;
    }
    default:
        return; // not a request
    }
    result.ok = outcome.ok;
    result.count = static_cast<std::uint32_t>(outcome.count);
    result.reason = outcome.reason;
    Send(result);
}

void SimulatorServer::Send(const WireMessage& message)
{
    if (client_ && client_->state() == QLocalSocket::ConnectedState) {
        client_->write(platform::EncodeWireMessage(message));
        client_->flush();
    }
}

void SimulatorServer::InputReport(std::uint32_t deviceNumber, int interfaceIndex, const QByteArray& report)
{
    WireMessage message;
    message.type = WireType::Input;
    message.deviceNumber = deviceNumber;
    message.interfaceIndex = interfaceIndex;
    message.bytes = report;
    Send(message);
}

void SimulatorServer::StateChanged()
{
    WireMessage message;
    message.type = WireType::State;
    message.state = keyboard_.State();
    Send(message);
}

} // namespace j460::sim
