// KDE Plasma's list of windows, offered by a compositor of the test's own on
// a socket of its own: a bound program's window switches the simulated
// keyboard to its profile, once per run of the program.
#include "MainWindowRig.h"

#include "common/WaitUntil.h"
#include "model/ProfileRecord.h"
#include "platform/WindowWatcher.h"

#include <QProcess>
#include <QStandardPaths>

namespace j460::test {
namespace {

// Sets a variable for the test's time.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), saved_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    QByteArray saved_;
    bool had_;
};

// The fake compositor (FakePlasmaCompositor.cpp), at the protocol version given.
class FakePlasma
{
public:
    explicit FakePlasma(int version)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(J460_FAKE_PLASMA), {QStringLiteral("wayland-plasma"), QString::number(version)});
        ready_ = WaitFor(QStringLiteral("ready"));
    }
    ~FakePlasma()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
    FakePlasma(const FakePlasma&) = delete;
    FakePlasma& operator=(const FakePlasma&) = delete;

    bool Ready() const { return ready_; }
    QByteArray Socket() const { return QFile::encodeName(runtime_.filePath(QStringLiteral("wayland-plasma"))); }

    // A window of the process (0: not named) is mapped; true once the watcher let go of it.
    bool Show(qint64 pid, const char* appId)
    {
        process_.write(QStringLiteral("window %1 %2\n").arg(pid).arg(QLatin1String(appId)).toUtf8());
        return WaitFor(QStringLiteral("released %1").arg(++windows_));
    }

private:
    bool WaitFor(const QString& line)
    {
        return WaitUntil([&] {
                   while (process_.canReadLine())
                       said_ << QString::fromUtf8(process_.readLine()).trimmed();
                   return said_.contains(line) || process_.state() == QProcess::NotRunning;
               })
            && said_.contains(line);
    }

    QTemporaryDir runtime_;
    QProcess process_;
    QStringList said_;
    int windows_ = 0;
    bool ready_ = false;
};

// A running program a profile can be bound to: sleep under a name of the test's own.
class Program
{
public:
    Program(const QTemporaryDir& folder, const char* name) : path_(folder.filePath(QLatin1String(name)))
    {
        QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), path_);
        process_.start(path_, {QStringLiteral("60")});
        process_.waitForStarted(5000);
    }
    ~Program()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    QString Path() const { return path_; }
    qint64 Pid() const { return process_.processId(); }

private:
    QString path_;
    QProcess process_;
};

class PlasmaWindowSwitchTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { ASSERT_TRUE(compositor_.Ready()); }

    // The program starts and finds the keyboard: from then on it watches.
    void StartProgram()
    {
        rig_ = std::make_unique<MainWindowRig>(
            QStringList{}, MainWindowRig::Device::Keyboard, 0x0303,
            [](ShellSetup& setup) { setup.makeWindowWatcher = platform::MakeWaylandWindowWatcher; });
        rig_->window->MainInitialisation();
        rig_->Settle();
    }

    void Bind(int profile, const Program& program) const
    {
        Device().GetProfileRecord(profile, nullptr)->SetProgramPath(program.Path());
        Device().RefreshProfilePrograms();
    }

    TClassDevice& Device() const { return *rig_->shell->DeviceAt(0); }

    int ProfileAfterWindow(qint64 pid, const char* appId)
    {
        EXPECT_TRUE(compositor_.Show(pid, appId)) << "the watcher looked at the window";
        rig_->Settle();
        return Device().CurrentProfile();
    }

    FakePlasma compositor_{GetParam()};
    ScopedVariable display_{"WAYLAND_DISPLAY", compositor_.Socket()};
    QTemporaryDir programs_;
    std::unique_ptr<MainWindowRig> rig_;
};

TEST_P(PlasmaWindowSwitchTest, TheWindowsOwnProcessSwitchesItsProfileOnceAndAnUnboundOneNothing)
{
    Program game(programs_, "racer");
    Program editor(programs_, "editor");
    StartProgram();
    Bind(3, game);
    SettingsBlock settings = Device().GetProfileRecord(3, nullptr)->Settings();
    settings.SetSpeed(4); // profile 4 as the keyboard holds it
    Device().GetProfileRecord(3, nullptr)->SetSettings(settings);
    EXPECT_EQ(ProfileAfterWindow(editor.Pid(), "racer"), 0) << "the process decides, not the app id";
    EXPECT_EQ(ProfileAfterWindow(game.Pid(), "org.example.launcher"), 3);
    EXPECT_EQ(Device().ActiveProfile(), 3);
    EXPECT_EQ(rig_->keyboard.Memory().SettingsRegion()[3], 4) << "written to the keyboard";

    rig_->window->SelectProfileOnSlot(0, 0);
    EXPECT_EQ(ProfileAfterWindow(game.Pid(), "racer"), 0) << "a second window of the same run counts once";
}

// A window whose process the compositor does not name is matched by its app
// id to a bound program started since the watch began.
TEST_P(PlasmaWindowSwitchTest, AWindowWithoutItsProcessIsMatchedToABoundProgramStartedSince)
{
    Program early(programs_, "early");
    StartProgram();
    Program game(programs_, "racer");
    Bind(1, early);
    EXPECT_EQ(ProfileAfterWindow(0, "early"), 0) << "running before the watch";
    Bind(2, game);
    EXPECT_EQ(ProfileAfterWindow(0, "racer"), 2);
}

// KWin gives windows by number before version 13 and by uuid since.
INSTANTIATE_TEST_SUITE_P(ProtocolVersions, PlasmaWindowSwitchTest, ::testing::Values(12, 16));

// The profile manager's note is left out where the list is offered; a
// compositor too old to say when a window is described whole is not used.
TEST(PlasmaWindows, NativeWindowsAreWatchedWhereTheListIsOffered)
{
    const ScopedVariable session("XDG_SESSION_TYPE", "wayland");
    for (const int version : {3, 16}) {
        FakePlasma compositor(version);
        ASSERT_TRUE(compositor.Ready());
        const ScopedVariable display("WAYLAND_DISPLAY", compositor.Socket());
        EXPECT_EQ(platform::NativeWindowsAreWatched(), version >= 4) << "version " << version;
        EXPECT_EQ(platform::MakeWaylandWindowWatcher() != nullptr, version >= 4) << "version " << version;
    }
}

} // namespace
} // namespace j460::test
