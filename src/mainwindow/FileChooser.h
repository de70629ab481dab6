#pragma once

#include "support/FileDialogRequest.h"

class QWidget;

namespace j460 {

// The desktop's open and save dialogs over the window: an open dialog takes
// only existing files, a save dialog asks before it overwrites. After the
// dialog the chooser waits for the button that closed it to come up, so the
// click does not reach the skin under it.
FileChooser DesktopFileChooser(QWidget* window);

// "Title|*.ext|Other|*.x" as the desktop's dialogs write filters.
QString DialogFilterOf(const QString& filter);

} // namespace j460
