#include "Cli.h"

#include "CommandOutput.h"
#include "Completion.h"
#include "DeviceCommands.h"
#include "FileCommands.h"
#include "FlashCommand.h"
#include "ProgramService.h"
#include "StatusCommand.h"

#include "app/InstanceChannel.h"
#include "app/ProgramShell.h"
#include "support/FileIo.h"
#include "support/Folders.h"
#include "support/SystemHelpers.h"

#include <QDir>

#include <functional>
#include <optional>
#include <variant>

namespace j460::cli {
namespace {

using Action = std::function<int(Context&, const QStringList&)>;

// What a command touches, which decides whether it may run beside j460-config.
enum class Reach {
    ReadsFiles,   // always allowed
    ChangesFiles, // the running program keeps these settings in memory and would undo the change
    Keyboard,     // two processes must never talk to the keyboard at once
    Firmware,     // the running program's update window writes the firmware, never beside it
};

constexpr char kHelpOption[] = "--help";
constexpr char kVersionOption[] = "--version";
// The shell's completion asks with the words typed so far; not for people, so not in the help.
constexpr char kCompleteOption[] = "--complete";

// Options that only some commands take.
enum OptionBit : unsigned { kCommitOption = 1, kBuiltinOption = 2, kYesOption = 4, kFollowOption = 8 };

constexpr int kNoFile = -1;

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
    int fileOperand = kNoFile; // the operand that names a file
};

const Command kCommands[] = {
    {"list", "", 0, 0, Reach::Keyboard, 0, "list the keyboards found", ListKeyboards},
    {"info", "", 0, 0, Reach::Keyboard, 0, "firmware, active profile, key mode and lighting", ShowInfo},
    {"status", "", 0, 0, Reach::Keyboard, kFollowOption, "active profile, key mode and lighting in one line",
     ShowStatus},
    {"profile show", "", 0, 0, Reach::Keyboard, 0, "list the five profiles", ShowProfiles},
    {"profile select", "N", 1, 1, Reach::Keyboard, 0, "make profile N (1..5) the active one", SelectProfile},
    {"profile commit", "", 0, 0, Reach::Keyboard, 0, "write the active profile to the keyboard and its file",
     CommitProfile},
    {"profile reset", "N", 1, 1, Reach::Keyboard, 0, "put profile N back to the factory settings", ResetProfile},
    {"profile export", "N FILE", 2, 2, Reach::ReadsFiles, 0, "write profile N to a .J460 file", ExportProfileFile, 1},
    {"profile import", "N FILE", 2, 2, Reach::Keyboard, 0, "take a .J460 file as profile N", ImportProfile, 1},
    {"set", "WHAT VALUE", 2, 2, Reach::Keyboard, kCommitOption,
     "effect NAME|brightness 0..5|speed 0..5|colour NAME|mode 1..4", ChangeSetting},
    {"macro list", "", 0, 0, Reach::ReadsFiles, 0, "list the stored macros", ListMacros},
    {"macro export", "NAME|N FILE", 2, 2, Reach::ReadsFiles, 0,
     "write a stored macro (its name or number in the list) to a .macro file", ExportMacro, 1},
    {"macro import", "FILE", 1, 1, Reach::ChangesFiles, 0, "add the macro of a .macro file to the store", ImportMacro,
     0},
    {"flash", "FILE.hex|--builtin", 0, 1, Reach::Firmware, kBuiltinOption | kYesOption,
     "update the keyboard's firmware", Flash, 0},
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
    {"--follow", &Context::follow, kFollowOption},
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
           "  --follow             status: a line for every change, until interrupted\n"
           "  --help               show this help\n"
           "  --version            show the version\n\n"
           "While j460-config runs, commands that reach the keyboard or change settings\n"
           "files run inside it, through its service on the session bus; flash refuses.\n"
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
    const QString reason = reach == Reach::ChangesFiles
        ? QStringLiteral("it keeps these settings in memory and would undo the change")
        : reach == Reach::Firmware ? QStringLiteral("its update window updates the firmware while it runs")
                                   : QStringLiteral("only one program may talk to the keyboard at a time");
    return Fail(context,
                QStringLiteral("%1 is running (process %2): %3; close it first")
                    .arg(QString::fromLatin1(kProgramName))
                    .arg(*program)
                    .arg(reason));
}

std::optional<int> CheckFlags(Context& context, const Command& command, unsigned given)
{
    for (const OptionFlag& flag : kFlags) {
        if (flag.bit != 0 && (given & flag.bit) && !(command.options & flag.bit))
            return WrongUsage(context,
                              QStringLiteral("%1 does not take %2")
                                  .arg(QString::fromLatin1(command.words), QLatin1String(flag.name)));
    }
    return std::nullopt;
}

struct Invocation
{
    const Command* command;
    QStringList operands;
};

// Takes the options out of the arguments into the context and the given
// option bits; the rest are the command's words. An exit status when the
// run ends here (help, version, wrong usage).
std::optional<int> TakeOptions(Context& context, const QStringList& arguments, QStringList& words,
                               unsigned& givenOptions)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String(kHelpOption) || argument == QStringLiteral("-h")) {
            PrintHelp(context.out);
            return kSuccess;
        }
        if (argument == QLatin1String(kVersionOption)) {
            context.out << "j460ctl " << FileVersionText() << '\n';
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
    return std::nullopt;
}

