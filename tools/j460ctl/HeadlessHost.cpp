/*
 * Builds the windowless program shell that j460ctl uses and connects its keyboard. The owning
 * constructor assembles a ProgramShell from the config folder and HID arguments, attaches the
 * terminal model view, sends macro-store notices to the same tell callback, loads the language and
 * creates the device table. ConnectDevices is called after that: it starts the devices and spins
 * the shell's clock until the keyboard can be used. A host wrapped around the running program's
 * shell has no ownShell_, and its ConnectDevices returns at once.
 */
#include "HeadlessHost.h"

#include "CommandOutput.h"

#include "device/Clock.h"
#include "model/ClassDevice5316.h"
#include "platform/hid/HidController.h"

#include <QDeadlineTimer>

#include <unistd.h>

namespace j460 {
namespace {

// The emulator announces its keyboard over its socket after the controller
// starts; a real keyboard is enumerated at once and never needs the wait.
constexpr int kKeyboardWaitMs = 2000;
// Each pass of the wait loop processes events for 20 ms, so the 2000 ms wait takes about a hundred
// passes at most.
constexpr std::uint32_t kWaitStepMs = 20;

ShellSetup HeadlessSetup(const QString& configFolder, const QStringList& hidArguments,
                         std::function<void(const QString&)> tell)
{
    ShellSetup setup;
    setup.folders = WorkOutFolders();
    setup.folders.config = configFolder;
    setup.hidArguments = hidArguments;
    setup.showPlainMessage = std::move(tell);
    return setup;
}

} // namespace

// The notice is shown only when stderr is a terminal, so output piped to a script stays free of
// it.
void TerminalModelView::KeyboardNotAnswering(TClassDevice& device)
{
    if (cli::IsTerminal(STDERR_FILENO))
        tell_(QStringLiteral("the %1 keyboard is not answering; still trying").arg(device.GetDisplayName()));
}

HeadlessHost::HeadlessHost(const QString& configFolder, const QStringList& hidArguments,
                           std::function<void(const QString&)> tell)
    : modelView_(std::make_unique<TerminalModelView>(tell)),
      ownShell_(std::make_unique<ProgramShell>(HeadlessSetup(configFolder, hidArguments, tell))), shell_(*ownShell_)
{
    // The model view is attached before the device table is created, so the keyboard model can
    // reach it from its first wait.
    shell_.AttachViews(nullptr, modelView_.get());
    shell_.Macros().SetDamageNotice(std::move(tell));
    shell_.LoadLanguage();
    shell_.CreateDeviceTable();
}

void HeadlessHost::ConnectDevices()
{
    // Only a host that owns its shell starts devices; the running program's shell is left as it
    // is.
    if (!ownShell_)
        return;
    shell_.StartDevices();
    const QDeadlineTimer deadline(kKeyboardWaitMs);
    // The wait ends on whichever comes first: the keyboard is ready, the HID controller names a
    // busy holder, or 2000 ms pass. The caller is not told which one it was.
    while (!KeyboardReady() && Hid().BusyHolder().isEmpty() && !deadline.hasExpired())
        shell_.WaitClock().ProcessEventsFor(kWaitStepMs);
}

TClassDevice5316& HeadlessHost::Keyboard() const
{
    return *TClassDevice5316::Instance();
}

bool HeadlessHost::KeyboardReady() const
{
    return Keyboard().IsReady(true);
}

} // namespace j460
