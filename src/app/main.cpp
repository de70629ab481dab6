// The entry point: the program shell, the five windows in their order, the
// main initialisation and the event loop.
#include "app/CommandLine.h"
#include "app/DBusService.h"
#include "app/InstanceChannel.h"
#include "app/SecondStart.h"
#include "editors/FormEdit.h"
#include "editors/FormSetup.h"
#include "mainwindow/MainWindow.h"
#include "platform/KeyCapture.h"
#include "platform/WindowSystem.h"
#include "skin/MessageBox.h"
#include "skin/PictureReadAhead.h"
#include "support/Folders.h"
#include "support/SystemHelpers.h"
#include "update/FormUpdate.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>

#include <exception>
#include <memory>
#include <optional>

#include <malloc.h>

using namespace j460;

namespace {

// "--help" and "--version" come from a terminal, perhaps one without a
// display: they are answered before the window system is reached.
std::optional<QString> TerminalAnswer(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const StartOptions options = ParseCommandLine(arguments);
    if (options.help)
        return UsageText(WorkOutFolders());
    if (options.version)
        return QStringLiteral("%1 %2\n").arg(QLatin1String(kProgramName), FileVersionText());
    return std::nullopt;
}

// A second start hands its request to the running instance before it
// connects to the window system, which takes longer than the running
// instance needs to show its window. Nothing when no instance answers: the
// start goes on as a first one, whose own check also meets an instance that
// came up meanwhile.
std::optional<int> HandOverBeforeTheWindowSystem(int argc, char* argv[])
{
    const QCoreApplication probe(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const InstanceChannel channel(ProgramSetup(arguments).instanceName);
    if (channel.SocketPath().isEmpty())
        return std::nullopt;
    const SecondStartResult result = HandOverToRunningInstance(channel, ParseCommandLine(arguments));
    if (result == SecondStartResult::NoneFound)
        return std::nullopt;
    ReportSecondStart(result);
    return 0;
}

int Run(QApplication& application, std::unique_ptr<PictureReadAhead> readAhead)
{
    // The program lives in the tray: a hidden main window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // The window class and application id desktops match with the program's launcher.
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kProgramName));
    const QStringList arguments = application.arguments().mid(1);
    ProgramShell shell(DesktopShellSetup(arguments));
    TForm1 mainWindow(shell, ProgramSetup(arguments));
    readAhead.reset();
    TFormSetup formSetup(mainWindow, platform::MakeKeyCapture());
    mainWindow.SetAssignmentEditor(&formSetup);
    TFormHint formHint(&mainWindow, mainWindow.SkinFolder(), shell.Language(), shell.HeldKeys());
    TFormEdit formEdit(mainWindow, mainWindow);
    mainWindow.SetTextEntryEditor(&formEdit);
    mainWindow.SetProfileEditor(&formEdit);
    mainWindow.SetLightSyncEditor(&formEdit);
    TFormUpdate formUpdate(mainWindow);
    mainWindow.SetUpdateWindow(&formUpdate);
    mainWindow.SetOtherWindows({&formSetup, &formHint, &formEdit, &formUpdate}, &formHint);
    mainWindow.MainInitialisation();
    if (mainWindow.Terminating())
        return 0;
    DBusService service(shell, QDBusConnection::sessionBus());
    service.Publish();
    return QApplication::exec();
}

// Skin pictures are large and come and go (a hidden window's are packed).
// With glibc's moving threshold they would end up inside the heap, whose
// freed pages the program keeps; mapped on their own, they go back to the
// system when freed.
void GiveLargeBlocksBackWhenFreed()
{
#ifdef M_MMAP_THRESHOLD
    constexpr int kOwnMappingFrom = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    GiveLargeBlocksBackWhenFreed();
    if (const std::optional<QString> answer = TerminalAnswer(argc, argv)) {
        QTextStream(stdout) << *answer;
        return 0;
    }
    if (const std::optional<int> handedOver = HandOverBeforeTheWindowSystem(argc, argv))
        return *handedOver;
    // The window's pictures are read beside the window system's start.
    auto readAhead = std::make_unique<PictureReadAhead>(TForm1::PicturePaths(WorkOutFolders().skins));
    platform::ChooseWindowSystem();
    QApplication application(argc, argv);
    try {
        return Run(application, std::move(readAhead));
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QString(), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QString(), QString());
    }
    return 1;
}