// The command and its operands, or the exit status of a run that ends with
// the parse (help, version, wrong usage). Values only: every argument is a
// word, so a value that looks like an option is taken for a value.
std::variant<int, Invocation> Parse(Context& context, const QStringList& arguments,
                                    ArgumentKind kind = ArgumentKind::CommandLine)
{
    QStringList words;
    unsigned givenOptions = 0;
    if (kind == ArgumentKind::ValuesOnly)
        words = arguments;
    else if (const std::optional<int> status = TakeOptions(context, arguments, words, givenOptions))
        return *status;
    if (words.isEmpty())
        return WrongUsage(context, QStringLiteral("no command given"));

    const auto [command, used] = FindCommand(words);
    if (!command)
        return WrongUsage(context, QStringLiteral("unknown command '%1'").arg(words.join(u' ')));
    const QStringList operands = words.mid(used);
    if (operands.size() < command->minOperands || operands.size() > command->maxOperands)
        return WrongUsage(context,
                          QStringLiteral("usage: j460ctl %1 %2")
                              .arg(QString::fromLatin1(command->words), QString::fromLatin1(command->operands)));
    if (const std::optional<int> status = CheckFlags(context, *command, givenOptions))
        return *status;
    return Invocation{command, operands};
}

// The arguments with the command's file made absolute, for a program whose
// working folder is not ours.
QStringList WithAbsoluteFile(QStringList arguments, const Invocation& invocation)
{
    if (invocation.command->fileOperand == kNoFile)
        return arguments;
    const QString& file = invocation.operands[invocation.command->fileOperand];
    const qsizetype at = arguments.lastIndexOf(file);
    arguments[at] = AbsolutePath(file);
    return arguments;
}

// While j460-config runs, it is the one program that talks to the keyboard
// and keeps the settings: the command runs inside it. Nothing when it does
// not run or cannot be reached; the command then goes on as before.
std::optional<int> ThroughRunningProgram(Context& context, const Invocation& invocation, const QStringList& arguments)
{
    const Reach reach = invocation.command->reach;
    if (reach == Reach::ReadsFiles || reach == Reach::Firmware || context.configFolder != WorkOutFolders().config)
        return std::nullopt;
    return RunThroughProgram(context, WithAbsoluteFile(arguments, invocation));
}

int RunInvocation(Context& context, const Invocation& invocation)
{
    // Held until the command ends: whatever runtime folder or session the
    // program runs in, it holds the folder too. Inside the program it is the program's.
    std::optional<platform::ExclusiveLock> settingsLock;
    if (!context.runningShell) {
        if (invocation.command->reach != Reach::ReadsFiles) {
            // The stores make the settings folder but not its parents, which a new account may lack.
            QDir().mkpath(context.configFolder);
            QString refusal;
            if (!(settingsLock = LockSettingsFolder(context.configFolder, refusal)))
                return Fail(context, refusal);
        }
        RemoveStaleStagedFiles(context.configFolder, SettingsFileNames(), kStagedFileMinAge);
    }
    return invocation.command->run(context, invocation.operands);
}

// Inside the program: what only j460ctl on its own may do is refused.
int RunInsideProgram(Context& context, const Invocation& invocation)
{
    const Command& command = *invocation.command;
    if (command.reach == Reach::Firmware || context.follow)
        return WrongUsage(context,
                          QStringLiteral("%1 does not run inside %2")
                              .arg(QString::fromLatin1(command.words), QLatin1String(kProgramName)));
    // The program keeps its own settings folder; another one is j460ctl's business alone.
    if (QDir::cleanPath(context.configFolder) != QDir::cleanPath(context.runningShell->ConfigFolder()))
        return WrongUsage(context,
                          QStringLiteral("--config-folder does not run inside %1: it keeps its own settings folder")
                              .arg(QLatin1String(kProgramName)));
    if (command.fileOperand != kNoFile && QDir::isRelativePath(invocation.operands[command.fileOperand]))
        return WrongUsage(context, QStringLiteral("the file must be given as an absolute path"));
    if (context.runningShell->UpdateState().UpdateBusy())
        return Fail(context,
                    QStringLiteral("%1 is writing the keyboard's firmware; try again when it is done")
                        .arg(QLatin1String(kProgramName)));
    return RunInvocation(context, invocation);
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
    return names << QLatin1String(kConfigFolderOption) << QLatin1String(kHelpOption) << QLatin1String(kVersionOption);
}

int Run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.value(0) == QLatin1String(kCompleteOption)) {
        for (const QString& word : Completions(arguments.mid(1)))
            out << word << '\n';
        return kSuccess;
    }
    Context context{out, err, WorkOutFolders().config};
    const std::variant<int, Invocation> parsed = Parse(context, arguments);
    if (const int* status = std::get_if<int>(&parsed))
        return *status;
    const Invocation& invocation = std::get<Invocation>(parsed);
    if (context.follow)
        return FollowStatus(context);
    if (const std::optional<int> status = ThroughRunningProgram(context, invocation, arguments))
        return *status;
    if (const std::optional<int> status = RefuseBesideProgram(context, invocation.command->reach))
        return *status;
    return RunInvocation(context, invocation);
}

ProgramRunResult RunInProgram(ProgramShell& shell, const QStringList& arguments, ArgumentKind kind)
{
    ProgramRunResult result;
    QTextStream out(&result.output);
    QTextStream err(&result.errors);
    Context context{out, err, shell.ConfigFolder()};
    context.runningShell = &shell;
    const std::variant<int, Invocation> parsed = Parse(context, arguments, kind);
    result.status = std::holds_alternative<int>(parsed) ? std::get<int>(parsed)
                                                        : RunInsideProgram(context, std::get<Invocation>(parsed));
    out.flush();
    err.flush();
    return result;
}

} // namespace j460::cli
