// The program's service on a private session bus (the tests run under
// dbus-run-session), with the main window and the simulated keyboard in the
// test process, called from a connection of its own as another program would.
#include "../mainwindow/MainWindowRig.h"
#include "common/SkinClick.h"

#include "app/DBusService.h"
#include "app/ServiceNames.h"
#include "mainwindow/KeyboardPages.h"
#include "model/AssignmentTemplates.h"
#include "model/ProfileRecord.h"
#include "model/ProfileStore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <set>

namespace j460::test {
namespace {

// What the service announced: each PropertiesChanged and KeyAction signal.
class Announcements final : public QObject
{
    Q_OBJECT

public:
    // Each entry is the changed-properties map of one PropertiesChanged signal of the service
    // interface, in arrival order.
    QList<QVariantMap> changes;
    QStringList keyActions; // "key action code"

    // Whether some announcement carried the property with this value.
    bool Announced(const QString& property, const QVariant& value) const
    {
        // True if any one signal carried the value. A later signal with another value does not
        // undo an earlier match, so a property that changes twice still matches its first value.
        return std::ranges::any_of(
            changes, [&](const QVariantMap& change) { return change.contains(property) && change[property] == value; });
    }

public slots:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        // Property changes of other interfaces on the same path are ignored.
        if (interface == QLatin1String(kServiceInterface))
            changes << changed;
    }
    void KeyAction(int key, const QString& action, uchar code)
    {
        // The code is written as two hex digits padded with zero, so key 4, action launch and code
        // 0x84 give "4 launch 84".
        keyActions << QStringLiteral("%1 %2 %3").arg(key).arg(action).arg(code, 2, 16, QLatin1Char('0'));
    }
};

// Fixture: a started MainWindowRig with the service published on the session bus. A separate bus
// connection named "client" calls the service as another program would and records its signals in
// announcements.
class DBusServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a session bus, the test body is skipped.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs a session bus (dbus-run-session)";
        rig = MainWindowRig::Started();
        service = std::make_unique<DBusService>(*rig->shell, QDBusConnection::sessionBus());
        // The service must be published before any Call or subscription can reach it.
        ASSERT_TRUE(service->Publish());
        // A failing ASSERT inside this lambda returns only from the lambda. A failed subscription
        // therefore marks the test failed, but SetUp goes on.
        const auto listen = [this](const char* interface, const char* name, const char* slot) {
            ASSERT_TRUE(client.connect(QLatin1String(kServiceName), QLatin1String(kServicePath),
                                       QLatin1String(interface), QLatin1String(name), &announcements, slot));
        };
        listen("org.freedesktop.DBus.Properties", "PropertiesChanged",
               SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
        // KeyAction signals arrive as int, string and byte, and this slot signature must match
        // them.
        listen(kServiceInterface, "KeyAction", SLOT(KeyAction(int, QString, uchar)));
    }

    void TearDown() override
    {
        // The service is destroyed before the client connection is dropped. The rig goes later
        // with the fixture's members.
        service.reset();
        // A named connection stays registered until it is disconnected by name. Dropping it here
        // lets the next test's fixture open "client" afresh.
        QDBusConnection::disconnectFromBus(client.name());
    }

    // Device 0 of the shell is taken to be the simulated keyboard. The static cast does not check
    // the type.
    TClassDevice5316& Keyboard() const { return static_cast<TClassDevice5316&>(*rig->shell->DeviceAt(0)); }

    // A call as another program makes it; events run meanwhile, so the
    // service in this process answers.
    QDBusMessage Call(const char* method, const QVariantList& arguments = {}, const char* interface = kServiceInterface)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kServiceName), QLatin1String(kServicePath),
                                                           QLatin1String(interface), QLatin1String(method));
        call.setArguments(arguments);
        // Waits up to 30 seconds. Failure comes back as an error reply, not an exception, so
        // callers check type() or errorName().
        return client.call(call, QDBus::BlockWithGui, 30000);
    }
    QVariant Property(const char* name)
    {
        const QDBusMessage reply = Call("Get", {QString::fromLatin1(kServiceInterface), QString::fromLatin1(name)},
                                        "org.freedesktop.DBus.Properties");
        // Get answers a QDBusVariant inside the reply. Unwrapping it gives the plain value, or an
        // invalid QVariant if the call failed.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    // Settles the rig until the condition holds or five seconds passed.
    bool SettleUntil(const std::function<bool()>& condition)
    {
        // The deadline is measured from the first check, so a condition that already holds returns
        // at once without settling.
        const QDeadlineTimer deadline(5000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            rig->Settle();
            // The short sleep between rounds keeps the loop from spinning while signals travel
            // over the bus.
            QThread::msleep(5);
        }
        return true;
    }

    std::unique_ptr<MainWindowRig> rig;
    std::unique_ptr<DBusService> service;
    // This connects when the fixture is constructed, before SetUp runs, so even a skipped test
    // opens it.
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    Announcements announcements;
};

