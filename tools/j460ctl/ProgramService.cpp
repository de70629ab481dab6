/*
 * Talks to the running program over the D-Bus session bus. ServesRunningProgram accepts the
 * service only when the process that owns the bus name is the process the instance channel finds.
 * RunThroughProgram forwards a command line only after that check and copies the program's output
 * and exit status back. ReadProgramStatus fetches all properties of the service interface in one
 * Properties.GetAll call.
 */
#include "ProgramService.h"

#include "CommandOutput.h"

#include "app/InstanceChannel.h"
#include "app/ServiceNames.h"
#include "support/Folders.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace j460::cli {
namespace {

// A profile import or commit takes seconds when the keyboard is slow to
// answer; the program's own waits end long before this.
constexpr int kCommandTimeoutMs = 120000;
constexpr int kFindTimeoutMs = 500;

QDBusMessage ServiceCall(const QString& interface, const QString& method)
{
    // Every call goes to the same service name and object path; only the interface and method
    // change.
    return QDBusMessage::createMethodCall(QLatin1String(kServiceName), QLatin1String(kServicePath), interface, method);
}

} // namespace

QDBusConnection SessionBus()
{
    return QDBusConnection::sessionBus();
}

bool ServesRunningProgram(QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    const QDBusReply<uint> owner = bus.interface()->servicePid(QLatin1String(kServiceName));
    // No owner, or a bus that cannot say who owns the name, counts as not served.
    if (!owner.isValid())
        return false;
    const std::optional<qint64> program =
        InstanceChannel(QString::fromLatin1(kInstanceName)).FindRunningInstance(kFindTimeoutMs);
    // Both process ids must be equal. If the instance channel finds nothing within 500 ms, or
    // finds another process, the service is not used.
    return program && *program == static_cast<qint64>(owner.value());
}

QVariantMap ReadProgramStatus(QDBusConnection& bus)
{
    QDBusMessage call = ServiceCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << QString::fromLatin1(kServiceInterface);
    const QDBusReply<QVariantMap> reply = bus.call(call);
    // A failed call or an error reply gives an empty map, and callers read that as not running.
    return reply.isValid() ? reply.value() : QVariantMap();
}

std::optional<int> RunThroughProgram(Context& context, const QStringList& arguments)
{
    QDBusConnection bus = SessionBus();
    // Nothing is returned here, so the caller can run the command itself instead.
    if (!ServesRunningProgram(bus))
        return std::nullopt;
    QDBusMessage call = ServiceCall(QLatin1String(kServiceInterface), QStringLiteral("RunCommand"));
    call << arguments;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCommandTimeoutMs);
    const QVariantList answer = reply.arguments();
    // A valid answer carries exactly three values, in order: exit status, stdout text and stderr
    // text. Any other shape, or an error reply, is reported as a failure.
    if (reply.type() != QDBusMessage::ReplyMessage || answer.size() != 3) {
        return Fail(context,
                    QStringLiteral("%1 runs but did not carry out the command: %2")
                        .arg(QLatin1String(kProgramName), reply.errorMessage()));
    }
    context.out << answer[1].toString();
    context.out.flush();
    context.err << answer[2].toString();
    context.err.flush();
    // The program's exit status becomes this command's exit status.
    return answer[0].toInt();
}

} // namespace j460::cli
