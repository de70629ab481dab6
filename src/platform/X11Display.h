#pragma once

#include <memory>

struct _XDisplay;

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

} // namespace j460::platform
