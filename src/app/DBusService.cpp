/*
 * Offers the running program on the session bus: properties read from the keyboard's status,
 * methods that run command lines on the program's shell, and a signal for key actions. Each method
 * call becomes a job queued with its deadline. RunQueue runs the jobs in arrival order once the
 * keyboard is free. While it is not free, a 50 ms single-shot timer looks again, and calls past
 * their deadline are answered Busy. After each command the window is refreshed and the changed
 * properties are announced. The constructor registers the object as the shell's device listener
 * and the destructor removes it, so the shell does not call into a destroyed object.
 */
#include "app/DBusService.h"

#include "Cli.h"
#include "StatusCommand.h"

#include "app/ServiceNames.h"
#include "device/DeviceViews.h"
#include "device/KeyActionByte.h"
#include "model/ClassDevice5316.h"

#include <QLoggingCategory>

namespace j460 {
namespace {

// Declared with QtWarningMsg, so the qCInfo message below is hidden unless the category is
// enabled.
Q_LOGGING_CATEGORY(lcService, "j460.service", QtWarningMsg)

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
// The macro-key number sent with keyboard functions, which belong to no macro key.
constexpr int kNoKey = -1;
// How often waiting calls look whether the keyboard is free again; a write
// from the window announces its end itself.
constexpr int kRetryMs = 50;

// j460ctl's first line on standard error, without its name: the error's message.
QString ErrorMessage(const QString& errors)
{
    // Only the first line counts; empty errors give an empty message.
    const QString line = errors.section(u'\n', 0, 0);
    const QLatin1String prefix(cli::kMessagePrefix);
    // A line without the prefix is returned whole.
    return line.startsWith(prefix) ? line.mid(prefix.size()) : line;
}

} // namespace

DBusService::DBusService(ProgramShell& shell, QDBusConnection bus, QObject* parent,
                         std::chrono::milliseconds callPatience)
    : QObject(parent), shell_(shell), bus_(std::move(bus)), callPatience_(callPatience)
{
    shell_.SetDeviceListener(this);
    // Single-shot: RunQueue starts it again only while calls still wait.
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &DBusService::RunQueue);
}

DBusService::~DBusService()
{
    shell_.SetDeviceListener(nullptr);
    // published_ is set only after both registrations succeed, so a failed Publish leaves nothing
    // to unregister here.
    if (published_) {
        bus_.unregisterService(QLatin1String(kServiceName));
        bus_.unregisterObject(QLatin1String(kServicePath));
    }
}

bool DBusService::Publish()
{
    if (!bus_.isConnected()) {
        qCInfo(lcService) << "no session bus: the program offers no service";
        return false;
    }
    // The public slots become bus methods, KeyAction becomes a bus signal and the Q_PROPERTYs
    // become readable properties.
    if (!bus_.registerObject(QLatin1String(kServicePath), this,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                 | QDBusConnection::ExportAllProperties)) {
        return false;
    }
    if (!bus_.registerService(QLatin1String(kServiceName))) {
        qCWarning(lcService) << "another process holds" << kServiceName << "on the session bus";
        // The object is withdrawn again, so a failed claim leaves nothing registered.
        bus_.unregisterObject(QLatin1String(kServicePath));
        return false;
    }
    // The baseline for AnnounceChanges: the first PropertiesChanged holds only what differs from
    // the state at publishing.
    announced_ = Status();
    published_ = true;
    return true;
}

QVariantMap DBusService::Status() const
{
    const TClassDevice5316* keyboard = TClassDevice5316::Instance();
    // With no keyboard instance the map is empty, and the property getters then read false, 0 or
    // empty strings.
    return keyboard ? cli::KeyboardStatus(*keyboard) : QVariantMap();
}

void DBusService::SelectProfile(int profile)
{
    RunForCaller({{QStringLiteral("profile"), QStringLiteral("select"), QString::number(profile)}}, true);
}

void DBusService::SetKeyMode(int mode)
{
    RunForCaller({{QStringLiteral("set"), QStringLiteral("mode"), QString::number(mode)}}, true);
}

