/*
 * Presents the simulator's keyboard as a HidEndpoint over a local socket. The constructor wires
 * the socket's signals and tries to connect, and a timer retries while the socket is unconnected.
 * Incoming bytes pass through the WireDecoder to Take, which updates the state, forwards input
 * reports to the listener or files results by sequence number. Write, GetFeature and SetFeature
 * send a request through Call and block on the socket until the result with their sequence
 * arrives, the connection fails or the time runs out.
 */
#include "platform/hid/SocketHidEndpoint.h"

#include "platform/hid/HidController.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cstring>

namespace j460::platform {
namespace {

constexpr int kReconnectIntervalMs = 500;

QByteArray ToBytes(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

SocketHidEndpoint::SocketHidEndpoint(QString socketName, QObject* parent)
    : QObject(parent), socketName_(std::move(socketName))
{
    connect(&socket_, &QLocalSocket::readyRead, this, &SocketHidEndpoint::ReadMessages);
    connect(&socket_, &QLocalSocket::disconnected, this, &SocketHidEndpoint::Disconnected);
    // An error that leaves the socket unconnected, such as a refused connection attempt, is
    // handled like a disconnect so that retrying resumes.
    connect(&socket_, &QLocalSocket::errorOccurred, this, [this] {
        if (socket_.state() == QLocalSocket::UnconnectedState)
            Disconnected();
    });
    reconnectTimer_.setInterval(kReconnectIntervalMs);
    connect(&reconnectTimer_, &QTimer::timeout, this, &SocketHidEndpoint::TryConnect);
    TryConnect();
}

SocketHidEndpoint::~SocketHidEndpoint()
{
    // Detaching first keeps abort from calling Disconnected on an endpoint that is being
    // destroyed.
    socket_.disconnect(this);
    socket_.abort();
}

void SocketHidEndpoint::TryConnect()
{
    if (socket_.state() != QLocalSocket::UnconnectedState)
        return;
    socket_.connectToServer(socketName_);
    // connectToServer can fail at once; in that case the timer retries every 500 ms.
    if (socket_.state() == QLocalSocket::UnconnectedState)
        reconnectTimer_.start();
    else
        reconnectTimer_.stop();
}

void SocketHidEndpoint::Disconnected()
{
    qCDebug(lcHid) << "simulator socket closed";
    // A fresh decoder drops the old connection's partial bytes and damaged flag, and its pending
    // results are discarded as well.
    decoder_ = WireDecoder();
    results_.clear();
    // An empty state reads as unplugged, and the listener hears of it only if the keyboard was
    // plugged.
    SetState({});
    reconnectTimer_.start();
}

void SocketHidEndpoint::SetState(HidEndpointState state)
{
    // Only plugged and device number count as a change, so a new interface list alone reaches no
    // listener.
    const bool changed = state.plugged != state_.plugged || state.deviceNumber != state_.deviceNumber;
    state_ = std::move(state);
    if (changed && listener_)
        listener_->StateChanged();
}

void SocketHidEndpoint::ReadMessages()
{
    decoder_.Append(socket_.readAll());
    while (std::optional<WireMessage> message = decoder_.Next())
        Take(std::move(*message));
    if (decoder_.Damaged()) {
        qCWarning(lcHid) << "simulator sent a damaged message; dropping the connection";
        // Aborting closes the connection at once, because bytes after a damaged message cannot be
        // framed.
        socket_.abort();
    }
}

void SocketHidEndpoint::Take(WireMessage message)
{
    switch (message.type) {
    case WireType::State: SetState(std::move(message.state)); break;
    case WireType::Input:
        if (listener_)
            listener_->InputReport(message.deviceNumber, message.interfaceIndex, message.bytes);
        break;
    case WireType::Result: results_[message.sequence] = std::move(message); break;
    default: break; // requests travel the other way
    }
}

TransferOutcome SocketHidEndpoint::Call(WireType type, std::uint32_t deviceNumber, int interfaceIndex, QByteArray bytes,
                                        QByteArray* reply)
{
    if (socket_.state() != QLocalSocket::ConnectedState)
        return TransferOutcome::Failed(QStringLiteral("simulator not connected"));
    WireMessage request;
    request.type = type;
    // Sequence numbers start at 1 and let Call pick out its own result from any others.
    request.sequence = ++sequence_;
    request.deviceNumber = deviceNumber;
    request.interfaceIndex = interfaceIndex;
    request.bytes = std::move(bytes);
    socket_.write(EncodeWireMessage(request));
    socket_.flush();

    // The transfer blocks like a real one; events that arrive meanwhile are
    // kept for the GUI thread.
    const QDeadlineTimer deadline(kReplyTimeoutMs);
    while (!results_.contains(request.sequence)) {
        if (socket_.state() != QLocalSocket::ConnectedState)
            return TransferOutcome::Failed(QStringLiteral("simulator disconnected"));
        // Each wait gets only the time left, so the whole call waits at most kReplyTimeoutMs.
        if (deadline.hasExpired() || !socket_.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return TransferOutcome::Failed(QStringLiteral("simulator did not answer"));
        // Reading here runs Take for every message that came in, not only for the awaited result.
        ReadMessages();
    }
    const WireMessage result = results_.extract(request.sequence).mapped();
    if (!result.ok)
        return TransferOutcome::Failed(result.reason);
    if (reply)
        *reply = result.bytes;
    return TransferOutcome::Done(result.count);
}

TransferOutcome SocketHidEndpoint::Write(std::uint32_t deviceNumber, int interfaceIndex,
                                         std::span<const std::uint8_t> report)
{
    return Call(WireType::Write, deviceNumber, interfaceIndex, ToBytes(report));
}

TransferOutcome SocketHidEndpoint::GetFeature(std::uint32_t deviceNumber, int interfaceIndex,
                                              std::span<std::uint8_t> buffer)
{
    QByteArray reply;
    TransferOutcome outcome = Call(WireType::GetFeature, deviceNumber, interfaceIndex, ToBytes(buffer), &reply);
    if (outcome.ok) {
        // The count becomes the number of bytes copied: a 9-byte reply into a 65-byte buffer gives
        // 9, and a longer reply is cut to the buffer's size.
        outcome.count = std::min(buffer.size(), static_cast<std::size_t>(reply.size()));
        std::memcpy(buffer.data(), reply.constData(), outcome.count);
    }
    return outcome;
}

TransferOutcome SocketHidEndpoint::SetFeature(std::uint32_t deviceNumber, int interfaceIndex,
                                              std::span<const std::uint8_t> report)
{
    return Call(WireType::SetFeature, deviceNumber, interfaceIndex, ToBytes(report));
}

} // namespace j460::platform
