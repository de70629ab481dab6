/*
 * Builds the program shell and runs its start and end. The constructor fills in the desktop pieces
 * and the keyboard factory that the setup leaves out. InitialiseSettings takes the settings
 * folder's lock before loading anything, then creates the HID controller, device table, firmware
 * update run and tick timer. Shutdown stops switching and ticks before freeing the devices.
 * Automatic profile switching joins a remembered wish with a count of suspensions; new program
 * windows are queued while held and otherwise turned into profile selections posted to the table
 * view.
 */
#include "app/ProgramShell.h"

#include "app/LightSync.h"
#include "device/Clock.h"
#include "device/EventLoopTimer.h"
#include "firmware/FirmwareUpdateRun.h"
#include "firmware/HandshakeValues.h"
#include "model/ClassDevice5316.h"
#include "platform/WindowWatcher.h"
#include "platform/hid/HidController.h"
#include "support/FileIo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace j460 {
namespace {

// How long a start waits for a j460ctl command to let go of the settings folder.
constexpr int kSettingsFolderWaitMs = 5000;
constexpr std::uint32_t kSettingsFolderWaitStepMs = 100;

// Files of the configuration folder that only the program's own settings use.
constexpr const char* kSettingsFiles[] = {kMainSettingsFile, kLightSyncFile, "customDefineColor.txt", kMacroStoreFile};

// The desktop's own pieces where the setup hands in none.
ShellSetup WithDesktopPieces(ShellSetup setup)
{
    // Each missing piece gets its platform default; pieces the setup hands in, such as a test's,
    // are kept.
    if (!setup.keyRepeat)
        setup.keyRepeat = platform::MakeKeyRepeat();
    if (!setup.pointerButtons)
        setup.pointerButtons = platform::MakePointerButtons();
    if (!setup.modifierKeys)
        setup.modifierKeys = platform::MakeModifierKeys();
    return setup;
}

std::unique_ptr<TClassDevice> MakeKeyboard(const DeviceEnvironment& environment)
{
    return std::make_unique<TClassDevice5316>(environment);
}

} // namespace

// heldKeys_ is built from setup_'s pointer buttons and modifier keys after WithDesktopPieces has
// filled them in, so setup_ must stay declared before heldKeys_.
ProgramShell::ProgramShell(ShellSetup setup)
    : setup_(WithDesktopPieces(std::move(setup))), folders_(setup_.folders),
      clock_(setup_.clock ? *setup_.clock : SystemClock()), heldKeys_(*setup_.pointerButtons, *setup_.modifierKeys),
      macros_(folders_.config), lightSync_(folders_.config)
{
    if (setup_.devices.empty())
        setup_.devices = {MakeKeyboard};
}

ProgramShell::~ProgramShell() = default;

// A profile bound through a link (a launcher in /usr/games, a game library
// reached through ~/.steam) names the file the program runs from too.
bool ProfileBindsProgram(const TClassDevice& device, int profile, const QStringList& programPaths)
{
    for (const QString& path : programPaths) {
        // Paths of fewer than two characters are skipped; MatchProfileProgram returning -1 means
        // no match.
        if (path.size() >= 2 && device.MatchProfileProgram(profile, path) != -1)
            return true;
    }
    // Then the bound file itself, with links resolved: canonicalFilePath is empty for a file that
    // does not exist, which never counts as a binding.
    const QString boundFile = QFileInfo(device.ProfileProgram(profile)).canonicalFilePath();
    return !boundFile.isEmpty() && programPaths.contains(boundFile);
}

QStringList SettingsFileNames()
{
    QStringList names = ModelFileNames();
    for (const char* file : kSettingsFiles)
        names.append(QString::fromLatin1(file));
    return names;
}

std::optional<platform::ExclusiveLock> LockSettingsFolder(const QString& configFolder, QString& refusal)
{
    QString holder;
    std::optional<platform::ExclusiveLock> lock = platform::ExclusiveLock::Take(configFolder, holder);
    refusal = lock ? QString() : QStringLiteral("the settings folder %1 is in use by %2").arg(configFolder, holder);
    return lock;
}

bool ProgramShell::HoldSettingsFolder()
{
    QString refusal;
    const QDeadlineTimer deadline(kSettingsFolderWaitMs);
    // Retries every 100 ms, processing events meanwhile, until the lock is taken or 5 s pass; the
    // assignment in the condition keeps the last try's lock and refusal.
    while (!(settingsLock_ = LockSettingsFolder(folders_.config, refusal)) && !deadline.hasExpired())
        clock_.ProcessEventsFor(kSettingsFolderWaitStepMs);
    if (settingsLock_)
        return true;
    qWarning().noquote() << refusal;
    ShowPlainMessage(refusal);
    // A folder held by another process ends the run; the message names the holder.
    programEnding_ = true;
    return false;
}

