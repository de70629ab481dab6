#pragma once

#include "support/Messages.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace j460 {

// The one-instance rule across processes: the first instance listens on a
// local socket only its own user can reach; a second start finds it there,
// learns its process id and hands it a private message.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    // The socket path made from the instance name and the user.
    explicit InstanceChannel(const QString& instanceName, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // Claims the name for this process; false when another instance holds it.
    bool Claim();
    bool IsOwner() const;

    // The running instance becomes findable only once its window exists, so
    // a second start during its start-up finds nobody.
    void SetFindable(bool findable) { findable_ = findable; }
    // While busy() holds, messages are refused: dropped, and the sender told.
    void SetBusy(std::function<bool()> busy) { busy_ = std::move(busy); }

    // As a second instance: the running instance's process id, when it is
    // findable; nothing when no instance answers.
    std::optional<qint64> FindRunningInstance(int timeoutMs = 2000) const;
    // Hands the message to the running instance without waiting for it to be
    // handled.
    enum class Delivery { Lost, Taken, Refused };
    Delivery SendMessage(const PrivateMessage& message, int timeoutMs = 2000) const;

    const QString& SocketPath() const { return socketPath_; }

signals:
    // A message from a process of the same user.
    void MessageReceived(const PrivateMessage& message);

private:
    void AcceptConnections();
    void ReadRequest(QLocalSocket* socket);
    // The server's 64-bit answer and its process id as the kernel gives it.
    struct Answer
    {
        qint64 value = 0;
        qint64 serverPid = 0;
    };
    std::optional<Answer> Exchange(const QByteArray& request, int timeoutMs) const;

    QString socketPath_;
    std::unique_ptr<QLocalServer> server_;
    bool findable_ = false;
    std::function<bool()> busy_;
};

// A folder for the user's sockets that no other user can enter: the
// runtime folder ($XDG_RUNTIME_DIR) when it is private, else
// "<temp>/j460-config-<uid>", made with mode 0700. One that belongs to
// another user, is a link or is open to others is refused: nothing then.
std::optional<QString> PrivateRuntimeFolder();

// The socket path for an instance name: in the private folder, named from
// the name and the user id; empty without a private folder.
QString InstanceSocketPath(const QString& instanceName);

inline constexpr char kInstanceName[] = "Vaskorin J460-VXR Semaphore";

} // namespace j460
