#pragma once

#include <cstdint>

namespace j460 {

// The millisecond tick and the way waits pass time while the GUI thread goes
// on processing events. Tests put a clock of their own behind it so that a
// 5-second time-out passes without 5 seconds of waiting.
class Clock
{
public:
    virtual ~Clock() = default;
    // Milliseconds of the system tick counter, wrapping at 32 bits.
    virtual std::uint32_t Now() const = 0;
    // Processes pending events; when there are none, sleeps until one
    // arrives or maxMs pass. Never spins.
    virtual void ProcessEventsFor(std::uint32_t maxMs) = 0;
};

// The tick count of the system and Qt's event loop.
Clock& SystemClock();

} // namespace j460
