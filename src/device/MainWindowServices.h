#pragma once

#include "device/ClassDevice.h"
#include "i18n/Language.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

namespace j460 {

class MacroStore;
class TSkin;

// A timer the main window makes for a device; its tick runs on the GUI thread.
class DeviceTimer
{
public:
    virtual ~DeviceTimer() = default;
    // Arms the timer; a running one starts its interval anew.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// The colour a key or lamp of the keyboard picture shows over its picture.
struct KeyOverlay
{
    std::string_view name;   // control name in the keyboard picture
    std::uint32_t colour;    // red in the low byte; kNoColour for none
    int strength;            // overlay strength in percent
};

// What the device layer asks of the main window: texts, folders, the device
// table, the program's flags, the firmware update state, the window's
// reactions to devices coming and going, and the page skins a device owns.
// The main window, a headless host and test fakes implement it.
class MainWindowServices
{
public:
    virtual ~MainWindowServices() = default;

    // Texts and folders.
    virtual QString TextById(int n) const = 0;
    virtual QString SkinFolder() const = 0;
    virtual QString ConfigFolder() const = 0;

    // Program state.
    virtual bool ProgramEnding() const = 0;
    virtual bool DevicesReady() const = 0;
    virtual bool DemoMode() const = 0;
    virtual bool ShowOnFirstConnection() const = 0;
    virtual void ClearShowOnFirstConnection() = 0;
    virtual bool MainWindowVisible() const = 0;

    // The device table.
    virtual TClassDevice* DeviceAt(int slot) const = 0;
    virtual int DeviceCount() const = 0;
    virtual TClassDevice* CurrentDevice() const = 0;

    // The firmware update run: its target, the download running, and the
    // update window's busy flag.
    virtual const TClassDevice* FirmwareTarget() const = 0;
    virtual bool FirmwareUpdating() const = 0;
    virtual bool UpdateBusy() const = 0;

    // Reactions of the window to the device table.
    virtual void ShowPlainMessage(const QString& text) = 0; // fatal start-up problems
    virtual void RebuildPageButtons() = 0;
    virtual void RefreshProfileCaptions() = 0; // profile caption and profile menu
    virtual void RefreshDeviceCaptions() = 0;
    virtual void ShowPage() = 0;               // the current device's current page
    virtual void SetTrayStateAutomatic() = 0;
    virtual void OpenMainWindow(bool show, bool force) = 0;
    virtual void CloseMainWindow() = 0;
    virtual void RestartTickReports() = 0;
    virtual void SetShellHook(bool on) = 0;
    virtual void CheckForUpdates() = 0;
    virtual void RefreshLightSyncDevices() = 0;

    // The page skins a device owns are made and shown by the skin engine.
    virtual void ShowPageSkin(TSkin& skin) = 0;
    virtual void SetSkinFont(TSkin& skin, const QString& face, Charset charset) = 0;
    virtual void DestroySkin(TSkin* skin) = 0;

    // What a device model needs of the window it is shown in.
    virtual std::unique_ptr<DeviceTimer> CreateTimer(int intervalMs, std::function<void()> tick) = 0;
    virtual MacroStore& Macros() = 0;             // the program-wide macro store
    virtual void EnableUi(bool on) = 0;           // the main window's controls
    virtual bool UiEnabled() const = 0;
    virtual void RefreshDevicePages(TClassDevice& device) = 0; // the pages show its current profile anew
    virtual void RefreshModeCaption(TClassDevice& device) = 0;
    virtual void ClearKeyHighlights() = 0;        // of the assignment page
    virtual bool HasKeyboardPicture() const = 0;
    virtual void ShowKeyColours(std::span<const KeyOverlay> overlays) = 0; // then redraws the picture
    // MSG_KEY_ACTION to the main window, the application window as lParam.
    virtual void PostKeyAction(std::uintptr_t wParam) = 0;
    // Window state the key colour poll waits on.
    virtual bool MainWindowMinimised() const = 0;
    virtual bool MainWindowInForeground() const = 0;
    virtual bool PopupMenuOpen() const = 0;
    virtual bool ClickHandlerRunning() const = 0;

    // A model's settings pages, made and driven by the window. BuildModelPages
    // loads them at the origin and hands each skin to keep (its page index;
    // the keyboard picture after the pages), returning the mask of pages built
    // (0 when a page or a helper failed). A host without pages builds none.
    using PageSkinKeeper = std::function<void(int index, PageSkin skin)>;
    virtual int BuildModelPages(TClassDevice& /*device*/, QPoint /*origin*/, const PageSkinKeeper& /*keep*/)
    {
        return 0;
    }
    virtual void PrepareModelPage(TClassDevice& /*device*/, int /*index*/) {} // before the page is shown
    virtual void ModelPageShown(TClassDevice& /*device*/, int /*index*/) {}
    virtual void UpdateModelPageTexts(TClassDevice& /*device*/) {}           // after a language change
};

} // namespace j460
