#pragma once

// A headless sway of the test's own, with XWayland: the Wayland desktop the
// program is tried on. sway refuses to run as root, so a test run as root
// runs it as an unprivileged user it makes; the program and the test's
// windows, run by the test, reach it through its sockets.
#include "common/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace j460::test {

class SwaySession
{
public:
    SwaySession() = default;
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;
    ~SwaySession()
    {
        Leave();
        if (sway_.state() != QProcess::NotRunning) {
            sway_.terminate();
            if (!sway_.waitForFinished(5000))
                sway_.kill();
            sway_.waitForFinished(3000);
        }
        if (!runtime_.isEmpty())
            QDir(runtime_).removeRecursively();
    }

    // Starts sway; empty when it runs, else why it cannot here.
    QString Start()
    {
        for (const char* tool : {"sway", "Xwayland", "grim", "xhost"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(QLatin1String(tool));
        }
        if (!FindUnprivilegedUser())
            return QStringLiteral("no unprivileged user to run sway as: useradd failed");
        // A folder of the system's temporary one: the user cannot enter the test's own.
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/j460-sway-XXXXXX"));
        if (!mkdtemp(pattern.data()))
            return QStringLiteral("cannot make sway's runtime folder");
        runtime_ = QFile::decodeName(pattern);
        if (!GiveToUser(runtime_) || !WriteConfig())
            return QStringLiteral("cannot make sway's runtime folder");
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        environment.insert(QStringLiteral("HOME"), runtime_);
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        sway_.setProcessEnvironment(environment);
        sway_.setProcessChannelMode(QProcess::MergedChannels);
        sway_.setStandardOutputFile(runtime_ + QStringLiteral("/sway.log"));
        const uid_t uid = uid_;
        const gid_t gid = gid_;
        sway_.setChildProcessModifier([uid, gid] {
            if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
                _exit(127);
        });
        sway_.start(QStringLiteral("sway"), {QStringLiteral("-c"), runtime_ + QStringLiteral("/config")});
        if (!sway_.waitForStarted(5000))
            return QStringLiteral("sway does not start");
        const bool ready = WaitUntil([this] { return !XDisplay().isEmpty() || sway_.state() == QProcess::NotRunning; },
                                     20000);
        if (!ready || XDisplay().isEmpty())
            return QStringLiteral("sway cannot run its compositor with XWayland on this machine: ") + LogTail();
        return {};
    }

    // The test process (and what it starts) uses the session, as a program of its desktop does.
    void Enter()
    {
        for (const char* name : kVariables)
            saved_.insert(QLatin1String(name), qgetenv(name));
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(WaylandDisplay()));
        qputenv("DISPLAY", XDisplay().toLocal8Bit());
        qputenv("XDG_SESSION_TYPE", "wayland");
        entered_ = true;
    }
    void Leave()
    {
        if (!std::exchange(entered_, false))
            return;
        for (const char* name : kVariables) {
            const QByteArray value = saved_.value(QLatin1String(name));
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    QString WaylandDisplay() const { return runtime_ + QStringLiteral("/wayland-1"); }
    QString XDisplay() const
    {
        QFile file(runtime_ + QStringLiteral("/display"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
    }

    QString LogTail() const
    {
        QFile log(runtime_ + QStringLiteral("/sway.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(600)) : QString();
    }

private:
    static constexpr const char* kVariables[] = {"WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE"};
    static constexpr char kUser[] = "j460-sway-test";

    // Root makes a user of its own (no home, no login); anyone else runs sway as itself.
    bool FindUnprivilegedUser()
    {
        if (getuid() != 0) {
            uid_ = getuid();
            gid_ = getgid();
            return true;
        }
        if (!getpwnam(kUser)) {
            QProcess useradd;
            useradd.start(QStringLiteral("useradd"),
                          {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                           QStringLiteral("/usr/sbin/nologin"), QLatin1String(kUser)});
            useradd.waitForFinished(10000);
        }
        const passwd* entry = getpwnam(kUser);
        if (!entry)
            return false;
        uid_ = entry->pw_uid;
        gid_ = entry->pw_gid;
        return true;
    }

    bool GiveToUser(const QString& path) const
    {
        const QByteArray name = QFile::encodeName(path);
        return chown(name.constData(), uid_, gid_) == 0 && chmod(name.constData(), 0700) == 0;
    }

    bool WriteConfig() const
    {
        QFile config(runtime_ + QStringLiteral("/config"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // XWayland from the start, open to the test's user (it lets in only
        // sway's); the display it serves is written out for the test.
        const passwd* tester = getpwuid(getuid());
        if (!tester)
            return false;
        config.write("xwayland force\n"
                     "output HEADLESS-1 resolution 1280x1024 position 0 0\n"
                     "exec sh -c 'xhost +si:localuser:"
                     + QByteArray(tester->pw_name)
                     + " && echo \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/display.new\" && "
                       "mv \"$XDG_RUNTIME_DIR/display.new\" \"$XDG_RUNTIME_DIR/display\"'\n");
        config.close();
        return GiveToUser(config.fileName());
    }

    QProcess sway_;
    QString runtime_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    QHash<QString, QByteArray> saved_;
    bool entered_ = false;
};

// A run of the program (a MainWindowRun) on sway instead of the bare X
// server; the program chooses its window system itself there.
template <class Run>
class OnSway : public Run
{
protected:
    void SetUp() override
    {
        const QString why = sway_.Start();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        sway_.Enter();
        Run::SetUp();
    }
    void BeforeStart() override
    {
        this->environment_.remove(QStringLiteral("QT_QPA_PLATFORM"));
        Run::BeforeStart();
    }
    void TearDown() override
    {
        Run::TearDown();
        sway_.Leave();
    }

    // A test window of its own as a native Wayland window ("wayland") or an X11 one ("xcb").
    void StartWindow(QProcess& window, const QString& program, const char* platform)
    {
        QProcessEnvironment environment = this->environment_;
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(platform));
        window.setProcessEnvironment(environment);
        window.start(program);
        ASSERT_TRUE(window.waitForStarted(5000));
    }

    SwaySession sway_;
};

} // namespace j460::test
