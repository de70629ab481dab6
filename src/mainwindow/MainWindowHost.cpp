// What the device layer asks of the window beyond captions and pages.
#include "mainwindow/MainWindow.h"

#include "skin/ActionDepth.h"
#include "skin/PrivateMessageEvent.h"

#include <QCoreApplication>
#include <QTimer>

namespace j460 {
namespace {

// A device's timer, owned by the device, ticking on the GUI thread.
class WindowTimer final : public DeviceTimer
{
public:
    WindowTimer(int intervalMs, std::function<void()> tick) : tick_(std::move(tick))
    {
        timer_.setInterval(intervalMs);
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

std::unique_ptr<DeviceTimer> TForm1::CreateTimer(int intervalMs, std::function<void()> tick)
{
    return std::make_unique<WindowTimer>(intervalMs, std::move(tick));
}

// The update window counts pending updates once it exists; until then there are none.
void TForm1::CheckForUpdates()
{
    SetUpdateCount(0);
}

// The light-sync dialog shows the groups present once it exists.
void TForm1::RefreshLightSyncDevices() {}

// The pages and the keyboard picture are drawn by the device's pages.
void TForm1::RefreshDevicePages(TClassDevice& /*device*/) {}
void TForm1::ClearKeyHighlights() {}
bool TForm1::HasKeyboardPicture() const
{
    return false;
}
void TForm1::ShowKeyColours(std::span<const KeyOverlay> /*overlays*/) {}

void TForm1::PostKeyAction(std::uintptr_t wParam)
{
    QCoreApplication::postEvent(this, new PrivateMessageEvent(PrivateMessage{
                                          MSG_KEY_ACTION, wParam, static_cast<std::intptr_t>(winId())}));
}

bool TForm1::ClickHandlerRunning() const
{
    return ClickActionDepth().Value() > 0;
}

} // namespace j460
