/*
 * Runs the model's firmware update from the command line, with TerminalUpdateWindow standing in
 * for the update window. The window hands over the file given on the command line, answers the
 * confirmation from the options or from the terminal, keeps any file error, records every state
 * text, and draws a text progress bar while the download runs. After the run, Flash turns the
 * run's result and the last state recorded into the exit status and the message.
 */
#include "FlashCommand.h"

#include "CommandOutput.h"
#include "FileCommands.h"
#include "HeadlessHost.h"

#include "model/ClassDevice5316.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <unistd.h>

namespace j460::cli {
namespace {

// The download's last state when the keyboard came back with its new firmware.
constexpr int kUpdateSuccessfulText = 230;
// Characters of the bar; at 50% it holds 20 '#'.
constexpr int kBarWidth = 40;

} // namespace

TerminalUpdateWindow::TerminalUpdateWindow(Context& context, TextSource texts, QString file, bool barShown)
    : context_(context), texts_(std::move(texts)), file_(std::move(file)), barShown_(barShown)
{
}

// The filter is ignored; with --builtin the file is empty.
std::optional<QString> TerminalUpdateWindow::ChooseFirmwareFile(const QString& /*filter*/)
{
    return file_;
}

// The command line is the user's request; an interactive terminal is asked
// as the window asks, since a wrong image can ruin the keyboard.
bool TerminalUpdateWindow::ConfirmUpdate(const QString& message, const QString& title)
{
    // --yes, or input that is not a terminal, confirms without asking, so scripts do not stop at a
    // prompt.
    if (context_.assumeYes || !IsTerminal(STDIN_FILENO))
        return true;
    context_.out << title << ": " << message << "\n[y/N] ";
    context_.out.flush();
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return false;
    // Only an answer starting with "y" in either case confirms; an empty line or end of input
    // declines.
    return input.readLine().trimmed().toLower().startsWith("y");
}

void TerminalUpdateWindow::ShowFileError(const QString& message, const QString& title)
{
    // Only recorded here; Flash reports it when the run comes back refused.
    fileError_ = title + QStringLiteral(": ") + message;
}

void TerminalUpdateWindow::DownloadFinished()
{
    EndBarLine();
}

void TerminalUpdateWindow::SetUpdateProgressRange(int minimum, int maximum, int value)
{
    minimum_ = minimum;
    maximum_ = maximum;
    SetUpdateProgress(value);
}

void TerminalUpdateWindow::SetUpdateProgress(int value)
{
    value_ = value;
    DrawBar();
}

void TerminalUpdateWindow::CompleteUpdateProgress()
{
    SetUpdateProgress(maximum_);
}

void TerminalUpdateWindow::ShowUpdateState(int textId)
{
    lastState_ = textId;
    // Every state is kept in order for the JSON output and the final message; text output prints
    // each one on its own line, ending the bar line first.
    states_.append(texts_(textId));
    if (context_.json)
        return;
    EndBarLine();
    context_.out << states_.last() << '\n';
    context_.out.flush();
}

void TerminalUpdateWindow::DrawBar()
{
    // Hidden bar, JSON, or an empty range draws nothing, which also avoids dividing by zero below.
    if (!barShown_ || context_.json || maximum_ <= minimum_)
        return;
    // For example, range 0..200 at value 50 gives 25%, and 25 * 40 / 100 = 10 '#'. An unchanged
    // percent is not redrawn, and "\r" redraws over the same line.
    const int percent = std::clamp((value_ - minimum_) * 100 / (maximum_ - minimum_), 0, 100);
    if (percent == drawnPercent_)
        return;
    drawnPercent_ = percent;
    const int filled = percent * kBarWidth / 100;
    context_.out << "\r[" << QString(filled, u'#') << QString(kBarWidth - filled, u' ') << "] " << percent << '%';
    context_.out.flush();
    barOnLine_ = true;
}

void TerminalUpdateWindow::EndBarLine()
{
    if (!barOnLine_)
        return;
    context_.out << '\n';
    barOnLine_ = false;
    // Reset so the next bar is drawn even at the percent it had before.
    drawnPercent_ = -1;
}

int Flash(Context& context, const QStringList& operands)
{
    // Exactly one of a file or --builtin: a file together with --builtin, or neither, is wrong
    // usage.
    if (context.builtin == !operands.isEmpty())
        return WrongUsage(context, QStringLiteral("flash takes a HEX file or --builtin"));
    HeadlessHost host(context.configFolder, context.HidArguments(), Teller(context));
    host.ConnectDevices();
    TClassDevice5316& keyboard = host.Keyboard();
    if (!host.KeyboardReady())
        return Fail(context, QStringLiteral("no %1 keyboard found").arg(keyboard.GetDisplayName()));

    const QString file = context.builtin ? QString() : AbsolutePath(operands[0]);
    TerminalUpdateWindow window(
        context, [&](int n) { return host.TextById(n); }, file, IsTerminal(STDOUT_FILENO));
    const int result = host.Shell().FirmwareUpdate().RunFirmwareUpdate(&keyboard, window, false, context.builtin);
    if (result == FirmwareUpdateRun::kNotStarted)
        return Fail(context, QStringLiteral("this program has no built-in firmware for the keyboard"));
    if (result == FirmwareUpdateRun::kRefused)
        return Fail(context,
                    window.FileError().isEmpty()
                        ? QStringLiteral("the update was declined")
                        : QStringLiteral("%1 (%2)").arg(window.FileError(),
                                                        context.builtin ? keyboard.FirmwareFileName() : file));
    // Success is judged by the last state recorded being the success text, not by the run's result
    // code.
    const bool updated = window.LastState() == kUpdateSuccessfulText;
    if (context.json)
        PrintJson(context, QJsonObject{{"updated", updated}, {"states", QJsonArray::fromStringList(window.States())}});
    if (!updated)
        return Fail(context,
                    window.States().isEmpty() ? QStringLiteral("the download did not start") : window.States().last());
    return kSuccess;
}

} // namespace j460::cli
