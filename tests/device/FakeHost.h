/*
 * Fakes of the program that surrounds the device layer: timers that tick only when a test fires
 * them, a key repeat that records changes, and FakeHost, which serves as the host and both view
 * interfaces at once. FakeHost appends every reaction to a single calls list, so tests can compare
 * the exact order. Each FakeTimer adds itself to the host's timers vector when constructed and
 * removes itself when destroyed, so FireTimers and TimerOf see only live timers. The table-backed
 * queries answer null or zero until a test sets table. The macro store is created on first use in
 * the configuration folder.
 */
#pragma once

#include "common/TestKeys.h"
#include "device/DeviceHost.h"
#include "device/DeviceTable.h"
#include "device/DeviceViews.h"
#include "device/FirmwareUpdateState.h"
#include "macro/MacroStore.h"
#include "platform/KeyRepeat.h"

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace j460::test {

// A timer that only ticks when a test fires it.
class FakeTimer final : public DeviceTimer
{
public:
    // The registry is held by reference and must outlive the timer. The host's timers vector
    // outlives every timer it creates only if the host is destroyed after the devices that own
    // them.
    FakeTimer(int intervalMs, std::function<void()> tick, std::vector<FakeTimer*>& registry)
        : interval(intervalMs), tick_(std::move(tick)), registry_(registry)
    {
        registry_.push_back(this);
    }
    // Removes the timer from the registry so that FireTimers never ticks a destroyed timer.
    ~FakeTimer() override { std::erase(registry_, this); }
    void Start() override
    {
        // starts counts every call to Start, including calls on a timer that is already running,
        // so a test can see a restart.
        active_ = true;
        ++starts;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }
    // Ticks whether or not the timer is active. FireTimers is the one that checks IsActive.
    void Tick() { tick_(); }

    const int interval;
    int starts = 0;

private:
    std::function<void()> tick_;
    std::vector<FakeTimer*>& registry_;
    bool active_ = false;
};

// The desktop's key repeat, recording every change it is asked for.
class FakeKeyRepeat final : public platform::KeyRepeat
{
public:
    bool Supported() const override { return true; }
    int Delay() const override { return delay; }
    int Speed() const override { return speed; }
    // Records, for example, "delay 2 saved" for SetDelay(2, true) and "delay 2" when not saved.
    // The call always succeeds.
    bool SetDelay(int value, bool save) override
    {
        delay = value;
        changes << QStringLiteral("delay %1%2").arg(value).arg(save ? " saved" : "");
        return true;
    }
    bool SetSpeed(int value, bool save) override
    {
        speed = value;
        changes << QStringLiteral("speed %1%2").arg(value).arg(save ? " saved" : "");
        return true;
    }

    // The values the fake reports until a test or a Set call changes them.
    int delay = 1;
    int speed = 31;
    QStringList changes;
};

// The program around the devices and its windows as the device layer sees
// them, recording each reaction in one list so that their order shows. Its
// key repeat is a fake, so that no test touches the desktop's.
class FakeHost final : public DeviceHost, public DeviceTableView, public DeviceModelView
{
public:
    FakeHost() = default;
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // DeviceHost
    QString TextById(int n) const override { return QStringLiteral("text %1").arg(n); }
    QString ConfigFolder() const override { return configFolder; }
    bool ProgramEnding() const override { return ending; }
    bool DevicesReady() const override { return devicesReady; }
    bool DemoMode() const override { return demo; }
    bool ShowOnFirstConnection() const override { return showOnFirstConnection; }
    void ClearShowOnFirstConnection() override { showOnFirstConnection = false; }
    // Forwards to the table once a test has set table, and otherwise answers as if there were no
    // devices.
    TClassDevice* DeviceAt(int slot) const override { return table ? table->DeviceAt(slot) : nullptr; }
    int DeviceCount() const override { return table ? table->DeviceCount() : 0; }
    TClassDevice* CurrentDevice() const override { return table ? table->CurrentDevice() : nullptr; }
    FirmwareUpdateState& UpdateState() override { return updateState; }
    platform::KeyRepeat& DesktopKeyRepeat() override { return keyRepeat; }
    const KeyState& HeldKeys() const override { return keys.State(); }
    std::unique_ptr<DeviceTimer> CreateTimer(int intervalMs, std::function<void()> tick) override
    {
        return std::make_unique<FakeTimer>(intervalMs, std::move(tick), timers);
    }
    // The store is created on the first call, in whatever configFolder holds at that moment, and
    // the same store is returned afterwards.
    MacroStore& Macros() override
    {
        if (!macros)
            macros = std::make_unique<MacroStore>(configFolder);
        return *macros;
    }
    void ShowPlainMessage(const QString& text) override { calls << QStringLiteral("message ") + text; }
    void RestartTickReports() override { calls << QStringLiteral("RestartTickReports"); }
    // As the tests' expected strings show, the bool prints as 1 or 0.
    void SetShellHook(bool on) override { calls << QStringLiteral("SetShellHook %1").arg(on); }
    DeviceTableView& TableView() override { return *this; }
    DeviceModelView& ModelView() override { return *this; }

    // DeviceTableView
    void RebuildPageButtons() override { calls << QStringLiteral("RebuildPageButtons"); }
    void RefreshProfileCaptions() override { calls << QStringLiteral("RefreshProfileCaptions"); }
    void RefreshDeviceCaptions() override { calls << QStringLiteral("RefreshDeviceCaptions"); }
    void ShowPage() override { calls << QStringLiteral("ShowPage"); }
    void SetTrayStateAutomatic() override { calls << QStringLiteral("SetTrayStateAutomatic"); }
    void OpenMainWindow(bool show, bool force) override
    {
        calls << QStringLiteral("OpenMainWindow %1 %2").arg(show).arg(force);
        // Only turns the window visible and never hides it, so OpenMainWindow(false, …) after an
        // unplug leaves it shown.
        windowVisible = windowVisible || show;
    }
    void LastKeyboardGone() override { calls << QStringLiteral("LastKeyboardGone"); }
    void CheckForUpdates() override { calls << QStringLiteral("CheckForUpdates"); }
    void RefreshLightSyncDevices() override { calls << QStringLiteral("RefreshLightSyncDevices"); }

    // DeviceModelView
    bool HasKeyboardPicture() const override { return keyboardPicture; }
    // Keeps only the latest set of overlays, while colourShows counts every call.
    void ShowKeyColours(std::span<const KeyOverlay> overlays) override
    {
        shownColours.assign(overlays.begin(), overlays.end());
        ++colourShows;
    }
    void PostKeyAction(std::uintptr_t wParam) override { postedKeyActions.push_back(wParam); }
    void EnableUi(bool on) override
    {
        uiEnabled = on;
        calls << QStringLiteral("EnableUi %1").arg(on);
    }
    bool UiEnabled() const override { return uiEnabled; }
    void KeyboardNotAnswering(TClassDevice& /*device*/) override { calls << QStringLiteral("KeyboardNotAnswering"); }
    bool MainWindowVisible() const override { return windowVisible; }
    bool MainWindowMinimised() const override { return minimised; }
    bool MainWindowInForeground() const override { return foreground; }
    bool PopupMenuOpen() const override { return popupOpen; }
    bool ClickHandlerRunning() const override { return clickHandlerRunning; }

    // Ticks every active timer of that interval once; false when none was active.
    bool FireTimers(int intervalMs)
    {
        bool fired = false;
        // Iterates over a copy, because a tick may create or destroy timers, which changes the
        // registry while it is being walked.
        for (FakeTimer* timer : std::vector<FakeTimer*>(timers)) {
            if (timer->interval == intervalMs && timer->IsActive()) {
                timer->Tick();
                fired = true;
            }
        }
        return fired;
    }
    FakeTimer* TimerOf(int intervalMs) const
    {
        // Returns the first timer with that interval whether or not it is active, and null when
        // there is none.
        const auto found = std::ranges::find(timers, intervalMs, &FakeTimer::interval);
        return found == timers.end() ? nullptr : *found;
    }

    // The knobs and the record a test reads; a test fake, so plain members.
    const DeviceTable* table = nullptr;
    FakeKeyRepeat keyRepeat;
    TestKeys keys;
    // folder is declared before configFolder so that it is created first and its path exists when
    // configFolder is built from it.
    QTemporaryDir folder;
    QString configFolder = folder.path() + QStringLiteral("/config/");
    bool ending = false;
    bool devicesReady = true;
    bool demo = false;
    bool showOnFirstConnection = true;
    bool windowVisible = false;
    FirmwareUpdateState updateState;
    bool uiEnabled = true;
    bool keyboardPicture = true;
    bool minimised = false;
    bool foreground = true;
    bool popupOpen = false;
    bool clickHandlerRunning = false;
    // The single ordered record of every reaction, shared by the host and both views.
    QStringList calls;
    std::vector<FakeTimer*> timers;
    std::unique_ptr<MacroStore> macros;
    std::vector<KeyOverlay> shownColours;
    int colourShows = 0;
    std::vector<std::uintptr_t> postedKeyActions;
};

} // namespace j460::test
