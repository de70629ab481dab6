// The keyboard's keys: the key matrix it describes, the colours it shows,
// and what each key is given to do.

#include "model/ClassDevice5316.h"

#include "device/DeviceHost.h"
#include "device/DeviceViews.h"
#include "device/FirmwareUpdateState.h"
#include "model/AssignmentTemplates.h"
#include "model/KeyList.h"
#include "model/SettingsTables.h"
#include "support/SystemHelpers.h"

#include <vector>

namespace j460 {
namespace {

constexpr std::uint32_t kIndicatorBlue = 0xFF4000; // red 0, green 64, blue 255
constexpr std::uint32_t kIndicatorRed = 0x0000FF;
constexpr int kBacklightIndicator = 4;
constexpr int kIndicatorStrength = 200;

} // namespace

bool TClassDevice5316::ReadKeyMatrix()
{
    return keys_.Read([this](std::uint8_t reportId, std::span<std::uint8_t> bytes) {
        return ReadFeature(reportId, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
    });
}

// Nothing is drawn until the key matrix has been read and the window has a keyboard picture. With
// readAgain the key and lamp colours are read again through feature reports first. Keys follow the
// profile's brightness, while lamps use a fixed strength.
void TClassDevice5316::ShowKeyColourPreview(bool readAgain)
{
    if (!keys_.MatrixRead() || !View().HasKeyboardPicture())
        return;
    if (readAgain) {
        keys_.ReadColours([this](std::uint8_t reportId, std::span<std::uint8_t> bytes) {
            return ReadFeature(reportId, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
        });
    }
    const int strength = BrightnessFactor(CurrentRecord().Settings().Brightness());
    std::vector<KeyOverlay> overlays;
    for (int key = 0; key < kKeyListSize; ++key) {
        // Keys with a negative matrix code and the space key get no overlay.
        if (key != kSpaceKeyIndex && keys_.MatrixCode(key) >= 0)
            overlays.push_back({kKeyList[static_cast<std::size_t>(key)], keys_.KeyColour(key), strength});
    }
    for (int lamp = 0; lamp < static_cast<int>(kIndicatorNames.size()); ++lamp) {
        // The lamp at kBacklightIndicator lights red and every other lamp lights blue; an unlit
        // lamp gets kNoColour.
        const std::uint32_t lit = lamp == kBacklightIndicator ? kIndicatorRed : kIndicatorBlue;
        overlays.push_back({kIndicatorNames[static_cast<std::size_t>(lamp)], keys_.IndicatorLit(lamp) ? lit : kNoColour,
                            kIndicatorStrength});
    }
    View().ShowKeyColours(overlays);
}

// Every condition must hold at once, so a pressed left mouse button, an open popup menu or a busy
// device is enough to skip a tick.
bool TClassDevice5316::PollConditionsHold() const
{
    DeviceHost& host = Host();
    const DeviceModelView& window = View();
    return !host.ProgramEnding() && !host.UpdateState().UpdateBusy() && host.CurrentDevice() == this
        && window.HasKeyboardPicture() && window.MainWindowVisible() && !window.MainWindowMinimised()
        && window.MainWindowInForeground() && window.UiEnabled() && !window.PopupMenuOpen()
        && !window.ClickHandlerRunning() && !Busy() && !Host().HeldKeys().IsKeyDown(kVkLeftButton);
}

// Hidden, minimised or without its picture the window cannot show a poll:
// the timer waits stopped for ResumePollTimer instead of ticking in the tray.
bool TClassDevice5316::PreviewInSight() const
{
    const DeviceModelView& window = View();
    return window.HasKeyboardPicture() && window.MainWindowVisible() && !window.MainWindowMinimised();
}

// There are three outcomes. With the picture out of sight the timer stops and is marked paused, so
// ResumePollTimer can restart it. When every condition holds, the colours are read and shown.
// Otherwise the timer is started again to retry one interval later.
void TClassDevice5316::OnPollTimer()
{
    if (!PreviewInSight()) {
        pollTimer_->Stop();
        pollPaused_ = true;
    } else if (PollConditionsHold()) {
        ShowKeyColourPreview(true);
    } else {
        pollTimer_->Start();
    }
}

// Only non-macro keys use the user key-usage menu; before any SelectKey, selectedKey_ is -1.
bool TClassDevice5316::UseUserKeyMenu() const
{
    return HasUserKeyUsage() && keys_.MacroKeyIndex(selectedKey_) < 0;
}

// Writes the code into the remap table for the current mode only. A macro key given a usage also
// has its action block reset to the default, so the remapped usage takes effect instead. The call
// fails for a key with no remap slot or a mode outside 0..kKeyModes-1. It sends nothing to the
// keyboard.
bool TClassDevice5316::ChooseKeyUsage(int keyIndex, std::uint16_t code)
{
    const int remapIndex = keys_.RemapIndex(keyIndex);
    const int mode = CurrentMode();
    if (remapIndex < 0 || mode >= kKeyModes)
        return false;
    ProfileRecord& profile = CurrentRecord();
    KeyRemapTable remap = profile.Remap();
    remap.SetEntry(mode, remapIndex, code);
    profile.SetRemap(remap);
    const int macroKey = keys_.MacroKeyIndex(keyIndex);
    if (macroKey >= 0) {
        AssignmentRecord assignment = profile.Assignment(mode, macroKey);
        assignment.SetBlock(DefaultKeyActionBlock());
        profile.SetAssignment(mode, macroKey, assignment);
    }
    return true;
}

// This is the counterpart of ChooseKeyUsage: choosing an action for a macro key clears its remap
// entry to 0 for the current mode.
bool TClassDevice5316::KeyActionChosen(int keyIndex)
{
    if (keys_.MacroKeyIndex(keyIndex) < 0 || CurrentMode() >= kKeyModes)
        return false;
    KeyRemapTable remap = CurrentRecord().Remap();
    remap.SetEntry(CurrentMode(), keys_.RemapIndex(keyIndex), 0);
    CurrentRecord().SetRemap(remap);
    return true;
}

// A negative profile means the current one. The record must also have a valid key mode, because
// the plain getters and setters work in that mode.
const ProfileRecord* TClassDevice5316::ProfileForKey(int key, int profile) const
{
    const int index = profile < 0 ? CurrentProfile() : profile;
    if (key < 0 || key >= kMacroKeys || index >= kProfiles)
        return nullptr;
    const ProfileRecord& record = profiles_.Profile(index);
    return record.KeyMode() < kKeyModes ? &record : nullptr;
}

// The non-const overload forwards to the const one, so both share the same checks.
ProfileRecord* TClassDevice5316::ProfileForKey(int key, int profile)
{
    return const_cast<ProfileRecord*>(std::as_const(*this).ProfileForKey(key, profile));
}

std::optional<AssignmentRecord> TClassDevice5316::GetKeyAssignment(int key, int profile) const
{
    const ProfileRecord* record = ProfileForKey(key, profile);
    if (!record)
        return std::nullopt;
    // The profile's own key mode is used here, not the mode currently shown, so profile 2 in mode
    // 1 yields mode 1's assignment.
    return record->Assignment(record->KeyMode(), key);
}

bool TClassDevice5316::SetKeyAssignment(int key, const AssignmentRecord& assignment, int profile)
{
    ProfileRecord* record = ProfileForKey(key, profile);
    if (record)
        record->SetAssignment(record->KeyMode(), key, assignment);
    return record != nullptr;
}

std::optional<AssignmentRecord> TClassDevice5316::GetModeKeyAssignment(int key, int mode, int profile) const
{
    const ProfileRecord* record = ProfileForKey(key, profile);
    // The explicit mode is checked separately; a profile whose own key mode is invalid still
    // yields nothing.
    if (!record || !SettingsBlock::IsKeyMode(mode))
        return std::nullopt;
    return record->Assignment(mode, key);
}

bool TClassDevice5316::SetModeKeyAssignment(int key, int mode, const AssignmentRecord& assignment, int profile)
{
    ProfileRecord* record = ProfileForKey(key, profile);
    if (!record || !SettingsBlock::IsKeyMode(mode))
        return false;
    record->SetAssignment(mode, key, assignment);
    return true;
}

QString TClassDevice5316::GetKeyLaunchPath(int key, int& outKey, int profile) const
{
    const ProfileRecord* record = ProfileForKey(key, profile);
    // outKey always echoes key, even when the result is empty for an invalid key or profile.
    outKey = key;
    return record ? record->LaunchPath(record->KeyMode(), key) : QString();
}

bool TClassDevice5316::SetKeyLaunchPath(int key, const QString& path, int profile)
{
    ProfileRecord* record = ProfileForKey(key, profile);
    if (record)
        record->SetLaunchPath(record->KeyMode(), key, path);
    return record != nullptr;
}

QString TClassDevice5316::GetKeyText(int key, int& outKey, int profile) const
{
    const ProfileRecord* record = ProfileForKey(key, profile);
    outKey = key;
    return record ? record->Text(record->KeyMode(), key) : QString();
}

bool TClassDevice5316::SetKeyText(int key, const QString& text, int profile)
{
    ProfileRecord* record = ProfileForKey(key, profile);
    if (record)
        record->SetText(record->KeyMode(), key, text);
    return record != nullptr;
}

} // namespace j460
