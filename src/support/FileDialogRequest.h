#pragma once

#include <QString>

#include <functional>

namespace j460 {

// One open or save dialog: filter in the form "Title|*.ext", the extension
// added to a name typed without one, the folder it starts in and the name
// it proposes (for opening, the file it starts on).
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

} // namespace j460
