#pragma once

#include "i18n/Language.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <span>
#include <string_view>

namespace j460 {

class TClassDevice;

// The colour a key or lamp of the keyboard picture shows over its picture.
struct KeyOverlay
{
    std::string_view name; // control name in the keyboard picture
    std::uint32_t colour;  // red in the low byte; kNoColour for none
    int strength;          // overlay strength in percent
};

// How the main window follows the device table. Every reaction does nothing
// unless a window shows it, so a program without windows overrides none.
class DeviceTableView
{
public:
    virtual ~DeviceTableView() = default;

    virtual void RebuildPageButtons() {}
    virtual void RefreshProfileCaptions() {} // profile caption and profile menu
    virtual void RefreshDeviceCaptions() {}
    virtual void ShowPage() {} // the current device's current page
    virtual void SetTrayStateAutomatic() {}
    virtual void OpenMainWindow(bool /*show*/, bool /*force*/) {}
    // The last keyboard went away.
    virtual void LastKeyboardGone() {}
    virtual void CheckForUpdates() {}         // the update window counts pending updates
    virtual void RefreshLightSyncDevices() {} // the light-sync dialog shows the groups present
    // A bound program opened a window: MSG_SELECT_PROFILE to the main window,
    // wParam (slot << 8) | profile.
    virtual void PostSelectProfile(std::uintptr_t /*wParam*/) {}
};

// What a device model shows in the window it is shown in, and the window
// state it waits on. The defaults are those of a program without windows:
// nothing is shown, the controls count as enabled and no window is seen.
class DeviceModelView
{
public:
    virtual ~DeviceModelView() = default;

    // The model's settings pages: built, shown and owned by the window.
    // BuildModelPages loads them at the origin and returns the mask of pages
    // built (0 when a page or a helper failed); ShowModelPage is false when
    // the page has no skin.
    virtual int BuildModelPages(TClassDevice& /*device*/, QPoint /*origin*/) { return 0; }
    virtual void PrepareModelPage(TClassDevice& /*device*/, int /*index*/) {} // before the page is shown
    virtual bool ShowModelPage(TClassDevice& /*device*/, int /*index*/) { return false; }
    virtual void ModelPageShown(TClassDevice& /*device*/, int /*index*/) {}
    virtual void UpdateModelPageTexts(TClassDevice& /*device*/) {} // after a language change
    virtual void SetModelPageFont(TClassDevice& /*device*/, const QString& /*face*/, Charset /*charset*/) {}
    // The pages show the device's current profile anew.
    virtual void RefreshDevicePages(TClassDevice& /*device*/) {}
    virtual void RefreshModeCaption(TClassDevice& /*device*/) {}

    // The assignment page's highlights and the keyboard picture's colours.
    virtual void ClearKeyHighlights() {}
    virtual bool HasKeyboardPicture() const { return false; }
    virtual void ShowKeyColours(std::span<const KeyOverlay> /*overlays*/) {} // then redraws the picture

    // MSG_KEY_ACTION to the main window, the application window as lParam.
    virtual void PostKeyAction(std::uintptr_t /*wParam*/) {}

    // The window's controls, disabled while the keyboard is rewritten.
    virtual void EnableUi(bool /*on*/) {}
    virtual bool UiEnabled() const { return true; }
    // A wait for the keyboard has gone two seconds without an answer; said
    // once until the keyboard answers again. The waits go on as before.
    virtual void KeyboardNotAnswering(TClassDevice& /*device*/) {}

    // Window state the key colour poll waits on.
    virtual bool MainWindowVisible() const { return false; }
    virtual bool MainWindowMinimised() const { return true; }
    virtual bool MainWindowInForeground() const { return false; }
    virtual bool PopupMenuOpen() const { return false; }
    virtual bool ClickHandlerRunning() const { return false; }
};

} // namespace j460
