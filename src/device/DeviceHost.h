#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace j460 {

namespace platform {
class KeyRepeat;
}

class DeviceModelView;
class DeviceTableView;
class FirmwareUpdateState;
class KeyState;
class MacroStore;
class TClassDevice;

// A timer the program makes for a device; its tick runs on the GUI thread.
class DeviceTimer
{
public:
    virtual ~DeviceTimer() = default;
    // Arms the timer; a running one starts its interval anew.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// The program around the devices: what the device table, the device objects
// and the firmware update reach of it. The program shell implements it, with
// or without windows; tests fake it.
class DeviceHost
{
public:
    virtual ~DeviceHost() = default;

    // Texts of the current language and the configuration folder.
    virtual QString TextById(int n) const = 0;
    virtual QString ConfigFolder() const = 0;

    // The program's flags.
    virtual bool ProgramEnding() const = 0;
    virtual bool DevicesReady() const = 0; // device events count from the main initialisation on
    virtual bool DemoMode() const = 0;
    virtual bool ShowOnFirstConnection() const = 0;
    virtual void ClearShowOnFirstConnection() = 0;

    // The device table.
    virtual TClassDevice* DeviceAt(int slot) const = 0;
    virtual int DeviceCount() const = 0;
    virtual TClassDevice* CurrentDevice() const = 0;

    // The firmware update run's target and flags, one object for the program.
    virtual FirmwareUpdateState& UpdateState() = 0;

    // What a device makes and keeps.
    virtual std::unique_ptr<DeviceTimer> CreateTimer(int intervalMs, std::function<void()> tick) = 0;
    virtual MacroStore& Macros() = 0;                       // the program-wide macro library
    virtual void ShowPlainMessage(const QString& text) = 0; // start-up faults, a bad built-in image
    // The desktop's key repeat, which the profiles set, and the keys and
    // mouse buttons held down now.
    virtual platform::KeyRepeat& DesktopKeyRepeat() = 0;
    virtual const KeyState& HeldKeys() const = 0;

    // The program's reactions to devices coming and going: the devices' tick
    // reports and the automatic profile switching.
    virtual void RestartTickReports() = 0;
    virtual void SetShellHook(bool on) = 0;

    // What the devices tell whoever follows them beyond the windows (the
    // program's service on the session bus): what they show may have changed
    // (connection, profile, key mode, lighting), or the keyboard reported the
    // key action byte of a macro key.
    virtual void DeviceStateChanged(TClassDevice& /*device*/) {}
    virtual void DeviceKeyAction(TClassDevice& /*device*/, std::uint8_t /*action*/) {}

    // Where the table's and the models' changes are shown; without windows
    // these do nothing.
    virtual DeviceTableView& TableView() = 0;
    virtual DeviceModelView& ModelView() = 0;
};

} // namespace j460
