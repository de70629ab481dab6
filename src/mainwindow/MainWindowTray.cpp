// The tray, opening the window, and the lock on the window during long work.
#include "mainwindow/MainWindow.h"

#include "device/Clock.h"
#include "mainwindow/LightSync.h"
#include "mainwindow/TrayIcon.h"
#include "mainwindow/UiLock.h"
#include "support/WindowHelpers.h"

namespace j460 {
namespace {

constexpr int kForegroundRounds = 100;
constexpr std::uint32_t kForegroundRoundMs = 10;

} // namespace

void TForm1::SetTrayIcon(bool normal)
{
    tray_->SetTrayIcon(normal);
}

void TForm1::SetTrayState(int state)
{
    const bool on = state < 0 ? devices_->AnyAvailable(true) : state > 0;
    if (on) {
        tray_->Show();
        SetTrayIcon(true);
    } else {
        SetTrayIcon(false);
        hide();
    }
    tray_->SetConfigEnabled(on);
}

void TForm1::OpenMainWindow(bool show, bool force)
{
    if (!devicesReady_ || opening_ || !tray_->ConfigEnabled())
        return;
    opening_ = true;
    show = show || isVisible();
    MouseLeaveAll();
    if (devices_->AnyAvailable(false)) {
        bool refreshedWhileVisible = false;
        if (force || !isVisible()) {
            if (!show && isVisible())
                hide();
            ForEachDevice([show](TClassDevice& device) { device.Resume(show); });
            if (devices_->SelectDevice(devices_->CurrentSlot(), force))
                refreshedWhileVisible = isVisible();
            else
                devices_->NextDevice();
        }
        if (show) {
            QWidget::show();
            repaint();
            ForceForegroundWindow(this);
            if (!refreshedWhileVisible && !WaitForForeground()) {
                opening_ = false;
                return;
            }
            devices_->SelectDevice(devices_->CurrentSlot(), false);
        }
        RestartTickReports(-1);
    }
    opening_ = false;
}

// False when every device went away meanwhile.
bool TForm1::WaitForForeground()
{
    for (int round = 0; round < kForegroundRounds && !terminating_ && !isActiveWindow(); ++round) {
        clock_.ProcessEventsFor(kForegroundRoundMs);
        if (!devices_->AnyAvailable(false))
            return false;
    }
    return true;
}

void TForm1::EnableUi(bool on)
{
    uiEnabled_ = on;
    if (!uiLock_->Change(on))
        return;
    if (!on)
        SetAutoSwitch(false, false);
    if (on)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
    tray_->SetEnabled(on);
    MouseLeaveAll();
    if (on)
        SetAutoSwitch(true, false);
}

void TForm1::SetAutoSwitch(bool on, bool remember)
{
    if (remember)
        autoSwitchWish_ = on;
    autoSwitchActive_ = on && autoSwitchWish_;
}

void TForm1::RestartTickReports(int slot)
{
    if (ticks_)
        ticks_->RestartTickReports(slot);
}

int TForm1::SendLightSync(const LightSyncRecord* record, int apply, int save, int group)
{
    return j460::SendLightSync(*devices_, record, apply, save, group);
}

std::uint32_t TForm1::LightSyncGroupsPresent() const
{
    return j460::LightSyncGroupsPresent(*devices_);
}

} // namespace j460
