#include "device/Clock.h"

#include "support/SystemHelpers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace j460 {
namespace {

class EventLoopClock final : public Clock
{
public:
    std::uint32_t Now() const override { return TickCount(); }

    void ProcessEventsFor(std::uint32_t maxMs) override
    {
        if (maxMs == 0) {
            QCoreApplication::processEvents();
            return;
        }
        // The timer only wakes the wait up when nothing else arrives first.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(static_cast<int>(maxMs));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

} // namespace

Clock& SystemClock()
{
    static EventLoopClock clock;
    return clock;
}

} // namespace j460
