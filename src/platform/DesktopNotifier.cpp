/*
 * Shows desktop notifications by calling Notify on the freedesktop.org notification service over
 * the session bus. MakeDesktopNotifier hands back this one implementation, which adds the stored
 * application and icon names to each call.
 */
#include "platform/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace j460::platform {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// A timeout of -1 leaves how long the notification shows to the server.
constexpr int kServerChoosesTimeout = -1;

class DBusDesktopNotifier final : public DesktopNotifier
{
public:
    DBusDesktopNotifier(QString applicationName, QString iconName)
        : applicationName_(std::move(applicationName)), iconName_(std::move(iconName))
    {
    }

    bool Notify(const QString& title, const QString& message) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Without a session bus there is nowhere to send to, so false is returned at once.
        if (!bus.isConnected())
            return false;
        // The arguments follow Notify's signature. A replaces id of 0 asks for a new notification,
        // followed by an empty action list, empty hints and the timeout.
        QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                           QLatin1String(kInterface), QStringLiteral("Notify"));
        // The body may carry markup on most servers: a path with "<" or "&" must stay text.
        call << applicationName_ << 0u << iconName_ << title << message.toHtmlEscaped() << QStringList()
             << QVariantMap() << kServerChoosesTimeout;
        // send does not wait for a reply, so true means only that the call went out.
        return bus.send(call);
    }

private:
    QString applicationName_;
    QString iconName_;
};

} // namespace

std::unique_ptr<DesktopNotifier> MakeDesktopNotifier(const QString& applicationName, const QString& iconName)
{
    return std::make_unique<DBusDesktopNotifier>(applicationName, iconName);
}

} // namespace j460::platform
