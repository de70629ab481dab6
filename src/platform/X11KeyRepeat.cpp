#include "platform/KeyRepeat.h"
#include "platform/X11Display.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <X11/XKBlib.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace j460::platform {
namespace {

constexpr int kMaxDelay = 3;
constexpr int kMaxSpeed = 31;
const QString kGnomeKeyboardSchema = QStringLiteral("org.gnome.desktop.peripherals.keyboard");

// Runs gsettings on the GNOME keyboard schema; its output, none when
// gsettings is missing or fails. Its complaints (no session bus, no dconf)
// are the desktop's, not the user's to read.
std::optional<QString> RunGsettings(const QStringList& arguments)
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(gsettings, arguments);
    if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Writes a GNOME keyboard setting when gsettings and the schema exist and
// the setting does not hold the value already.
void SaveGnomeSetting(const QString& key, int milliseconds)
{
    const QString value = QStringLiteral("uint32 %1").arg(milliseconds);
    const std::optional<QString> stored = RunGsettings({QStringLiteral("get"), kGnomeKeyboardSchema, key});
    if (!stored || *stored == value)
        return;
    RunGsettings({QStringLiteral("set"), kGnomeKeyboardSchema, key, value});
}

class X11KeyRepeat final : public KeyRepeat
{
public:
    bool Supported() const override { return SharedX11Display() != nullptr; }

    int Delay() const override
    {
        const auto rate = Rate();
        return rate ? RepeatDelayFromMs(rate->first) : -1;
    }

    int Speed() const override
    {
        const auto rate = Rate();
        return rate ? RepeatSpeedFromIntervalMs(rate->second) : -1;
    }

    bool SetDelay(int delay, bool save) override
    {
        const auto rate = Rate();
        if (!rate || (rate->first != RepeatDelayMs(delay) && !Apply(RepeatDelayMs(delay), rate->second)))
            return false;
        if (save)
            SaveGnomeSetting(QStringLiteral("delay"), RepeatDelayMs(delay));
        return true;
    }

    bool SetSpeed(int speed, bool save) override
    {
        const auto rate = Rate();
        if (!rate || (rate->second != RepeatIntervalMs(speed) && !Apply(rate->first, RepeatIntervalMs(speed))))
            return false;
        if (save)
            SaveGnomeSetting(QStringLiteral("repeat-interval"), RepeatIntervalMs(speed));
        return true;
    }

private:
    // (delay, interval) in milliseconds.
    static std::optional<std::pair<int, int>> Rate()
    {
        Display* display = SharedX11Display();
        unsigned int delay = 0;
        unsigned int interval = 0;
        if (!display || !XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval))
            return std::nullopt;
        return std::pair{static_cast<int>(delay), static_cast<int>(interval)};
    }

    static bool Apply(int delayMs, int intervalMs)
    {
        Display* display = SharedX11Display();
        const bool done = XkbSetAutoRepeatRate(display, XkbUseCoreKbd, static_cast<unsigned>(delayMs),
                                               static_cast<unsigned>(intervalMs));
        XFlush(display);
        return done;
    }
};

} // namespace

int RepeatDelayMs(int delay)
{
    return 250 * (std::clamp(delay, 0, kMaxDelay) + 1);
}

int RepeatIntervalMs(int speed)
{
    const double keysPerSecond = std::clamp(speed, 0, kMaxSpeed) * 27.5 / 31 + 2.5;
    return static_cast<int>(std::lround(1000.0 / keysPerSecond));
}

int RepeatDelayFromMs(int milliseconds)
{
    return std::clamp(static_cast<int>(std::lround(milliseconds / 250.0)) - 1, 0, kMaxDelay);
}

int RepeatSpeedFromIntervalMs(int milliseconds)
{
    if (milliseconds <= 0)
        return kMaxSpeed;
    const double keysPerSecond = 1000.0 / milliseconds;
    return std::clamp(static_cast<int>(std::lround((keysPerSecond - 2.5) * 31 / 27.5)), 0, kMaxSpeed);
}

std::unique_ptr<KeyRepeat> MakeKeyRepeat()
{
    return std::make_unique<X11KeyRepeat>();
}

} // namespace j460::platform
