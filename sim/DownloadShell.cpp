/*
 * Maps the shell's loader commands onto the keyboard's DownloadFaults. A table pairs each integer
 * knob's name with a pointer to its field, so showing and setting walk the same list, while the
 * boolean no-return knob is handled on its own. Setting copies the current faults, changes one
 * field and stores the copy back.
 */
#include "sim/DownloadShell.h"

#include "sim/Keyboard.h"

namespace j460::sim {
namespace {

struct LoaderKnob
{
    const char* name;
    int DownloadFaults::*field;
};

constexpr LoaderKnob kLoaderKnobs[] = {
    {"busy", &DownloadFaults::busyPolls},
    {"bad-checksum-at", &DownloadFaults::badChecksumAt},
    {"bad-readback-at", &DownloadFaults::differingReadBackAt},
    {"bad-status-at", &DownloadFaults::failedStatusAt},
    {"unplug-at-write", &DownloadFaults::unplugAtWrite},
};

constexpr char kNoReturnKnob[] = "no-return";

} // namespace

QString ShowLoader(Keyboard& keyboard, const QStringList&)
{
    const DownloadFaults& faults = keyboard.Download().Faults();
    QString text = keyboard.Download().Describe() + u'\n';
    for (const LoaderKnob& knob : kLoaderKnobs)
        text += QStringLiteral("%1 = %2\n").arg(QLatin1String(knob.name)).arg(faults.*knob.field);
    return text + QStringLiteral("%1 = %2").arg(QLatin1String(kNoReturnKnob)).arg(faults.rebootNeverReturns);
}

QString SetLoaderFault(Keyboard& keyboard, const QStringList& arguments)
{
    bool ok = false;
    // The value counts only when there are exactly two arguments and the second parses as an
    // integer. Otherwise ok stays false, which also guards the arguments[0] reads below, so a
    // wrong count falls through to the usage text.
    const int value = arguments.size() == 2 ? arguments[1].toInt(&ok) : 0;
    DownloadFaults faults = keyboard.Download().Faults();
    if (ok && arguments[0] == QLatin1String(kNoReturnKnob)) {
        // Any nonzero number turns no-return on, and 0 turns it off.
        faults.rebootNeverReturns = value != 0;
        keyboard.Download().SetFaults(faults);
        return QStringLiteral("%1 = %2").arg(arguments[0]).arg(value != 0);
    }
    for (const LoaderKnob& knob : kLoaderKnobs) {
        if (ok && arguments[0] == QLatin1String(knob.name)) {
            // The value is stored as given, and an at-knob counts from the next matching block:
            // bad-status-at 2 hits the second answer from now, and 0 disables it.
            faults.*knob.field = value;
            keyboard.Download().SetFaults(faults);
            return QStringLiteral("%1 = %2").arg(arguments[0]).arg(value);
        }
    }
    return QStringLiteral("usage: loader-fault busy|bad-checksum-at|bad-readback-at|bad-status-at|unplug-at-write|"
                          "no-return <number>");
}

} // namespace j460::sim