TEST_F(DBusServiceTest, PropertiesShowTheKeyboard)
{
    EXPECT_EQ(Property("Connected"), QVariant(true));
    EXPECT_EQ(Property("FirmwareVersion"), QVariant(QStringLiteral("3.03")));
    // The property counts profiles from 1, while the keyboard counts from 0.
    EXPECT_EQ(Property("ActiveProfile"), QVariant(Keyboard().ActiveProfile() + 1));
    // KeyMode and Brightness describe the profile the window shows, which may not be the active
    // one.
    const ProfileRecord& shown = Keyboard().Profiles().Profile(Keyboard().CurrentProfile());
    EXPECT_EQ(Property("ProfileNames").toStringList().size(), kProfiles);
    EXPECT_EQ(Property("ProfileNames").toStringList()[0], Keyboard().Profiles().Profile(0).Name());
    EXPECT_EQ(Property("KeyMode"), QVariant(shown.KeyMode() + 1));
    EXPECT_EQ(Property("Brightness"), QVariant(int(shown.Settings().Brightness())));
    EXPECT_FALSE(Property("Effect").toString().isEmpty());
}

// Each method reaches the keyboard, and the change is announced.
TEST_F(DBusServiceTest, MethodsChangeTheKeyboardAndTheChangeIsAnnounced)
{
    // Seventeen bytes of the simulated keyboard's settings region are kept to prove later that the
    // calls changed the device's memory, not only the program's view.
    const QByteArray before = QByteArray(reinterpret_cast<const char*>(rig->keyboard.Memory().SettingsRegion().data()),
                                         17);
    struct Case
    {
        const char* method;
        QVariantList arguments;
        const char* property;
        QVariant value;
    };
    // SetLighting's arguments are effect, brightness, speed and colour. Each case passes -1 or an
    // empty string for what it leaves unset. The colour "blue" is read back as "Blue".
    const Case cases[] = {
        {"SelectProfile", {2}, "ActiveProfile", 2},
        {"SetKeyMode", {3}, "KeyMode", 3},
        {"SetLighting", {QString(), 1, -1, QString()}, "Brightness", 1},
        {"SetLighting", {QStringLiteral("Drip"), -1, -1, QString()}, "Effect", QStringLiteral("Drip")},
        {"SetLighting", {QStringLiteral("Meteor"), 4, 2, QStringLiteral("blue")}, "Colour", QStringLiteral("Blue")},
    };
    for (const Case& c : cases) {
        const QDBusMessage reply = Call(c.method, c.arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << c.method << ": " << qPrintable(reply.errorMessage());
        EXPECT_EQ(Property(c.property), c.value) << c.method << " " << c.property;
        // The reply comes before the change signal has necessarily arrived, so the check waits for
        // the signal rather than expecting it already.
        EXPECT_TRUE(SettleUntil([&] { return announcements.Announced(QLatin1String(c.property), c.value); }))
            << c.method;
    }
    // SelectProfile with 2 counts from 1, so the keyboard's zero-based active profile is 1.
    EXPECT_EQ(Keyboard().ActiveProfile(), 1);
    EXPECT_EQ(Property("Brightness"), QVariant(4));
    EXPECT_EQ(Property("Speed"), QVariant(2));
    // The first byte of the settings region holds the brightness, 4, set by the last case.
    EXPECT_EQ(rig->keyboard.Memory().SettingsRegion()[0], 4) << "the lighting reached the keyboard";
    EXPECT_NE(QByteArray(reinterpret_cast<const char*>(rig->keyboard.Memory().SettingsRegion().data()), 17), before);

    // Commit must leave the keyboard up to date and write the profile file. File index 1 is the
    // zero-based profile selected above.
    ASSERT_EQ(Call("Commit").type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(Keyboard().KeyboardBehind());
    EXPECT_EQ(ReadProfileFile(ProfileFilePath(Keyboard().Profiles().ConfigFolder(), 1))->Settings().Brightness(), 4)
        << "the commit saved the profile";

    // ShowWindow must make a hidden window visible again.
    rig->window->hide();
    ASSERT_EQ(Call("ShowWindow").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(rig->window->isVisible());
}

TEST_F(DBusServiceTest, ProfilesGoOutToFilesAndComeBackIn)
{
    const QString file = rig->folder.filePath(QStringLiteral("out.J460"));
    // An exported file must be accepted when imported into another slot.
    ASSERT_EQ(Call("ExportProfile", {1, file}).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_EQ(Call("ImportProfile", {4, file}).type(), QDBusMessage::ReplyMessage);

    QFile junk(rig->folder.filePath(QStringLiteral("junk.J460")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a profile");
    junk.close();
    // A file that is not a profile is refused with the Failed error, and its message says why.
    const QDBusMessage refused = Call("ImportProfile", {4, junk.fileName()});
    EXPECT_EQ(refused.errorName(), QLatin1String(kErrorFailed));
    EXPECT_TRUE(refused.errorMessage().contains(QStringLiteral("not a whole"))) << qPrintable(refused.errorMessage());
    // Export paths must be absolute; a relative one is refused as invalid.
    EXPECT_EQ(Call("ExportProfile", {1, QStringLiteral("relative.J460")}).errorName(), QLatin1String(kErrorInvalid));
}

// A call that comes while the program writes the keyboard (its window's
// controls disabled meanwhile) waits for the write's end instead of cutting into it.
TEST_F(DBusServiceTest, ACallWaitsWhileTheProgramWritesTheKeyboard)
{
    // Disabled controls stand for a write in progress. The timer frees them after 300 ms from
    // inside the event loop that the blocking call runs.
    rig->window->EnableUi(false);
    int activeWhenFree = -1;
    QTimer::singleShot(300, [&] {
        activeWhenFree = Keyboard().ActiveProfile();
        rig->window->EnableUi(true);
    });
    // The call returns only after the timer has run. At that moment the profile was still the
    // first one, and the selection happened afterwards.
    ASSERT_EQ(Call("SelectProfile", {2}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(activeWhenFree, 0) << "the call ran while the keyboard was in use";
    EXPECT_EQ(Keyboard().ActiveProfile(), 1);
}

// A call the keyboard keeps waiting past the caller's patience is answered
// Busy and never carried out later behind the caller's back.
TEST_F(DBusServiceTest, ACallWaitingPastItsCallersPatienceIsAnsweredBusyAndDropped)
{
    // The service is rebuilt with a waiting limit of 200 ms instead of the default.
    service.reset();
    service = std::make_unique<DBusService>(*rig->shell, QDBusConnection::sessionBus(), nullptr,
                                            std::chrono::milliseconds(200));
    ASSERT_TRUE(service->Publish());
    rig->window->EnableUi(false);
    // The controls stay disabled past 200 ms, so the call is answered Busy.
    EXPECT_EQ(Call("SelectProfile", {2}).errorName(), QLatin1String(kErrorBusy));
    rig->window->EnableUi(true);
    // Once the keyboard is free and pending work has settled, the dropped selection must still not
    // have run: the profile stays 0.
    rig->Settle();
    EXPECT_EQ(Keyboard().ActiveProfile(), 0);
}

// Wrong use and a keyboard that went away answer with errors of their own.
TEST_F(DBusServiceTest, RefusedCallsAnswerWithTheirOwnErrors)
{
    // Profiles are 1 to 5 and key modes start at 1, so 6 and 0 are out of range. SetLighting with
    // nothing to set and SetLighting with an unknown effect are refused too.
    EXPECT_EQ(Call("SelectProfile", {6}).errorName(), QLatin1String(kErrorInvalid));
    EXPECT_EQ(Call("SetKeyMode", {0}).errorName(), QLatin1String(kErrorInvalid));
    EXPECT_EQ(Call("SetLighting", {QString(), -1, -1, QString()}).errorName(), QLatin1String(kErrorInvalid));
    EXPECT_EQ(Call("SetLighting", {QStringLiteral("sparkles"), -1, -1, QString()}).errorName(),
              QLatin1String(kErrorInvalid));
    // A caller's values are values, never j460ctl's options.
    EXPECT_EQ(Call("SetLighting", {QStringLiteral("-h"), -1, -1, QString()}).errorName(), QLatin1String(kErrorInvalid));
    EXPECT_EQ(Call("ImportProfile", {1, QStringLiteral("--version")}).errorName(), QLatin1String(kErrorInvalid));

    // After unplugging, the service announces Connected false and reports an empty firmware
    // version. Each keyboard method then answers NotConnected with a message naming the missing
    // keyboard.
    rig->keyboard.Unplug();
    ASSERT_TRUE(SettleUntil([&] { return announcements.Announced(QStringLiteral("Connected"), false); }));
    EXPECT_EQ(Property("FirmwareVersion"), QVariant(QString()));
    for (const auto& [method, arguments] :
         std::vector<std::pair<const char*, QVariantList>>{{"SelectProfile", {2}},
                                                           {"SetKeyMode", {2}},
                                                           {"SetLighting", {QString(), 2, -1, QString()}},
                                                           {"Commit", {}}}) {
        const QDBusMessage reply = Call(method, arguments);
        EXPECT_EQ(reply.errorName(), QLatin1String(kErrorNotConnected)) << method;
        EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral("no J460 keyboard"))) << method;
    }
    // Plugging the keyboard back in must be announced as well.
    rig->keyboard.Plug();
    EXPECT_TRUE(SettleUntil([&] { return announcements.Announced(QStringLiteral("Connected"), true); }));
}

// Whatever changed the keyboard, the change is announced: the window, the
// keyboard's own keys, a bound program's window; and its key actions come as signals.
TEST_F(DBusServiceTest, ChangesMadeElsewhereAreAnnouncedAndKeyActionsSignalled)
{
    // An effect whose colour the window's colour boxes choose.
    ASSERT_EQ(Call("SetLighting", {QStringLiteral("Drip"), -1, -1, QStringLiteral("red")}).type(),
              QDBusMessage::ReplyMessage);
    // The backlight page must be shown and settled before its skin control can be clicked. The
    // click on "Basic Color4" is expected to announce Green.
    rig->window->ShowPage(KeyboardPages::kBacklight);
    rig->Settle();
    ASSERT_TRUE(
        ClickSkinControl(*rig->window->ModelPages()->Skin(KeyboardPages::kBacklight), QStringLiteral("Basic Color4")));
    EXPECT_TRUE(SettleUntil([&] { return announcements.Announced(QStringLiteral("Colour"), QStringLiteral("Green")); }))
        << "a click in the window";

    // Changing setting 0 on the simulated keyboard itself to 2 must show up as Brightness 2.
    ASSERT_TRUE(rig->keyboard.ChangeSetting(0, 2));
    EXPECT_TRUE(SettleUntil([&] { return announcements.Announced(QStringLiteral("Brightness"), 2); }))
        << "the keyboard's own keys";

    // Zero-based profile 2 is bound to a program. With auto-switching on, a new window of that
    // program makes that profile active, announced as 3 because the property counts from 1.
    Keyboard().GetProfileRecord(2, nullptr)->SetProgramPath(QStringLiteral("/usr/games/game"));
    Keyboard().RefreshProfilePrograms();
    rig->shell->SetAutoSwitch(true, true);
    rig->shell->OnNewProgramWindow({QStringLiteral("/usr/games/game")});
    EXPECT_TRUE(SettleUntil([&] { return announcements.Announced(QStringLiteral("ActiveProfile"), 3); }))
        << "the game's window";

    // Macro key 4 launches a program, as "Launch Program" in the window makes it.
    const auto launch = std::ranges::find(AssignmentMenu(), std::string_view("AssignLaunch"),
                                          &AssignmentMenuItem::component);
    ActionBlock block = TemplateBlock(*launch);
    block.SetEvent(0, EventWord(static_cast<std::uint16_t>(block.Event(0).Value() | 4)));
    AssignmentRecord record = *Keyboard().GetKeyAssignment(4, -1);
    record.SetBlock(block);
    ASSERT_TRUE(Keyboard().SetKeyAssignment(4, record, -1));
    ASSERT_TRUE(Keyboard().SetKeyLaunchPath(4, QStringLiteral("/usr/bin/true"), -1));
    // The assignment and its launch path reach the simulated keyboard only after the profile is
    // committed and the rig settles.
    Keyboard().CommitProfile(true);
    rig->Settle();
    // Pressing the key must produce exactly one KeyAction signal: key 4, action launch, code 0x84.
    ASSERT_TRUE(rig->keyboard.PressMacroKey(4));
    EXPECT_TRUE(SettleUntil([&] { return announcements.keyActions == QStringList{QStringLiteral("4 launch 84")}; }))
        << announcements.keyActions.join(u',').toStdString();
}

// j460ctl's way in: its command line, its output and its exit status.
TEST_F(DBusServiceTest, CommandLinesRunAsJ460ctlRunsThem)
{
    // The window shows profile 3, not applied: the command is about the
    // active profile, and the window shows that one afterwards.
    Keyboard().SelectProfile(2);
    rig->Settle();
    // RunCommand takes j460ctl's arguments and answers, in order, the exit status, the standard
    // output and the standard error.
    QDBusMessage reply = Call("RunCommand", {QStringList{"set", "brightness", "1", "--commit"}});
    ASSERT_EQ(reply.arguments().size(), 3);
    EXPECT_EQ(reply.arguments()[0], QVariant(0)) << qPrintable(reply.arguments()[2].toString());
    // Afterwards the window shows the active profile it acted on, not the profile it showed
    // before.
    EXPECT_EQ(Keyboard().CurrentProfile(), Keyboard().ActiveProfile());
    EXPECT_EQ(Keyboard().Profiles().Profile(Keyboard().ActiveProfile()).Settings().Brightness(), 1);

    reply = Call("RunCommand", {QStringList{"info", "--json"}});
    // The standard output of info --json is parsed as JSON, and settings.brightness must show the
    // committed value 1.
    const QJsonObject info = QJsonDocument::fromJson(reply.arguments()[1].toString().toUtf8()).object();
    EXPECT_EQ(info["settings"]["brightness"].toInt(), 1);
    EXPECT_EQ(info["firmware"].toString(), QStringLiteral("3.03"));

    struct Refused
    {
        QStringList arguments;
        int status;
        const char* says;
    };
    // Each refused command exits with status 2 and a standard-error message starting "j460ctl: ".
    // The cases are an out-of-range profile, commands that cannot run inside the service, a
    // relative path, and an attempt to use another settings folder.
    for (const Refused& r : {Refused{{"profile", "select", "9"}, 2, "profile numbers are 1 to 5"},
                             Refused{{"flash", "--builtin"}, 2, "does not run inside"},
                             Refused{{"status", "--follow"}, 2, "does not run inside"},
                             Refused{{"macro", "import", "jump.macro"}, 2, "absolute path"},
                             Refused{{"--config-folder", "/tmp/elsewhere", "profile", "export", "1", "/tmp/p.J460"},
                                     2,
                                     "keeps its own settings folder"}}) {
        reply = Call("RunCommand", {r.arguments});
        EXPECT_EQ(reply.arguments().value(0), QVariant(r.status)) << r.arguments.join(u' ').toStdString();
        EXPECT_TRUE(reply.arguments().value(2).toString().startsWith(QStringLiteral("j460ctl: ")));
        EXPECT_TRUE(reply.arguments().value(2).toString().contains(QLatin1String(r.says)))
            << qPrintable(reply.arguments().value(2).toString());
    }
}

// The interface file in the tree is the interface the program offers.
TEST_F(DBusServiceTest, TheInterfaceFileDescribesTheService)
{
    // Reduces an introspection document to one line per member of the service interface: kind,
    // name, type attribute, and argument types split by direction. Two documents then compare
    // regardless of member order, annotations or argument names.
    const auto members = [](const QString& xml) {
        QDomDocument document;
        document.setContent(xml);
        std::set<QString> found;
        for (QDomElement interface = document.documentElement().firstChildElement(QStringLiteral("interface"));
             !interface.isNull(); interface = interface.nextSiblingElement(QStringLiteral("interface"))) {
            if (interface.attribute(QStringLiteral("name")) != QLatin1String(kServiceInterface))
                continue;
            for (QDomElement member = interface.firstChildElement(); !member.isNull();
                 member = member.nextSiblingElement()) {
                // Arguments by direction, each in order; a signal's count as "in", whatever they say.
                QStringList ins;
                QStringList outs;
                for (QDomElement arg = member.firstChildElement(QStringLiteral("arg")); !arg.isNull();
                     arg = arg.nextSiblingElement(QStringLiteral("arg"))) {
                    const bool out = member.tagName() != u"signal"
                        && arg.attribute(QStringLiteral("direction")) == u"out";
                    (out ? outs : ins) << arg.attribute(QStringLiteral("type"));
                }
                // Methods have no type attribute, so their lines carry an empty field there.
                // Properties have no arguments, so theirs end in "() -> ()".
                found.insert(QStringLiteral("%1 %2 %3 (%4) -> (%5)")
                                 .arg(member.tagName(), member.attribute(QStringLiteral("name")),
                                      member.attribute(QStringLiteral("type")), ins.join(u','), outs.join(u',')));
            }
        }
        return found;
    };
    QFile file(QStringLiteral(J460_INTERFACE_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The running service's own introspection is the reference. The emptiness check guards against
    // two empty sets comparing equal.
    const QDBusMessage introspection = Call("Introspect", {}, "org.freedesktop.DBus.Introspectable");
    const std::set<QString> offered = members(introspection.arguments().value(0).toString());
    EXPECT_FALSE(offered.empty());
    // The interface file must describe exactly the offered members, neither more nor fewer.
    EXPECT_EQ(members(QString::fromUtf8(file.readAll())), offered);
}

} // namespace
} // namespace j460::test

#include "DBusServiceTest.moc"
