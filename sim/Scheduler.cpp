/*
 * Backs Scheduler with Qt: delayed work rides a single-shot timer, Sleep blocks the calling
 * thread, and every caller shares one function-local instance.
 */
#include "sim/Scheduler.h"

#include <QThread>
#include <QTimer>

namespace j460::sim {
namespace {

class QtScheduler final : public Scheduler
{
public:
    void After(int milliseconds, std::function<void()> work) override
    {
        QTimer::singleShot(milliseconds, std::move(work));
    }
    void Sleep(int milliseconds) override { QThread::msleep(static_cast<unsigned long>(milliseconds)); }
};

} // namespace

Scheduler& RealTimeScheduler()
{
    static QtScheduler scheduler;
    return scheduler;
}

} // namespace j460::sim
