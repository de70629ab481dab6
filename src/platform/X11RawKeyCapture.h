#pragma once

#include "platform/KeyCapture.h"

#include <memory>

namespace j460::platform {

// Every key typed on the X11 display, from XInput 2 raw key events on the
// root window: observed on a connection of its own, never grabbed, so keys
// typed into other programs reach them as well. Keys typed into the
// program's own windows are kept from them when the sink asks. nullptr when
// $DISPLAY does not open or the server has no XInput 2.
std::unique_ptr<KeyCapture> OpenX11RawKeyCapture();

} // namespace j460::platform
