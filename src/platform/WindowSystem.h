#pragma once

namespace j460::platform {

// Whether the desktop session is a Wayland one (whatever the program's own
// windows use).
bool IsWaylandSession();

// Chooses, before the application object exists, which window system the
// program's windows use. On a Wayland session they go through XWayland,
// where a skinned window is placed where the program puts it, shaped by its
// mask, dragged by its picture and offered to the tray as on X11; they use
// Wayland itself only where there is no X server. An explicit
// QT_QPA_PLATFORM is left as it is.
void ChooseWindowSystem();

} // namespace j460::platform
