// The entry point: the program shell, the five windows in their order, the
// main initialisation and the event loop.
#include "editors/FormEdit.h"
#include "editors/FormSetup.h"
#include "mainwindow/MainWindow.h"
#include "platform/KeyCapture.h"
#include "skin/MessageBox.h"
#include "support/Folders.h"
#include "update/FormUpdate.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

using namespace j460;

namespace {

int Run(QApplication& application)
{
    // The program lives in the tray: a hidden main window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // The window class and application id desktops match with the program's launcher.
    QApplication::setApplicationName(QString::fromLatin1(kProgramName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kProgramName));
    const QStringList arguments = application.arguments().mid(1);
    ProgramShell shell(DesktopShellSetup(arguments));
    TForm1 mainWindow(shell, ProgramSetup(arguments));
    TFormSetup formSetup(mainWindow, platform::MakeKeyCapture());
    mainWindow.SetAssignmentEditor(&formSetup);
    TFormHint formHint(&mainWindow, mainWindow.SkinFolder(), shell.Language());
    TFormEdit formEdit(mainWindow);
    mainWindow.SetTextEntryEditor(&formEdit);
    TFormUpdate formUpdate(mainWindow);
    mainWindow.SetUpdateWindow(&formUpdate);
    mainWindow.SetOtherWindows({&formSetup, &formHint, &formEdit, &formUpdate}, &formHint);
    mainWindow.MainInitialisation();
    if (mainWindow.Terminating())
        return 0;
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    try {
        return Run(application);
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QString(), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QString(), QString());
    }
    return 1;
}
