#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace j460 {

// One open or save dialog: filter in the form "Title|*.ext", the extension
// added to a name typed without one, the folder it starts in and, for
// saving, the name it proposes.
struct FileDialogRequest
{
    bool save = false;
    QString filter;
    QString defaultExtension; // with its dot, ".J460"
    QString folder;
    QString fileName;
};

// The chosen file, or empty when the user cancelled. Tests answer without a dialog.
using FileChooser = std::function<QString(const FileDialogRequest& request)>;

// The desktop's open and save dialogs over the window: an open dialog takes
// only existing files, a save dialog asks before it overwrites. After the
// dialog the chooser waits for the button that closed it to come up, so the
// click does not reach the skin under it.
FileChooser DesktopFileChooser(QWidget* window);

// "Title|*.ext|Other|*.x" as the desktop's dialogs write filters.
QString DialogFilterOf(const QString& filter);

} // namespace j460
