#pragma once

#include <memory>

struct _XDisplay;
union _XEvent;

namespace j460::platform {

// A connection of its own to the X server, for a piece that selects events
// on it; closed with its owner.
struct X11DisplayCloser
{
    void operator()(_XDisplay* display) const;
};
using X11Connection = std::unique_ptr<_XDisplay, X11DisplayCloser>;

// Null when there is no X server.
X11Connection OpenX11Connection();

// The program's own connection to the X server named by $DISPLAY, opened on
// first use and kept for the run; nullptr when there is no X server.
_XDisplay* SharedX11Display();

// Takes from the connection, without waiting, every event that matches
// (Xlib's predicate and its argument), and leaves the others to whoever
// reads them; true when one was taken.
bool TakeMatchingEvents(_XDisplay* display, int (*matches)(_XDisplay*, _XEvent*, char*), char* argument = nullptr);

} // namespace j460::platform
