#pragma once

#include <functional>

namespace j460::sim {

// Time as the simulated keyboard sees it: answers that arrive later and
// transfers that take a while. Tests put a clock of their own behind it.
class Scheduler
{
public:
    virtual ~Scheduler() = default;
    // Runs the work on the GUI thread after the delay (0: as soon as events are processed).
    virtual void After(int milliseconds, std::function<void()> work) = 0;
    // Blocks the caller for the time a slow transfer takes.
    virtual void Sleep(int milliseconds) = 0;
};

// Qt timers and a real sleep.
Scheduler& RealTimeScheduler();

} // namespace j460::sim
