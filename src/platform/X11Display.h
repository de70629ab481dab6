#pragma once

struct _XDisplay;

namespace j460::platform {

// The program's own connection to the X server named by $DISPLAY, opened on
// first use and kept for the run; nullptr when there is no X server.
_XDisplay* SharedX11Display();

} // namespace j460::platform
