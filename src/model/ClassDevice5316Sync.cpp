// Keeping the keyboard's memory and the profiles together: reading it,
// adopting what it holds, writing only what differs, and live changes.

#include "model/ClassDevice5316.h"

#include "device/Clock.h"
#include "device/DeviceHost.h"
#include "device/DeviceViews.h"
#include "device/FirmwareUpdateState.h"
#include "macro/MacroStore.h"
#include "model/AssignmentTemplates.h"
#include "model/KeyboardCommands.h"

namespace j460 {
namespace {

// Longest a nested wait for a running command is worth: its answer time-out.
constexpr std::uint32_t kBusyWaitMs = 5000;
constexpr std::uint32_t kBusyPollMs = 10;

std::uint16_t KeyBlockAddress(int mode, int key)
{
    return static_cast<std::uint16_t>(kKeyBlocksAddress + KeyBlockImage::Offset(mode, key));
}

template <typename Image>
bool ReadRegion(TClassDevice& device, std::uint16_t address, Image& image)
{
    return device.ReadBlock(address, image.Bytes().data(), static_cast<std::uint16_t>(Image::kSize));
}

template <typename Image>
bool WriteRegion(TClassDevice& device, std::uint16_t address, const Image& image)
{
    return device.WriteBlock(address, static_cast<std::uint16_t>(Image::kSize), image.Bytes().data());
}

bool KeyBlocksValid(const KeyBlockImage& image)
{
    for (int mode = 0; mode < kKeyModes; ++mode) {
        for (int key = 0; key < kMacroKeys; ++key) {
            if (!image.Block(mode, key).ChecksumValid())
                return false;
        }
    }
    return true;
}

} // namespace

bool TClassDevice5316::ReadAll()
{
    LoadProfiles(ActiveProfile());
    return FwSupported() && SendCommand(kCommandReadSettings, 0) && ReadKeyboardRegions();
}

// Reads all three regions before taking any, so that a transfer failing
// half-way leaves the images as they were.
bool TClassDevice5316::ReadKeyboardRegions()
{
    SettingsBlock settings;
    KeyRemapTable remap;
    KeyBlockImage blocks;
    const bool settingsRead = ReadFeature(kSettingsFeatureReport, settings.Bytes().data(), SettingsBlock::kSize)
        || ReadRegion(*this, kSettingsAddress, settings);
    if (!settingsRead || !ReadRegion(*this, kRemapAddress, remap) || !ReadRegion(*this, kKeyBlocksAddress, blocks))
        return false;
    settingsImage_ = settings;
    remapImage_ = remap;
    keyBlocksImage_ = blocks;
    return true;
}

// The keyboard's copy is taken, unless the active profile's file is newer
// than it; newer or damaged, the profile is written to the keyboard.
bool TClassDevice5316::SyncWithKeyboard(bool fileWins)
{
    if (!ReadAll())
        return false;
    const bool fileIsNewer = CurrentProfile() == ActiveProfile() && (fileWins || KeyboardBehind());
    if (!fileIsNewer && AdoptDeviceData())
        return true;
    // The keyboard's settings report while reading took its older settings
    // into the profile: the file's come back.
    if (fileIsNewer)
        profiles_.LoadProfiles(ActiveProfile());
    return WriteAll(false);
}

bool TClassDevice5316::KeyboardBehind() const
{
    return ReadKeyboardBehind(profiles_.ConfigFolder());
}

void TClassDevice5316::MarkKeyboardBehind(bool behind)
{
    WriteKeyboardBehind(profiles_.ConfigFolder(), behind);
}

bool TClassDevice5316::AdoptDeviceData()
{
    if (!FwSupported() || !settingsImage_.ChecksumValid() || !remapImage_.ChecksumValid()
        || !KeyBlocksValid(keyBlocksImage_))
        return false;
    ProfileRecord& active = profiles_.Profile(ActiveProfile());
    active.SetSettings(settingsImage_);
    active.SetRemap(remapImage_);
    active.SetKeyBlocks(keyBlocksImage_);
    bool repaired = false;
    for (int mode = 0; mode < kKeyModes; ++mode) {
        for (int key = 0; key < kMacroKeys; ++key) {
            ActionBlock block = keyBlocksImage_.Block(mode, key).Block();
            repaired = RepairActionBlock(block) || repaired;
            AssignmentRecord assignment = active.Assignment(mode, key);
            if (block == assignment.Block())
                continue;
            assignment.SetBlock(block);
            if (block.IsMacro())
                Host().Macros().AdoptDeviceMacro(assignment);
            active.SetAssignment(mode, key, assignment);
        }
    }
    active.SealRecord();
    SaveProfiles(ActiveProfile());
    return !repaired;
}

bool TClassDevice5316::WriteAll(bool storeActive)
{
    const bool outermost = suspendCount_ == 0;
    // Raised before the command: the keyboard's answer must not take its own
    // settings over the profile about to be written.
    ++suspendCount_;
    if (outermost)
        SendCommand(kCommandReadSettings, 0);
    View().ClearKeyHighlights();
    applyTimer_->Stop();
    resyncTimer_->Stop();
    View().EnableUi(false);
    if (storeActive) {
        SetActiveProfile(CurrentProfile());
        WriteActiveProfileAndPage(profiles_.ConfigFolder(), ActiveProfile(), ShownPage());
    }
    profiles_.SealProfiles();
    ReapplyProfileRepeat(CurrentProfile(), true);
    bool written = false;
    if (FwSupported() && SendCommand(kCommandBeginWrite, 0)) {
        changedOnDevice_ = false;
        written = WriteDifferingRegions();
        written = SendCommand(kCommandEndWrite, 0) && written;
        ShowKeyColourPreview(true);
        // After a failure the images keep what the keyboard was known to
        // hold, so that the next write sends the rest again.
        if (written) {
            settingsImage_ = CurrentRecord().Settings();
            remapImage_ = CurrentRecord().Remap();
            keyBlocksImage_ = CurrentRecord().KeyBlocks();
        }
    }
    if (suspendCount_ > 0)
        --suspendCount_;
    if (suspendCount_ == 0)
        SendCommand(kCommandReadSettings, 0);
    SaveProfiles(-1);
    MarkKeyboardBehind(!written || CurrentProfile() != ActiveProfile());
    RememberActiveRepeat(); // what the files now hold is what a departing keyboard leaves behind
    liveChangeDone_ = false;
    pendingBits_ = 0;
    View().EnableUi(true);
    Host().DeviceStateChanged(*this);
    return written;
}

// The images are compared as they were read: a region whose checksum the
// keyboard lost differs from the sealed profile and is written again.
bool TClassDevice5316::WriteDifferingRegions()
{
    const ProfileRecord& profile = CurrentRecord();
    const SettingsBlock settings = profile.Settings();
    if (settings != settingsImage_ && !WriteRegion(*this, kSettingsAddress, settings))
        return false;
    const KeyRemapTable remap = profile.Remap();
    const bool written = (remap == remapImage_ || WriteRegion(*this, kRemapAddress, remap))
        && WriteDifferingKeyBlocks(profile.KeyBlocks());
    return RewriteSettingsChangedOnDevice() && written;
}

bool TClassDevice5316::WriteDifferingKeyBlocks(const KeyBlockImage& blocks)
{
    bool written = true;
    for (int mode = 0; mode < kKeyModes; ++mode) {
        for (int key = 0; key < kMacroKeys; ++key) {
            const KeyBlock block = blocks.Block(mode, key);
            if (block != keyBlocksImage_.Block(mode, key) && !WriteRegion(*this, KeyBlockAddress(mode, key), block)) {
                written = false;
                break; // the rest of this mode waits for the next write
            }
        }
    }
    return written;
}

// False when the keyboard is left with settings of its own making.
bool TClassDevice5316::RewriteSettingsChangedOnDevice()
{
    bool written = true;
    while (changedOnDevice_) {
        changedOnDevice_ = false;
        if (Host().ProgramEnding())
            return false;
        written = WriteRegion(*this, kSettingsAddress, CurrentRecord().Settings());
        if (written)
            return true;
        TransportClock().ProcessEventsFor(0);
    }
    return written;
}

void TClassDevice5316::ApplyLiveChange(int kind)
{
    if (!FwSupported())
        return;
    if (Host().UpdateState().UpdateBusy()) {
        applyTimer_->Start();
        return;
    }
    pendingBits_ |= 1u << kind;
    if (Busy()) {
        applyTimer_->Start();
        return;
    }
    bool taken = SendCommand(kCommandBeginLiveChange, 0);
    if (taken) {
        if (pendingBits_ & (1u << kLiveChangeSettings)) {
            pendingBits_ &= ~(1u << kLiveChangeSettings);
            taken = WriteRegion(*this, kSettingsAddress, CurrentRecord().Settings());
        }
        pendingBits_ &= ~(1u << kLiveChangeUserLighting);
    }
    const std::uint8_t notActive = CurrentProfile() != ActiveProfile() ? 1 : 0;
    const std::uint8_t payload[] = {0x00, notActive};
    liveChangeTaken_ = SendCommand(kCommandEndLiveChange, 0, payload) && taken;
    ShowKeyColourPreview(true);
    liveChangeDone_ = true;
}

void TClassDevice5316::Resync(bool keepUi)
{
    if (!FwSupported())
        return;
    if (Host().UpdateState().UpdateBusy()) {
        applyTimer_->Start();
        return;
    }
    if (!liveChangeDone_)
        return;
    if (!keepUi)
        View().EnableUi(false);
    if (WaitWhileBusy() && SendCommand(kCommandPrepareRead, 0) && !keepUi)
        SyncWithKeyboard();
    pendingBits_ = 0;
    if (!keepUi)
        View().EnableUi(true);
}

// A command waiting further down the stack only finishes once this returns,
// so the wait is bounded by its time-out instead of lasting for ever.
bool TClassDevice5316::WaitWhileBusy()
{
    const std::uint32_t start = TransportClock().Now();
    while (Busy() && IsOpen() && !Host().ProgramEnding()) {
        if (TransportClock().Now() - start >= kBusyWaitMs) {
            qCDebug(lcModel) << "a command is still running; the keyboard is left for later";
            return false;
        }
        TransportClock().ProcessEventsFor(kBusyPollMs);
    }
    return true;
}

void TClassDevice5316::OnApplyTimer()
{
    applyTimer_->Stop();
    ApplyLiveChange(kLiveChangeSettings);
}

void TClassDevice5316::OnResyncTimer()
{
    resyncTimer_->Stop();
    if (!FwSupported())
        return;
    if (Busy() || Host().UpdateState().UpdateBusy()) {
        resyncTimer_->Start();
        return;
    }
    SyncWithKeyboard();
    ShowProfileChanges();
    ReapplyProfileRepeat(CurrentProfile(), false);
}

} // namespace j460
