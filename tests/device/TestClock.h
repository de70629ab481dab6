#pragma once

#include "device/Clock.h"
#include "sim/Scheduler.h"

#include <QCoreApplication>

#include <functional>
#include <map>

namespace j460::test {

// A clock that only moves when a wait asks it to: a wait with nothing to do
// jumps straight to its end or to the next scheduled keyboard event, so a
// 5-second time-out takes no real time. It also schedules the simulated
// keyboard's late answers on the same time line.
class TestClock final : public Clock, public sim::Scheduler
{
public:
    std::uint32_t Now() const override { return now_; }

    void ProcessEventsFor(std::uint32_t maxMs) override
    {
        QCoreApplication::processEvents();
        if (RunDue())
            return;
        const std::uint32_t target = now_ + maxMs;
        const std::uint32_t next = scheduled_.empty() ? target : std::min(target, scheduled_.begin()->first);
        Advance(next - now_);
    }

    // Lets ms pass, running what falls due on the way.
    void Advance(std::uint32_t ms)
    {
        const std::uint32_t target = now_ + ms;
        while (!scheduled_.empty() && scheduled_.begin()->first <= target) {
            now_ = std::max(now_, scheduled_.begin()->first);
            RunDue();
        }
        now_ = target;
        QCoreApplication::processEvents();
    }

    void After(int milliseconds, std::function<void()> work) override
    {
        scheduled_.emplace(now_ + static_cast<std::uint32_t>(std::max(milliseconds, 0)), std::move(work));
    }
    void Sleep(int milliseconds) override { now_ += static_cast<std::uint32_t>(std::max(milliseconds, 0)); }

private:
    bool RunDue()
    {
        bool ran = false;
        while (!scheduled_.empty() && scheduled_.begin()->first <= now_) {
            auto work = std::move(scheduled_.begin()->second);
            scheduled_.erase(scheduled_.begin());
            work();
            ran = true;
        }
        if (ran)
            QCoreApplication::processEvents();
        return ran;
    }

    std::uint32_t now_ = 100000;
    std::multimap<std::uint32_t, std::function<void()>> scheduled_;
};

} // namespace j460::test
