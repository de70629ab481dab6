#pragma once

class QWidget;

namespace j460 {

// Brings the window to the front: shown again (restored when minimised),
// raised and activated. True when it is or has been asked to become the
// active window.
bool ForceForegroundWindow(QWidget* window);

// After a modal window closed: the window that opened it is the active one
// again, as a window manager would make it; without one nobody else does.
void ReturnActivation(QWidget* window);

// Double buffering for the widget and every widget it holds.
void SetDoubleBuffered(QWidget* widget, bool on);

// Gives the control the keyboard focus when the program is active and not
// ending, the control and all its parents are visible and enabled, it takes
// focus, and its window is the active one.
bool FocusControl(QWidget* control);

// Puts the control directly above (or below) the reference control among
// their siblings. Ignored unless both differ and share a parent, and when
// called again from inside itself.
void PlaceControlBehind(QWidget* control, QWidget* reference, bool above);

} // namespace j460
