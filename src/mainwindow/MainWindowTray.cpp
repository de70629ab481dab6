// The tray, opening the window, and the lock on the window during long work.
#include "mainwindow/MainWindow.h"

#include "device/Clock.h"
#include "mainwindow/TrayIcon.h"
#include "mainwindow/UiLock.h"
#include "support/WindowHelpers.h"

#include <QApplication>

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
    const bool on = state < 0 ? Devices().AnyAvailable(true) : state > 0;
    if (on) {
        tray_->Show();
        SetTrayIcon(true);
    } else {
        SetTrayIcon(false);
    }
    tray_->SetConfigEnabled(on);
}

void TForm1::OpenMainWindow(bool show, bool force)
{
    if (!shell_.DevicesReady() || opening_)
        return;
    if (!Devices().AnyAvailable(false)) {
        if (show && !TrayAvailable())
            ShowUnplugged();
        return;
    }
    if (!tray_->ConfigEnabled())
        return;
    opening_ = true;
    show = show || isVisible();
    MouseLeaveAll();
    const bool resume = force || !isVisible();
    // A window built for a device that is still there comes up at once:
    // resuming the devices changes nothing it shows, so it follows.
    const bool resumeWhenShown = resume && show && !force && Devices().IsSlotAvailable(true, Devices().CurrentSlot());
    bool refreshedWhileVisible = false;
    if (resume && !resumeWhenShown)
        refreshedWhileVisible = ResumeDevices(show, force);
    if (show && !ShowInFront(refreshedWhileVisible)) {
        opening_ = false;
        return;
    }
    if (resumeWhenShown)
        ResumeDevices(show, false);
    shell_.RestartTickReports(-1);
    opening_ = false;
}

// True when the current device was selected again while the window is shown.
bool TForm1::ResumeDevices(bool show, bool force)
{
    if (!show && isVisible())
        hide();
    shell_.ForEachDevice([show](TClassDevice& device) { device.Resume(show); });
    if (Devices().SelectDevice(Devices().CurrentSlot(), force))
        return isVisible();
    Devices().NextDevice();
    return false;
}

// Shows the window in front; false when every device went away meanwhile.
bool TForm1::ShowInFront(bool refreshedWhileVisible)
{
    QWidget::show();
    repaint();
    // A modal window (the update window while the keyboard comes back
    // from its new firmware) stays in front of the window it belongs to.
    const bool toFront = !QApplication::activeModalWidget();
    if (toFront)
        ForceForegroundWindow(this);
    if (toFront && !refreshedWhileVisible && !WaitForForeground())
        return false;
    Devices().SelectDevice(Devices().CurrentSlot(), false);
    return true;
}

// Where the desktop has no tray the window is the program's only place: it
// shows the current device as the files hold it, in its unplugged state.
void TForm1::ShowUnplugged()
{
    RebuildPageButtons();
    RefreshProfileCaption();
    RefreshDeviceCaptions();
    ShowPage();
    QWidget::show();
    ForceForegroundWindow(this);
}

bool TForm1::TrayAvailable() const
{
    return !setup_.trayAvailable || setup_.trayAvailable();
}

// False when every device went away meanwhile.
bool TForm1::WaitForForeground()
{
    for (int round = 0; round < kForegroundRounds && !Terminating() && !isActiveWindow(); ++round) {
        shell_.WaitClock().ProcessEventsFor(kForegroundRoundMs);
        if (!Devices().AnyAvailable(false))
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
        shell_.HoldProgramWindows(true);
    if (on)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
    tray_->SetEnabled(on);
    MouseLeaveAll();
    if (on)
        shell_.HoldProgramWindows(false);
}

} // namespace j460
