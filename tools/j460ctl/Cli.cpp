#include "Cli.h"

#include "CommandOutput.h"
#include "Completion.h"
#include "DeviceCommands.h"
#include "FileCommands.h"
#include "FlashCommand.h"

#include "app/InstanceChannel.h"
#include "app/ProgramShell.h"
#include "support/FileIo.h"
#include "support/Folders.h"
#include "support/SystemHelpers.h"

#include <QDir>

#include <functional>
#include <optional>

namespace j460::cli {
namespace {

using Action = std::function<int(Context&, const QStringList&)>;

// What a command touches, which decides whether it may run beside j460-config.
enum class Reach {
    ReadsFiles,   // always allowed
    ChangesFiles, // the running program keeps these settings in memory and would undo the change
    Keyboard,     // two processes must never talk to the keyboard at once
};

constexpr char kHelpOption[] = "--help";
constexpr char kVersionOption[] = "--version";
// The shell's completion asks with the words typed so far; not for people, so not in the help.
constexpr char kCompleteOption[] = "--complete";

// Options that only some commands take.
enum OptionBit : unsigned { kCommitOption = 1, kBuiltinOption = 2, kYesOption = 4 };

struct Command
{
    const char* words;    // "macro list"
    const char* operands; // for the usage line
    int minOperands;
    int maxOperands;
    Reach reach;
    unsigned options;
    const char* summary;
    Action run;
};

const Command kCommands[] = {
    {"list", "", 0, 0, Reach::Keyboard, 0, "list the keyboards found", ListKeyboards},
    {"info", "", 0, 0, Reach::Keyboard, 0, "firmware, active profile, key mode and lighting", ShowInfo},
    {"profile show", "", 0, 0, Reach::Keyboard, 0, "list the five profiles", ShowProfiles},
    {"profile select", "N", 1, 1, Reach::Keyboard, 0, "make profile N (1..5) the active one", SelectProfile},
    {"profile commit", "", 0, 0, Reach::Keyboard, 0, "write the active profile to the keyboard and its file",
     CommitProfile},
    {"profile reset", "N", 1, 1, Reach::Keyboard, 0, "put profile N back to the factory settings", ResetProfile},
    {"profile export", "N FILE", 2, 2, Reach::ReadsFiles, 0, "write profile N to a .J460 file", ExportProfileFile},
    {"profile import", "N FILE", 2, 2, Reach::Keyboard, 0, "take a .J460 file as profile N", ImportProfile},
    {"set", "WHAT VALUE", 2, 2, Reach::Keyboard, kCommitOption,
     "effect NAME|brightness 0..5|speed 0..5|colour NAME|mode 1..4", ChangeSetting},
    {"macro list", "", 0, 0, Reach::ReadsFiles, 0, "list the stored macros", ListMacros},
    {"macro export", "NAME FILE", 2, 2, Reach::ReadsFiles, 0, "write a stored macro to a .macro file", ExportMacro},
    {"macro import", "FILE", 1, 1, Reach::ChangesFiles, 0, "add the macro of a .macro file to the store",
     ImportMacro},
    {"flash", "FILE.hex|--builtin", 0, 1, Reach::Keyboard, kBuiltinOption | kYesOption,
     "update the keyboard's firmware", Flash},
};

struct OptionFlag
{
    const char* name;
    bool Context::*field;
    unsigned bit; // 0: every command takes it
};

const OptionFlag kFlags[] = {
    {"--json", &Context::json, 0},
    {"--simulate", &Context::simulate, 0},
    {"--commit", &Context::commit, kCommitOption},
    {"--builtin", &Context::builtin, kBuiltinOption},
    {"--yes", &Context::assumeYes, kYesOption},
};

void PrintHelp(QTextStream& out)
{
    out << "Usage: j460ctl [OPTIONS] COMMAND...\n\n"
           "Configures the Vaskorin J460RGB-VX keyboard from a terminal, with the\n"
           "same profiles, macros and settings folder as j460-config.\n\nCommands:\n";
    for (const Command& command : kCommands) {
        const QString line = QStringLiteral("%1 %2").arg(QString::fromLatin1(command.words),
                                                         QString::fromLatin1(command.operands));
        out << "  " << line.leftJustified(34) << command.summary << '\n';
    }
    out << "\nOptions:\n"
           "  --json               print results as JSON\n"
           "  --simulate           talk to the keyboard emulator j460-sim\n"
           "  --config-folder DIR  use another settings folder\n"
           "  --commit             set: also write the changed profile\n"
           "  --builtin            flash: the firmware built into the program\n"
           "  --yes                flash: do not ask on a terminal\n"
           "  --help               show this help\n"
           "  --version            show the version\n\n"
           "Commands that reach the keyboard, or change settings files, refuse to run\n"
           "while j460-config runs.\n"
           "Exit status: 0 success, 1 a keyboard or data error, 2 wrong usage.\n";
}

// The command whose words start the arguments, and how many words it took.
std::pair<const Command*, int> FindCommand(const QStringList& words)
{
    for (const Command& command : kCommands) {
        const QStringList commandWords = QString::fromLatin1(command.words).split(u' ');
        if (words.mid(0, commandWords.size()) == commandWords)
            return {&command, static_cast<int>(commandWords.size())};
    }
    return {nullptr, 0};
}

const OptionFlag* FindFlag(const QString& argument)
{
    for (const OptionFlag& flag : kFlags) {
        if (argument == QLatin1String(flag.name))
            return &flag;
    }
    return nullptr;
}

// The process id of a running j460-config, found through its single-instance channel.
std::optional<qint64> RunningProgram()
{
    const InstanceChannel channel(QString::fromLatin1(kInstanceName));
    return channel.FindRunningInstance(500);
}

std::optional<int> RefuseBesideProgram(Context& context, Reach reach)
{
    if (reach == Reach::ReadsFiles)
        return std::nullopt;
    const std::optional<qint64> program = RunningProgram();
    if (!program)
        return std::nullopt;
    const QString reason = reach == Reach::Keyboard
                             ? QStringLiteral("only one program may talk to the keyboard at a time")
                             : QStringLiteral("it keeps these settings in memory and would undo the change");
    return Fail(context, QStringLiteral("%1 is running (process %2): %3; close it first")
                             .arg(QString::fromLatin1(kProgramName))
                             .arg(*program)
                             .arg(reason));
}

std::optional<int> CheckFlags(Context& context, const Command& command, unsigned given)
{
    for (const OptionFlag& flag : kFlags) {
        if (flag.bit != 0 && (given & flag.bit) && !(command.options & flag.bit))
            return WrongUsage(context, QStringLiteral("%1 does not take %2")
                                           .arg(QString::fromLatin1(command.words), QLatin1String(flag.name)));
    }
    return std::nullopt;
}

} // namespace

std::vector<CommandForm> CommandForms()
{
    std::vector<CommandForm> forms;
    for (const Command& command : kCommands)
        forms.push_back({QLatin1String(command.words), QLatin1String(command.operands)});
    return forms;
}

QStringList OptionNames()
{
    QStringList names;
    for (const OptionFlag& flag : kFlags)
        names << QLatin1String(flag.name);
    return names << QLatin1String(kConfigFolderOption) << QLatin1String(kHelpOption)
                 << QLatin1String(kVersionOption);
}

int Run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.value(0) == QLatin1String(kCompleteOption)) {
        for (const QString& word : Completions(arguments.mid(1)))
            out << word << '\n';
        return kSuccess;
    }
    Context context{out, err, WorkOutFolders().config};
    QStringList words;
    unsigned givenOptions = 0;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String(kHelpOption) || argument == QStringLiteral("-h")) {
            PrintHelp(out);
            return kSuccess;
        }
        if (argument == QLatin1String(kVersionOption)) {
            out << "j460ctl " << FileVersionText() << '\n';
            return kSuccess;
        }
        if (const OptionFlag* flag = FindFlag(argument)) {
            context.*(flag->field) = true;
            givenOptions |= flag->bit;
        } else if (argument == QLatin1String(kConfigFolderOption)) {
            if (++i >= arguments.size())
                return WrongUsage(context, QStringLiteral("--config-folder needs a folder"));
            context.configFolder = QDir(arguments[i]).absolutePath() + u'/';
        } else if (argument.startsWith(QStringLiteral("--"))) {
            return WrongUsage(context, QStringLiteral("unknown option %1").arg(argument));
        } else {
            words.append(argument);
        }
    }
    if (words.isEmpty())
        return WrongUsage(context, QStringLiteral("no command given"));

    const auto [command, used] = FindCommand(words);
    if (!command)
        return WrongUsage(context, QStringLiteral("unknown command '%1'").arg(words.join(u' ')));
    const QStringList operands = words.mid(used);
    if (operands.size() < command->minOperands || operands.size() > command->maxOperands)
        return WrongUsage(context, QStringLiteral("usage: j460ctl %1 %2")
                                       .arg(QString::fromLatin1(command->words), QString::fromLatin1(command->operands)));
    if (const std::optional<int> status = CheckFlags(context, *command, givenOptions))
        return *status;
    if (const std::optional<int> status = RefuseBesideProgram(context, command->reach))
        return *status;
    // The stores make the settings folder but not its parents, which a new account may lack.
    if (command->reach != Reach::ReadsFiles)
        QDir().mkpath(context.configFolder);
    RemoveStaleStagedFiles(context.configFolder, SettingsFileNames(), kStagedFileMinAge);
    return command->run(context, operands);
}

} // namespace j460::cli