bool ProgramShell::InitialiseSettings()
{
    // With its parents: the user's configuration home may not exist yet on a new account.
    QDir().mkpath(folders_.config);
    if (!HoldSettingsFolder())
        return false;
    // Stale staged settings files are removed only once the folder is held, before anything reads
    // the files.
    RemoveStaleStagedFiles(folders_.config, SettingsFileNames(), kStagedFileMinAge);
    lightSync_.LoadLightSync();
    LoadLanguage();
    if (!CreateDeviceTable())
        return false;
    // j460ctl says it in its own words; the program in one line of its log.
    QObject::connect(hid_.get(), &platform::HidController::DeviceBusy, hid_.get(), [](const QString& holder) {
        qWarning().noquote() << "the keyboard is in use by" << holder << "- taken when it is let go";
    });
    return true;
}

Languages LoadLanguages(const QString& configFolder)
{
    Languages languages;
    for (int id = 0; id < kLanguageCount; ++id)
        languages.EnableList(static_cast<LanguageId>(id));
    languages.SetConfiguredLanguage(LoadLanguageSetting(configFolder));
    languages.ChooseLanguageList();
    return languages;
}

void ProgramShell::LoadLanguage()
{
    languages_ = LoadLanguages(folders_.config);
}

bool ProgramShell::CreateDeviceTable()
{
    // A controller factory from the setup wins over the one the HID arguments choose.
    hid_ = setup_.makeHidController ? setup_.makeHidController() : platform::CreateHidController(setup_.hidArguments);
    devices_ = std::make_unique<DeviceTable>(DeviceEnvironment{*this, *hid_, clock_}, setup_.devices);
    updateRun_ = std::make_unique<FirmwareUpdateRun>(DeviceEnvironment{*this, *hid_, clock_}, updateState_,
                                                     HandshakeFile());
    // tableEvents_ is the context object of the table's connections to the controller; freed
    // before the table in member order, it ends those connections first.
    tableEvents_ = std::make_unique<QObject>();
    devices_->ListenTo(*hid_, tableEvents_.get());
    ticks_ = std::make_unique<TickTimer>(
        *devices_, [this] { return TickMustWait(); }, nullptr);
    if (!devices_->CreateDevices()) {
        ShowPlainMessage(QStringLiteral("CreateClassDevice...Fail!!"));
        programEnding_ = true;
        return false;
    }
    return true;
}

QString ProgramShell::HandshakeFile() const
{
    return folders_.resources + QString::fromLatin1(kHandshakeFileName);
}

void ProgramShell::StartDevices()
{
    devicesReady_ = true;
    hid_->Enumerate();
    devices_->OnDeviceChange();
}

void ProgramShell::AttachViews(DeviceTableView* tableView, DeviceModelView* modelView)
{
    // A null view falls back to the quiet one the shell owns, so tableView_ and modelView_ are
    // never null.
    tableView_ = tableView ? tableView : &quietTableView_;
    modelView_ = modelView ? modelView : &quietModelView_;
}

void ProgramShell::DeviceStateChanged(TClassDevice& device)
{
    if (listener_)
        listener_->DeviceStateChanged(device);
}

void ProgramShell::DeviceKeyAction(TClassDevice& device, std::uint8_t action)
{
    if (listener_)
        listener_->DeviceKeyAction(device, action);
}

// A firmware update, disabled controls or a click being handled put the tick off.
bool ProgramShell::TickMustWait()
{
    // Any of the three busy states puts the tick off; modelView_ is the quiet view until
    // AttachViews is given a real one.
    return updateState_.UpdateBusy() || !modelView_->UiEnabled() || modelView_->ClickHandlerRunning();
}

void ProgramShell::ForEachDevice(const std::function<void(TClassDevice&)>& action) const
{
    if (!devices_)
        return;
    for (int slot = 0; slot < devices_->DeviceCount(); ++slot) {
        if (TClassDevice* device = devices_->DeviceAt(slot))
            action(*device);
    }
}

int ProgramShell::SendLightSync(const LightSyncRecord* record, int apply, int save, int group)
{
    return j460::SendLightSync(*devices_, record, apply, save, group);
}

std::uint32_t ProgramShell::LightSyncGroupsPresent() const
{
    return j460::LightSyncGroupsPresent(*devices_);
}

void ProgramShell::RestartTickReports(int slot)
{
    if (ticks_)
        ticks_->RestartTickReports(slot);
}