void DBusService::SetLighting(const QString& effect, int brightness, int speed, const QString& colour)
{
    // A negative brightness or speed becomes an empty string, which the loop skips as kept. For
    // example SetLighting("", -1, 40, "") runs only "set speed 40".
    const std::pair<const char*, QString> settings[] = {
        {"effect", effect},
        {"brightness", brightness < 0 ? QString() : QString::number(brightness)},
        {"speed", speed < 0 ? QString() : QString::number(speed)},
        {"colour", colour},
    };
    std::vector<QStringList> commandLines;
    for (const auto& [name, value] : settings) {
        if (!value.isEmpty())
            commandLines.push_back({QStringLiteral("set"), QLatin1String(name), value});
    }
    // When all four are kept, the call is answered at once with the invalid error and never enters
    // the queue.
    if (commandLines.empty()) {
        sendErrorReply(QLatin1String(kErrorInvalid), QStringLiteral("nothing to change: every setting is kept"));
        return;
    }
    RunForCaller(std::move(commandLines), true);
}

void DBusService::Commit()
{
    RunForCaller({{QStringLiteral("profile"), QStringLiteral("commit")}}, true);
}

void DBusService::ImportProfile(int profile, const QString& path)
{
    // Import and export pass false, so their failures are never named not connected.
    RunForCaller({{QStringLiteral("profile"), QStringLiteral("import"), QString::number(profile), path}}, false);
}

void DBusService::ExportProfile(int profile, const QString& path)
{
    RunForCaller({{QStringLiteral("profile"), QStringLiteral("export"), QString::number(profile), path}}, false);
}

void DBusService::ShowWindow()
{
    // This is queued like the others, so the window opens only after the calls that came before
    // it.
    Enqueue([this](const QDBusMessage& request) {
        shell_.TableView().OpenMainWindow(true, false);
        return request.createReply();
    });
}

int DBusService::RunCommand(const QStringList& arguments, QString& /*output*/, QString& /*errors*/)
{
    // The arguments are captured by value because the job may run after this slot has returned.
    Enqueue([this, arguments](const QDBusMessage& request) {
        const cli::ProgramRunResult result = cli::RunInProgram(shell_, arguments);
        ShowCommandResult();
        return request.createReply(QVariantList{result.status, result.output, result.errors});
    });
    return 0; // the reply above carries the answer
}

void DBusService::Enqueue(Job job)
{
    // Delayed reply: the slot's return value is not sent. The answer goes out later through
    // bus_.send, from RunQueue or AnswerExpiredCalls. message() names the call being delivered
    // only during this slot, which is why it is stored now.
    setDelayedReply(true);
    // The deadline counts from when the call is queued, not from when it runs.
    calls_.push_back({message(), std::move(job), QDeadlineTimer(callPatience_)});
    RunQueue();
}

bool DBusService::KeyboardInUse() const
{
    bool busy = !shell_.ModelView().UiEnabled();
    shell_.ForEachDevice([&busy](TClassDevice& device) { busy = busy || device.Busy(); });
    return busy;
}

// A call that arrives while another waits for the keyboard waits its turn;
// so do all while the program itself is in the middle of an exchange with the
// keyboard, which a command would otherwise cut into and fail on. A firmware
// update is not waited for: the command answers at once that it runs.
void DBusService::RunQueue()
{
    // running_ keeps a nested call from starting a second loop while this one sends, so answers
    // leave in queue order.
    if (running_ || calls_.empty())
        return;
    // During a firmware update the queue is not held. The jobs run, and Answer reports their
    // failures as busy.
    if (KeyboardInUse() && !shell_.UpdateState().UpdateBusy()) {
        AnswerExpiredCalls();
        if (!calls_.empty())
            retry_.start();
        return;
    }
    running_ = true;
    // Once the keyboard is free, every waiting call runs in this pass, including calls added while
    // it runs.
    while (!calls_.empty()) {
        Call call = std::move(calls_.front());
        calls_.pop_front();
        // Whatever the job returns, reply or error, is sent as the call's answer.
        bus_.send(call.job(call.request));
    }
    running_ = false;
}

void DBusService::AnswerExpiredCalls()
{
    // erase_if drops the answered calls and keeps the others in order.
    std::erase_if(calls_, [this](const Call& call) {
        if (!call.givenUp.hasExpired())
            return false;
        bus_.send(call.request.createErrorReply(
            QLatin1String(kErrorBusy),
            QStringLiteral("the keyboard stayed busy for %1 s; try again").arg(callPatience_.count() / 1000.0)));
        return true;
    });
}

