#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <vector>

namespace j460::cli {

// The option whose next argument is a folder, not a command word.
inline constexpr char kConfigFolderOption[] = "--config-folder";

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

    // The arguments that choose the HID backend.
    QStringList HidArguments() const { return simulate ? QStringList{QStringLiteral("--simulate")} : QStringList{}; }
};

// Runs j460ctl with its arguments (without the program name).
int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);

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
