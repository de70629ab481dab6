// The portal's requests answer later, by a "Response" signal on a request
// object whose path the caller can tell in advance from its own bus name and
// the token it gives: the signal is listened for before the call is made.
#include "platform/PortalTextTyper.h"

#include "platform/TextKeysyms.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QTimer>

#include <deque>

namespace j460::platform {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

constexpr uint kKeyboardDevice = 1;
constexpr uint kPersistUntilRevoked = 2;
constexpr uint kKeyPressed = 1;
constexpr uint kKeyReleased = 0;
constexpr uint kResponseSuccess = 0;

class PortalTextTyper final : public QObject, public TextTyper
{
    Q_OBJECT

public:
    PortalTextTyper(const QDBusConnection& bus, PortalTokenStore tokens, std::function<void()> refused)
        : bus_(bus), tokens_(std::move(tokens)), refused_(std::move(refused))
    {
        timer_.setSingleShot(true);
        timer_.callOnTimeout(this, &PortalTextTyper::StrikeNext);
    }

    Result Type(const QString& text) override
    {
        if (state_ == State::Refused)
            return Result::NotPossible;
        const std::vector<std::uint32_t> keysyms = KeysymsOfText(text);
        pending_.insert(pending_.end(), keysyms.begin(), keysyms.end());
        if (state_ == State::Idle)
            CreateSession();
        else if (state_ == State::Started && !timer_.isActive())
            timer_.start(0);
        return Result::Typed;
    }

private slots:
    void OnResponse(uint response, const QVariantMap& results)
    {
        bus_.disconnect(kPortalService, requestPath_, kRequest, QStringLiteral("Response"), this,
                        SLOT(OnResponse(uint, QVariantMap)));
        if (response != kResponseSuccess) {
            Refuse();
            return;
        }
        switch (state_) {
        case State::Creating:
            session_ = results.value(QStringLiteral("session_handle")).toString();
            SelectKeyboard();
            break;
        case State::Selecting: Start(); break;
        case State::Starting: OnStarted(results); break;
        default: break;
        }
    }

    // The user or the portal ended the session: keys sent to it now would be
    // lost without a word, so the next text (or the rest of this one) asks
    // for a session again, which the kept token grants without a question.
    void OnSessionClosed()
    {
        bus_.disconnect(kPortalService, session_, kSession, QStringLiteral("Closed"), this, SLOT(OnSessionClosed()));
        timer_.stop();
        session_.clear();
        state_ = State::Idle;
        if (!pending_.empty())
            CreateSession();
    }

private:
    enum class State { Idle, Creating, Selecting, Starting, Started, Refused };

    void CreateSession()
    {
        Ask(State::Creating, QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), QStringLiteral("j460_session")}});
    }

    void SelectKeyboard()
    {
        QVariantMap options{{QStringLiteral("types"), kKeyboardDevice},
                            {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
        const QString token = tokens_.load ? tokens_.load() : QString();
        if (!token.isEmpty())
            options.insert(QStringLiteral("restore_token"), token);
        Ask(State::Selecting, QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(session_))},
            options);
    }

    void Start()
    {
        Ask(State::Starting, QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(session_)), QString()}, {});
    }

    void OnStarted(const QVariantMap& results)
    {
        if ((results.value(QStringLiteral("devices")).toUInt() & kKeyboardDevice) == 0) {
            Refuse();
            return;
        }
        const QString token = results.value(QStringLiteral("restore_token")).toString();
        if (!token.isEmpty() && tokens_.save)
            tokens_.save(token);
        state_ = State::Started;
        bus_.connect(kPortalService, session_, kSession, QStringLiteral("Closed"), this, SLOT(OnSessionClosed()));
        timer_.start(0);
    }

    // A request of the portal whose answer comes as the request object's
    // "Response"; the token names that object.
    void Ask(State state, const QString& method, QVariantList arguments, QVariantMap options)
    {
        state_ = state;
        const QString token = QStringLiteral("j460_%1").arg(++requests_);
        options.insert(QStringLiteral("handle_token"), token);
        requestPath_ = RequestPath(token);
        bus_.connect(kPortalService, requestPath_, kRequest, QStringLiteral("Response"), this,
                     SLOT(OnResponse(uint, QVariantMap)));
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRemoteDesktop, method);
        call.setArguments(arguments << options);
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, state](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            if (done->isError() && state_ == state)
                Refuse();
        });
    }

    // ":1.42" asking with token "t" is answered at ".../request/1_42/t".
    QString RequestPath(const QString& token) const
    {
        QString sender = bus_.baseService().mid(1);
        sender.replace(u'.', u'_');
        return QStringLiteral("%1/request/%2/%3").arg(kPortalPath, sender, token);
    }

    void Refuse()
    {
        if (state_ == State::Refused)
            return;
        state_ = State::Refused;
        pending_.clear();
        if (refused_)
            refused_();
    }

    void StrikeNext()
    {
        if (pending_.empty())
            return;
        const std::uint32_t keysym = pending_.front();
        pending_.pop_front();
        for (const uint state : {kKeyPressed, kKeyReleased}) {
            QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRemoteDesktop,
                                                               QStringLiteral("NotifyKeyboardKeysym"));
            call.setArguments(
                {QVariant::fromValue(QDBusObjectPath(session_)), QVariantMap(), static_cast<int>(keysym), state});
            bus_.call(call, QDBus::NoBlock);
        }
        if (!pending_.empty())
            timer_.start(kKeyIntervalMs);
    }

    QDBusConnection bus_;
    PortalTokenStore tokens_;
    std::function<void()> refused_;
    State state_ = State::Idle;
    QString session_;
    QString requestPath_;
    int requests_ = 0;
    std::deque<std::uint32_t> pending_;
    QTimer timer_;
};

} // namespace

std::unique_ptr<TextTyper> MakePortalTextTyper(const QDBusConnection& bus, PortalTokenStore tokens,
                                               std::function<void()> refused)
{
    if (!bus.isConnected())
        return nullptr;
    return std::make_unique<PortalTextTyper>(bus, std::move(tokens), std::move(refused));
}

} // namespace j460::platform

#include "PortalTextTyper.moc"