void DBusService::RunForCaller(std::vector<QStringList> commandLines, bool needsKeyboard)
{
    Enqueue([this, commandLines = std::move(commandLines), needsKeyboard](const QDBusMessage& request) {
        return Answer(request, commandLines, needsKeyboard);
    });
}

QDBusMessage DBusService::Answer(const QDBusMessage& request, const std::vector<QStringList>& commandLines,
                                 bool needsKeyboard)
{
    for (const QStringList& commandLine : commandLines) {
        const cli::ProgramRunResult result = cli::RunInProgram(shell_, commandLine, cli::ArgumentKind::ValuesOnly);
        ShowCommandResult();
        // The first failing line ends the call. Lines already run keep their effect: if "set
        // effect" succeeds and "set brightness" fails, the effect stays changed and the caller
        // gets the brightness error.
        if (result.status == cli::kSuccess)
            continue;
        // The error name is chosen in this order: a usage failure is invalid, a running update is
        // busy, a keyboard call while disconnected is not connected, and anything else is failed.
        const char* name = kErrorFailed;
        if (result.status == cli::kUsage)
            name = kErrorInvalid;
        else if (shell_.UpdateState().UpdateBusy())
            name = kErrorBusy;
        else if (needsKeyboard && !Connected())
            name = kErrorNotConnected;
        return request.createErrorReply(QLatin1String(name), ErrorMessage(result.errors));
    }
    return request.createReply();
}

// The window shows what the command changed, in place of what it showed
// before, whether or not it had changes of its own not yet saved.
void DBusService::ShowCommandResult()
{
    // This runs after every command line, including one that failed.
    shell_.TableView().RefreshProfileCaptions();
    shell_.ForEachDevice([this](TClassDevice& device) {
        shell_.ModelView().RefreshModeCaption(device);
        shell_.ModelView().RefreshDevicePages(device);
    });
    // The PropertiesChanged signal is sent before the job's reply, which RunQueue sends only after
    // the job returns.
    AnnounceChanges();
}

void DBusService::DeviceStateChanged(TClassDevice& /*device*/)
{
    // A state change may free the keyboard. The zero-interval start wakes the waiting queue on the
    // next event-loop turn instead of after 50 ms.
    ScheduleCheck();
    if (!calls_.empty())
        retry_.start(0);
}

void DBusService::DeviceKeyAction(TClassDevice& /*device*/, std::uint8_t action)
{
    // Launch and text actions carry their macro key; a None action emits nothing.
    switch (KindOfKeyAction(action)) {
    case KeyActionKind::None: return;
    case KeyActionKind::KeyboardFunction: emit KeyAction(kNoKey, QStringLiteral("keyboard"), action); return;
    case KeyActionKind::Launch: emit KeyAction(MacroKeyOfAction(action), QStringLiteral("launch"), action); return;
    case KeyActionKind::Text: emit KeyAction(MacroKeyOfAction(action), QStringLiteral("text"), action); return;
    }
}

// A change comes with several notices, some in the middle of a transfer:
// the properties are compared once the program is back in its event loop.
void DBusService::ScheduleCheck()
{
    // Several notices that arrive before the event loop runs collapse into one comparison.
    if (checkScheduled_)
        return;
    checkScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before comparing, so a notice that comes during AnnounceChanges
            // schedules another check.
            checkScheduled_ = false;
            AnnounceChanges();
        },
        Qt::QueuedConnection);
}

void DBusService::AnnounceChanges()
{
    if (!published_)
        return;
    const QVariantMap now = Status();
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        // value() gives an invalid QVariant for a key the last status lacked, so every key present
        // now counts as changed then.
        if (announced_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    announced_ = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(kServicePath), QLatin1String(kPropertiesInterface),
                                                     QStringLiteral("PropertiesChanged"));
    // These are the PropertiesChanged arguments: the interface name, the changed values, and an
    // empty list of invalidated names.
    signal << QString::fromLatin1(kServiceInterface) << changed << QStringList();
    bus_.send(signal);
}

} // namespace j460
