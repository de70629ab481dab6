#pragma once

#include "app/LightSyncData.h"
#include "device/DeviceHost.h"
#include "device/DeviceTable.h"
#include "device/DeviceViews.h"
#include "device/FirmwareUpdateState.h"
#include "i18n/Language.h"
#include "macro/MacroStore.h"
#include "platform/ExclusiveLock.h"
#include "platform/KeyRepeat.h"
#include "platform/ModifierKeys.h"
#include "platform/PointerButtons.h"
#include "support/Folders.h"
#include "support/SystemHelpers.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace j460 {

namespace platform {
class HidController;
class WindowWatcher;
}

class Clock;
class FirmwareUpdateRun;
class TickTimer;

// The languages with the one configured in "config_main.ini" (or the
// system's) chosen, as the program chooses it at start-up.
Languages LoadLanguages(const QString& configFolder);

// The names of every file the program keeps in its settings folder.
QStringList SettingsFileNames();

// The settings folder's lock: one writer at a time keeps its files (the
// program for its whole run, j460ctl for one command). None when another
// holds it; refusal then says who, in one line.
std::optional<platform::ExclusiveLock> LockSettingsFolder(const QString& configFolder, QString& refusal);

// Whether the profile's bound program is the one at any of the paths.
bool ProfileBindsProgram(const TClassDevice& device, int profile, const QStringList& programPaths);

// Follows the devices beyond the windows: the program's service on the session bus.
class DeviceListener
{
public:
    virtual ~DeviceListener() = default;
    virtual void DeviceStateChanged(TClassDevice& device) = 0;
    virtual void DeviceKeyAction(TClassDevice& device, std::uint8_t action) = 0;
};

// What a run hands the program shell. Everything but the folders has the
// program's own default; tests replace the pieces that reach the outside.
struct ShellSetup
{
    Folders folders;
    // The HID backend; by default the one the arguments choose ("--simulate").
    QStringList hidArguments;
    std::function<std::unique_ptr<platform::HidController>()> makeHidController;
    std::vector<DeviceTable::DeviceFactory> devices;      // by default the keyboard
    Clock* clock = nullptr;                               // the clock waits run on
    std::function<void(const QString&)> showPlainMessage; // fatal start-up messages
    // What sees other programs' new windows; none: profiles never switch by themselves.
    std::function<std::unique_ptr<platform::WindowWatcher>()> makeWindowWatcher;
    // The desktop's key repeat and the keys and buttons held; none: the desktop's own.
    std::unique_ptr<platform::KeyRepeat> keyRepeat;
    std::unique_ptr<platform::PointerButtons> pointerButtons;
    std::unique_ptr<platform::ModifierKeys> modifierKeys;
};

// The program without its windows: the texts in the chosen language, the
// HID controller and the device table, the macro library, the light-sync
// store with the devices' tick timer, the firmware update state and the
// automatic profile switching. The main window is its view; the
// command-line tool runs it with no view at all.
class ProgramShell final : public DeviceHost
{
public:
    explicit ProgramShell(ShellSetup setup);
    ~ProgramShell() override;
    ProgramShell(const ProgramShell&) = delete;
    ProgramShell& operator=(const ProgramShell&) = delete;

    // Start-up, in the program's order: the configuration folder, held for
    // the whole run, with the light sync data, the language, then the HID
    // controller and the device table; false (after a plain message) when
    // another process keeps the folder or the devices cannot be made.
    bool InitialiseSettings();
    void LoadLanguage();
    bool CreateDeviceTable();
    // Device events count from now on; the first device search runs at once.
    void StartDevices();

    // Where the table's and the models' changes are shown; none: nowhere.
    void AttachViews(DeviceTableView* tableView, DeviceModelView* modelView);
    // Who else hears of the devices' changes and key actions; none: nobody.
    void SetDeviceListener(DeviceListener* listener) { listener_ = listener; }

    // Start-up flags ("Demo", "Hide") and the end of the program.
    void SetDemoMode(bool on) { demoMode_ = on; }
    void SetShowOnFirstConnection(bool on) { showOnFirstConnection_ = on; }
    void SetProgramEnding() { programEnding_ = true; }

    const Folders& ProgramFolders() const { return folders_; }
    Languages& Language() { return languages_; }
    const Languages& Language() const { return languages_; }
    Clock& WaitClock() const { return clock_; }
    // Both exist once CreateDeviceTable succeeded.
    DeviceTable& Devices() const { return *devices_; }
    platform::HidController& Hid() const { return *hid_; }
    // The firmware update the windows and j460ctl run; exists with the device table.
    FirmwareUpdateRun& FirmwareUpdate() const { return *updateRun_; }
    // The handshake values shipped with the program.
    QString HandshakeFile() const;
    void ForEachDevice(const std::function<void(TClassDevice&)>& action) const;

