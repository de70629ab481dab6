#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace j460 {
class ProgramShell;
}

namespace j460::cli {

// The option whose next argument is a folder, not a command word.
inline constexpr char kConfigFolderOption[] = "--config-folder";

// What starts each line j460ctl writes on standard error.
inline constexpr char kMessagePrefix[] = "j460ctl: ";

// Exit statuses in the style of device tools.
enum ExitStatus : int { kSuccess = 0, kFailure = 1, kUsage = 2 };

// Where a command writes and what it was given besides its own words.
struct Context
{
    QTextStream& out;
    QTextStream& err;
    QString configFolder; // with a trailing separator
    bool json = false;
    bool simulate = false;
    bool commit = false;    // set: write the profile after the live change
    bool builtin = false;   // flash: the image built into the program
    bool assumeYes = false; // flash: no question on a terminal
    bool follow = false;    // status: a line for every change until interrupted
    // The running program's shell when j460-config runs the command for
    // j460ctl: its keyboard, macros and windows instead of a connection of our own.
    ProgramShell* runningShell = nullptr;

    // The arguments that choose the HID backend.
    QStringList HidArguments() const { return simulate ? QStringList{QStringLiteral("--simulate")} : QStringList{}; }
};

// Runs j460ctl with its arguments (without the program name).
int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);

// What a command line run inside the running program printed and its exit status.
struct ProgramRunResult
{
    int status = kSuccess;
    QString output;
    QString errors;
};
// How the arguments of a command run inside the program are read: as
// j460ctl's command line, options and all, or as a command's words and
// values alone (a caller's values, which must never act as options).
enum class ArgumentKind { CommandLine, ValuesOnly };

// Runs a j460ctl command line inside j460-config on its own shell, as
// j460ctl does on its own; file operands must be absolute paths, since the
// caller's working folder is not the program's.
ProgramRunResult RunInProgram(ProgramShell& shell, const QStringList& arguments,
                              ArgumentKind kind = ArgumentKind::CommandLine);

// A command's words and its operands' placeholders, as the help shows them
// ("profile export", "N FILE").
struct CommandForm
{
    QString words;
    QString operands;
};
std::vector<CommandForm> CommandForms();
QStringList OptionNames();

} // namespace j460::cli
