// The main window's side of the update window: the count of due updates,
// the two ways into the window and what the window asks of the program.
#include "mainwindow/MainWindow.h"

#include "skin/MessageBox.h"
#include "update/FormUpdate.h"

namespace j460 {

// A main window without an update window has nothing due.
void TForm1::CheckForUpdates()
{
    if (updateWindow_)
        updateWindow_->CheckForUpdates();
    else
        SetUpdateCount(0);
}

// Also when nothing is due: the window then opens on its own page, where
// "Borwse" flashes a HEX file the user picks.
void TForm1::UpdateToolClicked()
{
    OpenUpdateWindow(false);
}

// The current keyboard from the built-in image.
void TForm1::UpdateButtonClicked()
{
    if (updateCount_ > 0)
        OpenUpdateWindow(true);
}

void TForm1::OpenUpdateWindow(bool builtin)
{
    if (!updateWindow_)
        return;
    updateWindow_->setFont(font());
    updateWindow_->ShowUpdateWindow(builtin);
}

int TForm1::ShowMessageBox(const QString& skinFile, const QString& message, const QString& title)
{
    if (!messageBox_)
        return TFormHint::kResultCancel;
    return messageBox_->ShowMessageBox(skinFile, message, title, QString());
}

} // namespace j460