    // Light sync: the saved record, the devices' tick timer, and handing a
    // record to the devices that take part.
    LightSyncStore& LightSync() { return lightSync_; }
    TickTimer& Ticks() const { return *ticks_; }
    int SendLightSync(const LightSyncRecord* record, int apply, int save, int group);
    std::uint32_t LightSyncGroupsPresent() const;
    void RestartTickReports(int slot);

    // Automatic profile switching: the wish, and whether it is on now. Off
    // without remembering suspends it, on without remembering resumes it:
    // each window that suspends it (profile manager, light sync, update)
    // counts, so one closing does not resume it while another is still open. While
    // it is on, a new window of a program bound to a profile selects that
    // profile, through the table view, for every slot and profile bound to it.
    void SetAutoSwitch(bool on, bool remember);
    bool AutoSwitchActive() const { return autoSwitchActive_; }
    void OnNewProgramWindow(const QStringList& programPaths);
    // While the keyboard is being written the windows still watched wait:
    // they switch when the write is over, instead of going unseen.
    void HoldProgramWindows(bool hold);
    std::vector<std::uintptr_t> BindingsOf(const QStringList& programPaths) const;

    // The end of a run: switching off, the settings files deleted when asked,
    // the device objects freed (before the controller they check devices into).
    void Shutdown(bool deleteSettings);

    // DeviceHost
    QString TextById(int n) const override { return languages_.TextById(n); }
    QString ConfigFolder() const override { return folders_.config; }
    bool ProgramEnding() const override { return programEnding_; }
    bool DevicesReady() const override { return devicesReady_; }
    bool DemoMode() const override { return demoMode_; }
    bool ShowOnFirstConnection() const override { return showOnFirstConnection_; }
    void ClearShowOnFirstConnection() override { showOnFirstConnection_ = false; }
    TClassDevice* DeviceAt(int slot) const override;
    int DeviceCount() const override;
    TClassDevice* CurrentDevice() const override;
    FirmwareUpdateState& UpdateState() override { return updateState_; }
    std::unique_ptr<DeviceTimer> CreateTimer(int intervalMs, std::function<void()> tick) override;
    MacroStore& Macros() override { return macros_; }
    void ShowPlainMessage(const QString& text) override;
    platform::KeyRepeat& DesktopKeyRepeat() override { return *setup_.keyRepeat; }
    const KeyState& HeldKeys() const override { return heldKeys_; }
    void RestartTickReports() override { RestartTickReports(-1); }
    void SetShellHook(bool on) override { SetAutoSwitch(on, true); }
    DeviceTableView& TableView() override { return *tableView_; }
    DeviceModelView& ModelView() override { return *modelView_; }
    void DeviceStateChanged(TClassDevice& device) override;
    void DeviceKeyAction(TClassDevice& device, std::uint8_t action) override;

private:
    bool TickMustWait();
    bool HoldSettingsFolder();
    void DeleteAllSettings();
    void StartWindowWatcher();

    ShellSetup setup_;
    Folders folders_;
    Clock& clock_;
    KeyState heldKeys_;
    std::optional<platform::ExclusiveLock> settingsLock_;
    Languages languages_;
    MacroStore macros_;
    LightSyncStore lightSync_;
    FirmwareUpdateState updateState_;

    bool programEnding_ = false;
    bool devicesReady_ = false;
    bool demoMode_ = false;
    bool showOnFirstConnection_ = true;
    bool autoSwitchWish_ = false;
    int autoSwitchSuspensions_ = 0;
    bool autoSwitchActive_ = false;
    bool holdingWindows_ = false;
    std::vector<QStringList> heldWindows_;

    // Freed in reverse: the tick timer and the controller's events go before
    // the table, and the controller outlives the devices checked out of it.
    std::unique_ptr<platform::HidController> hid_;
    std::unique_ptr<DeviceTable> devices_;
    std::unique_ptr<FirmwareUpdateRun> updateRun_;
    std::unique_ptr<QObject> tableEvents_;
    std::unique_ptr<TickTimer> ticks_;
    std::unique_ptr<platform::WindowWatcher> windowWatcher_;

    DeviceTableView quietTableView_;
    DeviceModelView quietModelView_;
    DeviceTableView* tableView_ = &quietTableView_;
    DeviceModelView* modelView_ = &quietModelView_;
    DeviceListener* listener_ = nullptr;
};

} // namespace j460
