#include "model/ClassDevice5316.h"

#include "device/DeviceHost.h"
#include "device/DeviceViews.h"
#include "device/HidHelpers.h"
#include "model/KeyboardCommands.h"

namespace j460 {

Q_LOGGING_CATEGORY(lcModel, "j460.model", QtWarningMsg)

namespace {

constexpr std::uint16_t kVendorUsagePage = 0xFF19;
constexpr std::uint16_t kVendorUsage = 0xFF19;
constexpr int kCommandReportLength = 64; // report id included
constexpr std::uint8_t kCommandReportId = 8;
constexpr std::uint16_t kInputReportDataBytes = 63;

constexpr int kApplyIntervalMs = 100;
constexpr int kResyncIntervalMs = 200;
constexpr int kPollIntervalMs = 50;

TClassDevice5316* instance = nullptr;

} // namespace

TClassDevice5316::TClassDevice5316(const DeviceEnvironment& environment)
    : TClassDevice(environment, kVendorId, kProductId), profiles_(Host().ConfigFolder())
{
    instance = this;
    SetActiveProfile(ReadActiveProfile(profiles_.ConfigFolder()));
    SetCurrentProfile(ActiveProfile());
    SetAppliedProfile(ActiveProfile());
    SetShownPage(ReadActivePage(profiles_.ConfigFolder()));
    applyTimer_ = Host().CreateTimer(kApplyIntervalMs, [this] { OnApplyTimer(); });
    resyncTimer_ = Host().CreateTimer(kResyncIntervalMs, [this] { OnResyncTimer(); });
    pollTimer_ = Host().CreateTimer(kPollIntervalMs, [this] { OnPollTimer(); });
    LoadProfiles(-1);
}

TClassDevice5316::~TClassDevice5316()
{
    if (instance == this)
        instance = nullptr;
}

TClassDevice5316* TClassDevice5316::Instance()
{
    return instance;
}

// Only the vendor-defined interface passes; the keyboard's ordinary
// keyboard interfaces are never checked out.
bool TClassDevice5316::MatchHidDevice(const platform::HidDevice& hid) const
{
    return IsHidPresent(&hid) && hid.VendorId() == VendorId() && hid.ProductId() == ProductId()
        && hid.UsagePage() == kVendorUsagePage && hid.Usage() == kVendorUsage
        && hid.InputReportByteLength() == kCommandReportLength && hid.OutputReportByteLength() == kCommandReportLength
        && HasReportId(&hid, kCommandReportId, platform::ReportType::Input)
        && HasReportId(&hid, kCommandReportId, platform::ReportType::Output);
}

void TClassDevice5316::OnDisconnected()
{
    if (desktopFollowsRepeat_ && storedRepeatDelay_ >= 0 && storedRepeatSpeed_ >= 0)
        ApplyRepeat(storedRepeatDelay_, storedRepeatSpeed_, false, true);
    keys_.Clear();
}

void TClassDevice5316::OnConnected()
{
    pendingBits_ = 0;
    liveChangeDone_ = false;
    suspendCount_ = 0;
    changedOnDevice_ = false;
    keys_.Clear();
    // The window may hold changes never applied, made before an unplug.
    const ProfileRecord held = profiles_.Profile(ActiveProfile());
    LoadProfiles(ActiveProfile());
    const bool unapplied = held != profiles_.Profile(ActiveProfile());
    if (FwSupported() && SendCommand(kCommandReadSettings, 0) && SendCommand(kCommandReadSettings, 0)) {
        ReadKeyMatrix();
        // The keyboard may still hold their live part, which its copy must not
        // bring into the file as if they had been applied.
        if (SendCommand(kCommandPrepareRead, 0))
            SyncWithKeyboard(unapplied);
        ReapplyProfileRepeat(ActiveProfile(), false);
    }
    SetSettingsRead(true);
    if (unapplied)
        TakeBackUnappliedChanges(held);
}

// An unplug never discards what the user changed: the window shows it again,
// still to be applied (Cancel still takes it back), and the keyboard takes
// its live part as it had before.
void TClassDevice5316::TakeBackUnappliedChanges(const ProfileRecord& held)
{
    profiles_.Profile(ActiveProfile()) = held;
    ShowProfileChanges();
    ReapplyProfileRepeat(CurrentProfile(), false);
    ApplyLiveChange(kLiveChangeSettings);
}

bool TClassDevice5316::ParseInputReport(std::uint8_t reportId, const std::uint8_t* data, std::uint16_t size)
{
    if (reportId != kCommandReportId || size != kInputReportDataBytes)
        return false;
    switch (data[0]) {
    case kReportSettings: TakeSettingsReport(data + 1); break;
    case kReportKeyAction: PostKeyAction(data[1]); break;
    case kReportSettingsChanged: resyncTimer_->Start(); break;
    default: break;
    }
    return true;
}

// A report while WriteAll runs never overwrites the profile being written:
// it only asks for the settings to be written once more at the end.
void TClassDevice5316::TakeSettingsReport(const std::uint8_t* settings)
{
    if (CurrentProfile() != ActiveProfile() && !View().MainWindowVisible())
        return;
    const std::span<const std::uint8_t> reported(settings, SettingsBlock::kDataSize);
    SettingsBlock current = CurrentRecord().Settings();
    if (suspendCount_ > 0) {
        if (!std::ranges::equal(reported, current.Data()))
            changedOnDevice_ = true;
        return;
    }
    std::ranges::copy(reported, current.Data().begin());
    current.Seal();
    CurrentRecord().SetSettings(current);
    ShowProfileChanges();
}

void TClassDevice5316::PostKeyAction(std::uint8_t action)
{
    const int slot = TableSlot();
    if (slot >= 0)
        View().PostKeyAction(action | (static_cast<std::uintptr_t>(slot) << 8));
    Host().DeviceKeyAction(*this, action);
}

int TClassDevice5316::TableSlot() const
{
    for (int slot = 0; slot < Host().DeviceCount(); ++slot) {
        if (Host().DeviceAt(slot) == this)
            return slot;
    }
    return -1;
}

void TClassDevice5316::OnProfileSelected(int index)
{
    ShowProfileChanges();
    ApplyProfileRepeat(index, false);
    if (!suppressProfileWrite_)
        ApplyLiveChange(kLiveChangeSettings);
}

int TClassDevice5316::PrepareModelPage(int index)
{
    View().PrepareModelPage(*this, index);
    StartPoll();
    return index;
}

void TClassDevice5316::OnPageShown(int index)
{
    View().ModelPageShown(*this, index);
}

int TClassDevice5316::BuildPages(const QString& /*skinFolder*/, QWidget* /*mainWindow*/, int x, int y)
{
    LoadProfiles(-1);
    return View().BuildModelPages(*this, QPoint(x, y));
}

void TClassDevice5316::UpdatePageTexts()
{
    View().UpdateModelPageTexts(*this);
}

void TClassDevice5316::Resume(bool /*visible*/)
{
    if (!IsDemo() && !IsOpen()) {
        StopPoll();
        return;
    }
    SelectProfile(ActiveProfile());
    SendCommand(kCommandReadSettings, 0);
    StartPoll();
}

// Closing without a commit takes back what reached the keyboard as live
// changes: the committed profile goes there as a live change of its own.
// Reading the keyboard back instead would adopt the uncommitted change into
// the profile files.
void TClassDevice5316::OnClosing(bool ending)
{
    StopPoll();
    if (desktopFollowsRepeat_)
        ApplyRepeat(storedRepeatDelay_, storedRepeatSpeed_, false, false);
    if (ending) {
        Resync(true);
        return;
    }
    LoadProfiles(-1);
    suppressProfileWrite_ = !liveChangeDone_;
    SelectProfile(ActiveProfile());
    suppressProfileWrite_ = false;
    View().ClearKeyHighlights();
    // The keyboard and the read images hold the committed profile again.
    liveChangeDone_ = false;
}

void TClassDevice5316::CommitProfile(bool makeApplied)
{
    TClassDevice::CommitProfile(makeApplied);
    WriteAll(true);
}

void TClassDevice5316::RestoreDefaults()
{
    View().ClearKeyHighlights();
    profiles_.DefaultSettings(CurrentProfile());
    SaveProfiles(CurrentProfile());
    if (CurrentProfile() == ActiveProfile())
        MarkKeyboardBehind(true); // until the keyboard is reset too
    if (FwSupported()) {
        View().EnableUi(false);
        if (WaitWhileBusy() && SendCommand(kCommandFactoryReset, 0))
            SyncWithKeyboard();
        View().EnableUi(true);
    }
    ShowProfileChanges();
    ApplyProfileRepeat(CurrentProfile(), false);
}

// The next connection writes the active profile's file to the keyboard
// instead of taking the keyboard's older copy over it.
void TClassDevice5316::KeepForNextConnection()
{
    profiles_.SealProfiles();
    SaveProfiles(-1);
    MarkKeyboardBehind(true);
}

void TClassDevice5316::RestartPollTimer()
{
    if (pollTimer_->IsActive())
        pollTimer_->Start();
}

void TClassDevice5316::ResumePollTimer()
{
    if (pollPaused_ && PreviewInSight())
        StartPoll();
}

void TClassDevice5316::StartPoll()
{
    pollPaused_ = false;
    pollTimer_->Start();
}

void TClassDevice5316::StopPoll()
{
    pollPaused_ = false;
    pollTimer_->Stop();
}

int TClassDevice5316::CurrentMode() const
{
    return CurrentRecord().KeyMode();
}

void TClassDevice5316::SelectMode(int mode)
{
    if (mode < 0 || mode >= ModeCount() || mode == CurrentMode())
        return;
    SettingsBlock settings = CurrentRecord().Settings();
    settings.SetKeyMode(static_cast<std::uint8_t>(mode));
    settings.Seal();
    CurrentRecord().SetSettings(settings);
    ShowProfileChanges();
    ApplyLiveChange(kLiveChangeSettings);
}

void TClassDevice5316::ShowProfileChanges()
{
    View().RefreshModeCaption(*this);
    View().RefreshDevicePages(*this);
    Host().DeviceStateChanged(*this);
}

bool TClassDevice5316::IsForeignProfilePath(const QString& path) const
{
    return profiles_.IsForeignProfilePath(path);
}

void TClassDevice5316::DeleteSettingsFiles()
{
    profiles_.DeleteSettingsFiles();
}

} // namespace j460
