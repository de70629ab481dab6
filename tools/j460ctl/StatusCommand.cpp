/*
 * Reports the keyboard's state for the status command, either once from a connected host or
 * continuously from the running program over D-Bus. KeyboardStatus builds a map with the same keys
 * as the program's properties. StatusLine and StatusText render such a map as one line or as JSON.
 * StatusFollower keeps a local copy of the properties: it merges each PropertiesChanged signal and
 * reads everything again when the bus name changes owner. It prints only when the rendered text
 * differs from what it printed last.
 */
#include "StatusCommand.h"

#include "CommandOutput.h"
#include "DeviceCommands.h"
#include "ProgramService.h"

#include "app/ServiceNames.h"
#include "model/ClassDevice5316.h"
#include "support/Folders.h"
#include "support/SystemHelpers.h"

#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>

namespace j460::cli {
namespace {

// StatusFollower::Print adds this key and StatusLine reads it. A map without it, as ShowStatus
// prints, is judged only by being empty.
constexpr char kRunning[] = "Running"; // only in what --follow prints

QStringList ProfileNames(const TClassDevice5316& keyboard)
{
    QStringList names;
    // The names of all kProfiles profiles are collected, whichever profile is active.
    for (int n = 0; n < kProfiles; ++n)
        names << keyboard.Profiles().Profile(n).Name();
    return names;
}

// The state as printed: a line, or JSON (compact: on one line).
QString StatusText(const QVariantMap& status, bool json, QJsonDocument::JsonFormat format)
{
    if (!json)
        return StatusLine(status) + u'\n';
    const QString text = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(status)).toJson(format));
    // Indented JSON already ends in a newline; compact JSON does not, so one is added to keep one
    // object per line.
    return text.endsWith(u'\n') ? text : text + u'\n';
}

// Prints the running program's state now and at each change, only when the
// printed text changes.
class StatusFollower final : public QObject
{
    Q_OBJECT

public:
    StatusFollower(Context& context, const QDBusConnection& bus)
        : context_(context), bus_(bus),
          watcher_(QLatin1String(kServiceName), bus, QDBusServiceWatcher::WatchForOwnerChange)
    {
        // When the owner changes (the program starts, stops or restarts), the cached properties
        // are thrown away and read again in full.
        connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { ReadAll(); });
        // The signal carries only the values that changed, so PropertiesChanged merges them into
        // status_ instead of replacing it.
        bus_.connect(QLatin1String(kServiceName), QLatin1String(kServicePath),
                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                     SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
        // The first state is printed at once, so a line appears even if nothing ever changes.
        ReadAll();
    }

private slots:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& /*invalidated*/)
    {
        // Signals for other interfaces on the same object are ignored.
        if (interface != QLatin1String(kServiceInterface))
            return;
        for (auto it = changed.begin(); it != changed.end(); ++it)
            status_.insert(it.key(), it.value());
        Print();
    }

private:
    void ReadAll()
    {
        // A bus name owned by some other process counts as not running and gives an empty map.
        status_ = ServesRunningProgram(bus_) ? ReadProgramStatus(bus_) : QVariantMap();
        Print();
    }

    void Print()
    {
        QVariantMap shown = status_;
        // Running is worked out from whether any properties were read: an empty status_ prints as
        // not running.
        shown.insert(QLatin1String(kRunning), !status_.isEmpty());
        const QString text = StatusText(shown, context_.json, QJsonDocument::Compact);
        // Repeated signals that leave the rendered text unchanged print nothing.
        if (text == printed_)
            return;
        printed_ = text;
        context_.out << text;
        context_.out.flush();
    }

    Context& context_;
    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    QVariantMap status_;
    QString printed_;
};

} // namespace

QVariantMap KeyboardStatus(const TClassDevice5316& keyboard)
{
    const bool connected = keyboard.IsReady(true);
    // The current profile's settings are decoded with English names, so Effect and Colour do not
    // depend on the user's language.
    const QJsonObject settings = DecodeSettings(keyboard.Profiles().Profile(keyboard.CurrentProfile()).Settings(),
                                                EnglishTexts());
    return QVariantMap{
        {"Connected", connected},
        {"FirmwareVersion",
         connected ? FormatBcdVersion(static_cast<std::uint16_t>(keyboard.FirmwareVersion())) : QString()},
        {"ActiveProfile", keyboard.ActiveProfile() + 1},
        {"ProfileNames", ProfileNames(keyboard)},
        {"KeyMode", settings["keyMode"].toInt()},
        {"Effect", settings["effect"]["name"].toString()},
        {"Brightness", settings["brightness"].toInt()},
        {"Speed", settings["speed"].toInt(-1)},
        {"Colour", settings["colour"]["name"].toString()},
    };
}

QString StatusLine(const QVariantMap& status)
{
    // An empty map (nothing was read) and Running set to false both mean not running. A map with
    // Running true goes on to the keyboard checks.
    if (status.isEmpty() || (status.contains(QLatin1String(kRunning)) && !status[kRunning].toBool()))
        return QStringLiteral("%1 is not running").arg(QLatin1String(kProgramName));
    if (!status["Connected"].toBool())
        return QStringLiteral("no keyboard");
    const int profile = status["ActiveProfile"].toInt();
    // value() gives an empty name for an index out of range. For example, profile 0 gives index
    // -1, and only "profile 0" is printed.
    const QString name = status["ProfileNames"].toStringList().value(profile - 1);
    // For example, profile 2 named Work, mode 1 and brightness 3 starts the line as "profile 2
    // Work, mode 1, <effect>, brightness 3".
    QStringList parts{QStringLiteral("profile %1%2").arg(profile).arg(name.isEmpty() ? QString() : u' ' + name),
                      QStringLiteral("mode %1").arg(status["KeyMode"].toInt()), status["Effect"].toString(),
                      QStringLiteral("brightness %1").arg(status["Brightness"].toInt())};
    // Speed appears only when it is 0 or more, and the colour only when its name is not empty.
    if (status["Speed"].toInt() >= 0)
        parts << QStringLiteral("speed %1").arg(status["Speed"].toInt());
    if (!status["Colour"].toString().isEmpty())
        parts << status["Colour"].toString();
    return parts.join(QStringLiteral(", "));
}

int ShowStatus(Context& context, const QStringList& /*operands*/)
{
    const auto host = ConnectHost(context);
    // A single snapshot uses indented JSON, while --follow uses compact JSON so that each state
    // stays on one line.
    context.out << StatusText(KeyboardStatus(host->Keyboard()), context.json, QJsonDocument::Indented);
    context.out.flush();
    return kSuccess;
}

int FollowStatus(Context& context)
{
    const QDBusConnection bus = SessionBus();
    // Without a session bus there is nothing to watch, so the command fails at once instead of
    // printing "not running" forever.
    if (!bus.isConnected())
        return Fail(context, QStringLiteral("status --follow needs the desktop's session bus, and none was found"));
    StatusFollower follower(context, bus);
    // The loop runs until it is quit; the follower lives on this stack frame for that long,
    // because its slots run from this loop.
    return QEventLoop().exec();
}

} // namespace j460::cli

#include "StatusCommand.moc"
