// What the main window offers the macro window: its font, its message box.
#include "mainwindow/MainWindow.h"

#include "skin/Skin.h"

namespace j460 {

QString TForm1::MainFontFace() const
{
    return skin_ ? skin_->FontFace() : QString();
}

int TForm1::ShowMessageBox(const QString& skinFile, const QString& message)
{
    return ShowMessageBox(skinFile, message, QString());
}

} // namespace j460
