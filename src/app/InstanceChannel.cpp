#include "app/InstanceChannel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace j460 {
namespace {

Q_LOGGING_CATEGORY(lcInstance, "j460.window", QtWarningMsg)

// Requests: "FIND", or "POST" with number, wParam and lParam. Answers: the
// process id (-1 while not findable), or 1 for a message taken, 0 refused.
constexpr char kFind[] = "FIND";
constexpr char kPost[] = "POST";
constexpr int kRequestSize = 4 + 4 + 8 + 8;

QByteArray Request(const char* kind, const PrivateMessage& message = {})
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.writeRawData(kind, 4);
    stream << quint32(message.number) << quint64(message.wParam) << qint64(message.lParam);
    return bytes;
}

// The process at the other end of the socket, as the kernel knows it.
std::optional<ucred> PeerCredentials(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const int fd = static_cast<int>(socket.socketDescriptor());
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials;
}

// Only a process of this user may talk to the instance, and be talked to.
bool PeerIsThisUser(const QLocalSocket& socket)
{
    const auto credentials = PeerCredentials(socket);
    return credentials && credentials->uid == getuid();
}

// A folder only this user can enter: a real directory (no link), owned by
// the user, with no rights for anyone else.
bool IsPrivateFolder(const QString& folder)
{
    struct stat info
    {};
    return lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QByteArray Number(qint64 value)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << value;
    return bytes;
}

} // namespace

std::optional<QString> PrivateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime))
        return runtime;
    // mkdir never follows a link and fails on anything already there, which
    // is then taken only when it is this user's private folder.
    const QString folder = QDir::tempPath() + QStringLiteral("/j460-config-%1").arg(getuid());
    mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    if (IsPrivateFolder(folder))
        return folder;
    qCWarning(lcInstance) << "no private folder for the instance socket:" << folder
                          << "belongs to another user or is open to others";
    return std::nullopt;
}

QString InstanceSocketPath(const QString& instanceName)
{
    const auto folder = PrivateRuntimeFolder();
    if (!folder)
        return {};
    const QByteArray digest =
        QCryptographicHash::hash(instanceName.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString name = QStringLiteral("j460-%1-%2.sock").arg(QString::fromLatin1(digest)).arg(getuid());
    return *folder + u'/' + name;
}

InstanceChannel::InstanceChannel(const QString& instanceName, QObject* parent)
    : QObject(parent), socketPath_(InstanceSocketPath(instanceName))
{
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::IsOwner() const
{
    return server_ && server_->isListening();
}

bool InstanceChannel::Claim()
{
    if (IsOwner())
        return true;
    if (socketPath_.isEmpty())
        return false;
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (probe.waitForConnected(1000))
        return false;
    // Nobody answers: a socket file left by an instance that died is stale.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &InstanceChannel::AcceptConnections);
    return true;
}

void InstanceChannel::AcceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        if (socket->bytesAvailable() > 0)
            ReadRequest(socket);
    }
}

void InstanceChannel::ReadRequest(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < kRequestSize)
        return;
    QDataStream stream(socket->read(kRequestSize));
    char kind[4] = {};
    stream.readRawData(kind, 4);
    quint32 number = 0;
    quint64 wParam = 0;
    qint64 lParam = 0;
    stream >> number >> wParam >> lParam;

    if (std::equal(kind, kind + 4, kFind)) {
        socket->write(Number(findable_ ? qint64(QCoreApplication::applicationPid()) : -1));
    } else if (std::equal(kind, kind + 4, kPost)) {
        const bool refused = busy_ && busy_();
        socket->write(Number(refused ? 0 : 1));
        if (refused) {
            socket->flush();
            return;
        }
        socket->flush();
        // Handled after this read handler returns: the receiver may wait for
        // events, during which the sender hangs up and its socket goes away.
        const PrivateMessage message{number, static_cast<std::uintptr_t>(wParam), static_cast<std::intptr_t>(lParam)};
        QMetaObject::invokeMethod(
            this, [this, message] { emit MessageReceived(message); }, Qt::QueuedConnection);
        return;
    }
    socket->flush();
}

std::optional<InstanceChannel::Answer> InstanceChannel::Exchange(const QByteArray& request, int timeoutMs) const
{
    if (socketPath_.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    // Nothing a server of another user says is trusted, nor sent to it.
    const auto server = PeerCredentials(socket);
    if (!server || server->uid != getuid()) {
        qCWarning(lcInstance) << "the instance socket is served by another user; it is ignored";
        return std::nullopt;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return std::nullopt;
    while (socket.bytesAvailable() < 8) {
        if (!socket.waitForReadyRead(timeoutMs))
            return std::nullopt;
    }
    qint64 value = 0;
    QDataStream(socket.read(8)) >> value;
    return Answer{value, server->pid};
}

// The process id said must be the one the kernel names for the server.
std::optional<qint64> InstanceChannel::FindRunningInstance(int timeoutMs) const
{
    const auto answer = Exchange(Request(kFind), timeoutMs);
    if (!answer || answer->value <= 0)
        return std::nullopt;
    if (answer->value != answer->serverPid) {
        qCWarning(lcInstance) << "the instance socket's server names another process; it is ignored";
        return std::nullopt;
    }
    return answer->value;
}

InstanceChannel::Delivery InstanceChannel::SendMessage(const PrivateMessage& message, int timeoutMs) const
{
    const auto answer = Exchange(Request(kPost, message), timeoutMs);
    if (!answer)
        return Delivery::Lost;
    return answer->value == 1 ? Delivery::Taken : Delivery::Refused;
}

} // namespace j460
