/*
 * Wraps a QTimer as a DeviceTimer so that a device's periodic tick runs on the GUI thread's event
 * loop, and the factory returns it only through the DeviceTimer interface.
 */
#include "device/EventLoopTimer.h"

#include <QTimer>

namespace j460 {
namespace {

class EventLoopTimer final : public DeviceTimer
{
public:
    EventLoopTimer(int intervalMs, std::function<void()> tick) : tick_(std::move(tick))
    {
        timer_.setInterval(intervalMs);
        // With the timer as the context, the connection ends when the timer is destroyed.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { tick_(); });
    }
    void Start() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> tick_;
};

} // namespace

std::unique_ptr<DeviceTimer> MakeEventLoopTimer(int intervalMs, std::function<void()> tick)
{
    return std::make_unique<EventLoopTimer>(intervalMs, std::move(tick));
}

} // namespace j460
