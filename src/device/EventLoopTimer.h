#pragma once

#include "device/DeviceHost.h"

#include <functional>
#include <memory>

namespace j460 {

// A device's timer on the GUI thread's event loop: its ticks also run while a
// command waits, since waits process events.
std::unique_ptr<DeviceTimer> MakeEventLoopTimer(int intervalMs, std::function<void()> tick);

} // namespace j460