void ProgramShell::SetAutoSwitch(bool on, bool remember)
{
    // Remembering sets the wish; otherwise off and on count suspensions and resumes, never below
    // zero. With the wish on, two suspending windows raise the count to 2; the first to close
    // leaves 1 and switching stays off, and only the second brings it back.
    if (remember)
        autoSwitchWish_ = on;
    else
        autoSwitchSuspensions_ = std::max(0, autoSwitchSuspensions_ + (on ? -1 : 1));
    autoSwitchActive_ = autoSwitchWish_ && autoSwitchSuspensions_ == 0;
    if (autoSwitchActive_)
        StartWindowWatcher();
    // The watcher, once made, is told to stop as well as start; before switching is first active
    // none exists.
    if (windowWatcher_)
        windowWatcher_->SetWatching(autoSwitchActive_);
}

// Made when switching is first wanted: a run that never finds a keyboard
// never watches anything.
void ProgramShell::StartWindowWatcher()
{
    // Made at most once, and only when the setup supplies a factory; a factory returning null
    // leaves switching with no watcher.
    if (windowWatcher_ || !setup_.makeWindowWatcher)
        return;
    windowWatcher_ = setup_.makeWindowWatcher();
    // The second callback tells the watcher which program paths have any profile bound to them.
    if (windowWatcher_)
        windowWatcher_->OnNewWindow([this](const QStringList& paths) { OnNewProgramWindow(paths); },
                                    [this](const QStringList& paths) { return !BindingsOf(paths).empty(); });
}

// Every (slot << 8) | profile whose profile is bound to the program, in the device table's order.
std::vector<std::uintptr_t> ProgramShell::BindingsOf(const QStringList& programPaths) const
{
    std::vector<std::uintptr_t> bindings;
    for (int slot = 0; devices_ && slot < devices_->DeviceCount(); ++slot) {
        const TClassDevice* device = devices_->DeviceAt(slot);
        for (int profile = 0; device && profile < TClassDevice::kProfileCount; ++profile) {
            if (ProfileBindsProgram(*device, profile, programPaths))
                bindings.push_back((static_cast<std::uintptr_t>(slot) << 8) | static_cast<unsigned>(profile));
        }
    }
    return bindings;
}

void ProgramShell::OnNewProgramWindow(const QStringList& programPaths)
{
    if (!autoSwitchActive_)
        return;
    // While windows are held, each new window's paths are queued in arrival order instead of
    // switched.
    if (holdingWindows_) {
        heldWindows_.push_back(programPaths);
        return;
    }
    for (const std::uintptr_t binding : BindingsOf(programPaths))
        tableView_->PostSelectProfile(binding);
}

void ProgramShell::HoldProgramWindows(bool hold)
{
    holdingWindows_ = hold;
    if (hold)
        return;
    // std::exchange empties the queue before the replay; with holding off, OnNewProgramWindow
    // switches each queued window in turn, and none if switching has gone off meanwhile.
    for (const QStringList& programPaths : std::exchange(heldWindows_, {}))
        OnNewProgramWindow(programPaths);
}

void ProgramShell::Shutdown(bool deleteSettings)
{
    programEnding_ = true;
    // Remembered off: the wish is cleared, so no later resume turns switching back on.
    SetAutoSwitch(false, true);
    if (ticks_)
        ticks_->Stop();
    if (deleteSettings)
        DeleteAllSettings();
    if (devices_)
        devices_->DestroyDevices();
}

void ProgramShell::DeleteAllSettings()
{
    const QDir config(folders_.config);
    for (const char* file : kSettingsFiles)
        QFile::remove(config.filePath(QString::fromLatin1(file)));
    ForEachDevice([](TClassDevice& device) { device.DeleteSettingsFiles(); });
    // QDir::rmdir removes only an empty folder, so the configuration folder stays when any other
    // file is left in it.
    QDir().rmdir(folders_.config);
}

TClassDevice* ProgramShell::DeviceAt(int slot) const
{
    return devices_ ? devices_->DeviceAt(slot) : nullptr;
}

int ProgramShell::DeviceCount() const
{
    return devices_ ? devices_->DeviceCount() : 0;
}

TClassDevice* ProgramShell::CurrentDevice() const
{
    return devices_ ? devices_->CurrentDevice() : nullptr;
}

std::unique_ptr<DeviceTimer> ProgramShell::CreateTimer(int intervalMs, std::function<void()> tick)
{
    return MakeEventLoopTimer(intervalMs, std::move(tick));
}

void ProgramShell::ShowPlainMessage(const QString& text)
{
    if (setup_.showPlainMessage)
        setup_.showPlainMessage(text);
}

} // namespace j460
