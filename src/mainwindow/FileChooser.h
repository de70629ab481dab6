#pragma once

#include "support/FileDialogRequest.h"

#include <QString>

class QWidget;

namespace j460 {

class KeyState;

// The desktop's open and save dialogs over the window: an open dialog takes
// only existing files, a save dialog asks before it overwrites. After the
// dialog the chooser waits for the button that closed it to come up, so the
// click does not reach the skin under it, as keys tell it (they outlive the chooser).
FileChooser DesktopFileChooser(QWidget* window, const KeyState& keys);

// Where the dialogs start: the folder a request names, else the folder of the
// file last chosen, else the user's home folder.
class DialogFolders
{
public:
    QString StartFolder(const FileDialogRequest& request) const;
    void Chosen(const QString& path);

private:
    QString lastFolder_; // with a trailing separator; empty until a file was chosen
};

// "Title|*.ext|Other|*.x" as the desktop's dialogs write filters.
QString DialogFilterOf(const QString& filter);

} // namespace j460
