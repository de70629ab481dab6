#pragma once

#include "app/ProgramShell.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

namespace j460 {

// The running program on the user's session bus (the interface of
// com.vaskorin.j460config.Keyboard.xml): the keyboard's state as properties,
// announced with PropertiesChanged whoever changed it; methods that change it
// through the program's own keyboard, answering with the program's errors
// where the keyboard does not take a change; a signal for each key action
// the keyboard reports. The methods run j460ctl's commands on the program's
// shell, so both say the same. Calls are taken one after another, since each
// waits for the keyboard, and not while the program is in the middle of an
// exchange with it (a write from the window, say): they wait for its end.
class DBusService final : public QObject, public DeviceListener, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.vaskorin.j460config.Keyboard")
    Q_PROPERTY(bool Connected READ Connected)
    Q_PROPERTY(QString FirmwareVersion READ FirmwareVersion)
    Q_PROPERTY(int ActiveProfile READ ActiveProfile)
    Q_PROPERTY(QStringList ProfileNames READ ProfileNames)
    Q_PROPERTY(int KeyMode READ KeyMode)
    Q_PROPERTY(QString Effect READ Effect)
    Q_PROPERTY(int Brightness READ Brightness)
    Q_PROPERTY(int Speed READ Speed)
    Q_PROPERTY(QString Colour READ Colour)

public:
    // The bus's own default time a caller waits for an answer.
    static constexpr std::chrono::milliseconds kCallPatience{25000};

    // A call still waiting for the keyboard after callPatience is answered
    // Busy and dropped: its caller has given up on it by then, and a change
    // made afterwards would contradict the failure it was told.
    DBusService(ProgramShell& shell, QDBusConnection bus, QObject* parent = nullptr,
                std::chrono::milliseconds callPatience = kCallPatience);
    ~DBusService() override;

    // Claims the program's name on the bus; false (nothing published) when
    // there is no bus or another process holds the name.
    bool Publish();

    bool Connected() const { return Status().value(QStringLiteral("Connected")).toBool(); }
    QString FirmwareVersion() const { return Status().value(QStringLiteral("FirmwareVersion")).toString(); }
    int ActiveProfile() const { return Status().value(QStringLiteral("ActiveProfile")).toInt(); }
    QStringList ProfileNames() const { return Status().value(QStringLiteral("ProfileNames")).toStringList(); }
    int KeyMode() const { return Status().value(QStringLiteral("KeyMode")).toInt(); }
    QString Effect() const { return Status().value(QStringLiteral("Effect")).toString(); }
    int Brightness() const { return Status().value(QStringLiteral("Brightness")).toInt(); }
    int Speed() const { return Status().value(QStringLiteral("Speed")).toInt(); }
    QString Colour() const { return Status().value(QStringLiteral("Colour")).toString(); }

    // DeviceListener
    void DeviceStateChanged(TClassDevice& device) override;
    void DeviceKeyAction(TClassDevice& device, std::uint8_t action) override;

public slots:
    void SelectProfile(int profile);
    void SetKeyMode(int mode);
    // Only what is given changes: an empty name or -1 keeps the setting.
    void SetLighting(const QString& effect, int brightness, int speed, const QString& colour);
    void Commit();
    void ShowWindow();
    void ImportProfile(int profile, const QString& path);
    void ExportProfile(int profile, const QString& path);
    // A j460ctl command line, run as j460ctl runs it: its exit status and
    // what it printed on standard output and standard error.
    int RunCommand(const QStringList& arguments, QString& output, QString& errors);

signals:
    // A macro key's host-side action: key 0..6 with "launch" or "text", or
    // key -1 with "keyboard" for the functions the keyboard carries out itself.
    void KeyAction(int macroKey, const QString& action, uchar code);

private:
    using Job = std::function<QDBusMessage(const QDBusMessage& request)>;
    struct Call
    {
        QDBusMessage request;
        Job job;
        QDeadlineTimer givenUp; // when the caller stops waiting for the answer
    };

    QVariantMap Status() const;
    // Answers the call being delivered once its turn has come and its job ran.
    void Enqueue(Job job);
    void RunQueue();
    void AnswerExpiredCalls();
    bool KeyboardInUse() const;
    // The command lines in turn, until one fails: its error, or the plain reply.
    void RunForCaller(std::vector<QStringList> commandLines, bool needsKeyboard);
    QDBusMessage Answer(const QDBusMessage& request, const std::vector<QStringList>& commandLines, bool needsKeyboard);
    void ShowCommandResult();
    void ScheduleCheck();
    void AnnounceChanges();

    ProgramShell& shell_;
    QDBusConnection bus_;
    bool published_ = false;
    QVariantMap announced_;
    bool checkScheduled_ = false;
    std::chrono::milliseconds callPatience_;
    std::deque<Call> calls_;
    bool running_ = false;
    QTimer retry_; // runs only while calls wait for the keyboard to be free
};

} // namespace j460
