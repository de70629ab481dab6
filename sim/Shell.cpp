/*
 * Turns typed lines into actions on the simulated keyboard. ShellInput splits raw standard-input
 * bytes into lines and keeps a partial line until its end arrives. RunShellCommand splits a line
 * on spaces, lowercases the first word and looks it up in a table of named handlers. Each handler
 * parses its own arguments, acts through Keyboard's methods and returns the text to print. A usage
 * line comes back when the arguments do not parse or the keyboard refuses.
 */
#include "sim/Shell.h"

#include "sim/DownloadShell.h"
#include "sim/Keyboard.h"

#include <QStringList>

#include <optional>
#include <utility>

namespace j460::sim {
namespace {

using Arguments = QStringList;

// QString::toInt fails on trailing text, an empty string or an out-of-range value, so "12x" or ""
// give nullopt instead of being read as 0.
std::optional<int> Number(const QString& text, int base = 10)
{
    bool ok = false;
    const int value = text.toInt(&ok, base);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString Plug(Keyboard& keyboard, const Arguments&)
{
    keyboard.Plug();
    return QStringLiteral("plugged in");
}

QString Unplug(Keyboard& keyboard, const Arguments&)
{
    keyboard.Unplug();
    return QStringLiteral("unplugged");
}

QString SetVersion(Keyboard& keyboard, const Arguments& arguments)
{
    // Exactly one argument, read as hex: "0303" parses to 0x303, which is 771.
    const std::optional<int> version = arguments.size() == 1 ? Number(arguments[0], 16) : std::nullopt;
    if (!version || *version < 0 || *version > 0xFFFF)
        return QStringLiteral("usage: version <hex, e.g. 0303>");
    keyboard.SetVersion(static_cast<std::uint16_t>(*version));
    if (keyboard.IsPlugged()) { // a new version shows after re-enumeration
        keyboard.Unplug();
        keyboard.Plug();
    }
    // Printed back as four zero-padded hex digits, so 771 shows as "version 0303".
    return QStringLiteral("version %1").arg(*version, 4, 16, QChar(u'0'));
}

QString Press(Keyboard& keyboard, const Arguments& arguments)
{
    const std::optional<int> key = arguments.size() == 1 ? Number(arguments[0]) : std::nullopt;
    // A key that parses but that PressMacroKey refuses gets the same usage line as one that does
    // not parse.
    if (!key || !keyboard.PressMacroKey(*key))
        return QStringLiteral("usage: press <macro key 0..6>  (plugged in, the key holding a launch or text action)");
    return QStringLiteral("macro key %1 pressed").arg(*key);
}

QString Report(Keyboard& keyboard, const Arguments&)
{
    return keyboard.ReportSettings() ? QStringLiteral("settings reported") : QStringLiteral("unplugged");
}

QString Lock(Keyboard& keyboard, const Arguments& arguments)
{
    // The copy starts from the current lamps, so only the named one flips when the whole set is
    // written back with SetLocks.
    LockState locks = keyboard.Locks();
    const QString which = arguments.value(0);
    bool* lamp = which == QStringLiteral("num") ? &locks.numLock
        : which == QStringLiteral("caps")       ? &locks.capsLock
        : which == QStringLiteral("scroll")     ? &locks.scrollLock
        : which == QStringLiteral("win")        ? &locks.winLock
                                                : nullptr;
    // The size test follows the lookup: "lock num extra" finds a lamp yet is rejected, and with no
    // argument value(0) is empty and matches no lamp.
    if (!lamp || arguments.size() != 1)
        return QStringLiteral("usage: lock num|caps|scroll|win");
    *lamp = !*lamp;
    keyboard.SetLocks(locks);
    return QStringLiteral("%1 lock %2").arg(which, *lamp ? QStringLiteral("on") : QStringLiteral("off"));
}

QString Set(Keyboard& keyboard, const Arguments& arguments)
{
    // Only the value's range is checked here. Because of short-circuiting, "set 3 300" fails
    // before ChangeSetting is called. The index's range is left to ChangeSetting, whose false also
    // gives the usage line.
    const std::optional<int> index = arguments.size() == 2 ? Number(arguments[0]) : std::nullopt;
    const std::optional<int> value = arguments.size() == 2 ? Number(arguments[1]) : std::nullopt;
    if (!index || !value || *value < 0 || *value > 255
        || !keyboard.ChangeSetting(*index, static_cast<std::uint8_t>(*value)))
        return QStringLiteral("usage: set <settings byte 0..14> <value 0..255>");
    return QStringLiteral("settings byte %1 = %2").arg(*index).arg(*value);
}

// Any other word, the empty one included, gives nullopt.
std::optional<KeyboardMemory::Region> RegionNamed(const QString& name)
{
    if (name == QStringLiteral("settings"))
        return KeyboardMemory::Region::Settings;
    if (name == QStringLiteral("remap"))
        return KeyboardMemory::Region::Remap;
    if (name == QStringLiteral("blocks"))
        return KeyboardMemory::Region::ActionBlocks;
    return std::nullopt;
}

QString Show(Keyboard& keyboard, const Arguments& arguments)
{
    // With no argument the settings region is shown; a word that names no region gives the usage
    // line.
    const std::optional<KeyboardMemory::Region> region = RegionNamed(arguments.value(0, QStringLiteral("settings")));
    if (!region)
        return QStringLiteral("usage: show [settings|remap|blocks]");
    return QStringLiteral("%1, version %2\n%3")
        .arg(keyboard.IsPlugged() ? QStringLiteral("plugged in") : QStringLiteral("unplugged"))
        .arg(keyboard.Version(), 4, 16, QChar(u'0'))
        .arg(keyboard.Memory().Dump(*region));
}

QString Damage(Keyboard& keyboard, const Arguments& arguments)
{
    // Unlike show there is no default: a missing argument is an empty name and fails.
    const std::optional<KeyboardMemory::Region> region = RegionNamed(arguments.value(0));
    if (!region)
        return QStringLiteral("usage: damage settings|remap|blocks");
    keyboard.DamageChecksum(*region);
    return QStringLiteral("checksum damaged");
}

QString Reset(Keyboard& keyboard, const Arguments&)
{
    keyboard.ResetMemory();
    return QStringLiteral("memory reset to the factory state");
}

// Ties a fault word to one int member of KeyboardFaults through a pointer to member, so a single
// loop in Fault can set any knob.
struct FaultKnob
{
    const char* name;
    int KeyboardFaults::*field;
};

constexpr FaultKnob kFaultKnobs[] = {
    {"delay", &KeyboardFaults::transferDelayMs},
    {"late", &KeyboardFaults::answerDelayMs},
    {"drop", &KeyboardFaults::droppedAnswers},
    {"wrong-code", &KeyboardFaults::wrongAnswerCodes},
    {"wrong-id", &KeyboardFaults::wrongReportIdReplies},
    {"unplug-at", &KeyboardFaults::unplugAtTransfer},
    {"ack-polls", &KeyboardFaults::acknowledgeZeroPolls},
};

QString Fault(Keyboard& keyboard, const Arguments& arguments)
{
    // The value is parsed only when there are exactly two words. Otherwise the loop's `value &&`
    // test fails first, and arguments[0] is never read from an empty list.
    const std::optional<int> value = arguments.size() == 2 ? Number(arguments[1]) : std::nullopt;
    for (const FaultKnob& knob : kFaultKnobs) {
        if (value && arguments[0] == QLatin1String(knob.name)) {
            // Read, change one field, write back: "fault drop 2" sets droppedAnswers to 2 and
            // leaves every other knob as it was.
            KeyboardFaults faults = keyboard.Faults();
            faults.*knob.field = *value;
            keyboard.SetFaults(faults);
            return QStringLiteral("%1 = %2").arg(arguments[0]).arg(*value);
        }
    }
    return QStringLiteral("usage: fault delay|late|drop|wrong-code|wrong-id|unplug-at|ack-polls <number>");
}

// Declared ahead because kCommands names it while its body walks kCommands.
QString Help(Keyboard&, const Arguments&);

struct ShellCommand
{
    const char* name;
    QString (*run)(Keyboard&, const Arguments&);
    const char* help;
};

// Help prints in this order. Names are compared with the lowercased first word, so each must be
// lowercase to be reachable.
constexpr ShellCommand kCommands[] = {
    {"plug", Plug, "plug                      plug the keyboard in"},
    {"unplug", Unplug, "unplug                    pull the keyboard out"},
    {"version", SetVersion, "version <hex>             set the firmware version (replugs)"},
    {"press", Press, "press <0..6>              press a macro key (reports its launch or text action)"},
    {"report", Report, "report                    report the settings unasked (0x01)"},
    {"lock", Lock, "lock num|caps|scroll|win  toggle a lock lamp"},
    {"set", Set, "set <byte> <value>        change a setting on the keyboard"},
    {"show", Show, "show [settings|remap|blocks]  show the memory"},
    {"damage", Damage, "damage <region>           break a region's checksum"},
    {"reset", Reset, "reset                     factory memory"},
    {"fault", Fault, "fault <knob> <number>     delay, late, drop, wrong-code, wrong-id, unplug-at, ack-polls"},
    {"loader", ShowLoader, "loader                    show the firmware loader (download mode)"},
    {"loader-fault", SetLoaderFault,
     "loader-fault <knob> <n>   busy, bad-checksum-at, bad-readback-at, bad-status-at, unplug-at-write, no-return"},
    {"help", Help, "help                      this list"},
};

QString Help(Keyboard&, const Arguments&)
{
    QStringList lines;
    for (const ShellCommand& command : kCommands)
        lines << QLatin1String(command.help);
    // quit has no table entry because RunShellCommand handles it before the lookup, so its help
    // line is added by hand.
    lines << QStringLiteral("quit                      end j460-sim (the keyboard is unplugged)");
    return lines.join(u'\n');
}

} // namespace

// Each '\n' ends a line, and one trailing '\r' is dropped so CRLF input reads the same. The
// consumed prefix is then removed. For example, "plug\r\nsh" gives ["plug"] and keeps "sh" for the
// next call.
QStringList ShellInput::Feed(QByteArrayView bytes)
{
    pending_.append(bytes);
    QStringList lines;
    qsizetype start = 0;
    // The first search starts at 0, and each later one starts just past the previous line end.
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
        QByteArray line = pending_.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromUtf8(line);
        start = end + 1;
    }
    pending_.remove(0, start);
    return lines;
}

QString ShellInput::Finish()
{
    // Hands back the unterminated tail and empties the buffer, so a second call gives an empty
    // string; a '\r' here is not stripped.
    return QString::fromUtf8(std::exchange(pending_, {}));
}

QString RunShellCommand(Keyboard& keyboard, const QString& line, bool& quit)
{
    // Runs of spaces collapse because empty parts are skipped; tabs are not separators. A blank
    // line gives an empty reply.
    QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    // Only the command word is lowercased, so arguments keep their case and "lock Num" matches no
    // lamp.
    const QString name = words.takeFirst().toLower();
    // Handled before the table; the caller decides what setting quit means.
    if (name == QStringLiteral("quit") || name == QStringLiteral("exit")) {
        quit = true;
        return QStringLiteral("bye");
    }
    for (const ShellCommand& command : kCommands) {
        if (name == QLatin1String(command.name))
            return command.run(keyboard, words);
    }
    return QStringLiteral("unknown command \"%1\"; try help").arg(name);
}

} // namespace j460::sim
