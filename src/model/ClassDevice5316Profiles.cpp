// The five profiles as the keyboard model uses them, the settings edits of
// the pages, and the desktop's key repeat that each profile carries.

#include "model/ClassDevice5316.h"

#include "device/DeviceHost.h"
#include "device/DeviceViews.h"
#include "model/KeyboardCommands.h"
#include "platform/KeyRepeat.h"
#include "support/FileIo.h"

namespace j460 {

// Loads profile n from files and copies the active profile's settings, remap and key blocks into
// the images that stand for the keyboard's memory. WriteDifferingRegions then sends only what
// differs from these images.
void TClassDevice5316::LoadProfiles(int n)
{
    profiles_.LoadProfiles(n);
    RefreshProfilePrograms();
    const ProfileRecord& active = profiles_.Profile(ActiveProfile());
    settingsImage_ = active.Settings();
    remapImage_ = active.Remap();
    keyBlocksImage_ = active.KeyBlocks();
    RememberActiveRepeat();
}

void TClassDevice5316::RememberActiveRepeat()
{
    // Keeps the active profile's repeat as the files hold it.
    storedRepeatDelay_ = profiles_.Profile(ActiveProfile()).RepeatDelay();
    storedRepeatSpeed_ = profiles_.Profile(ActiveProfile()).RepeatSpeed();
}

void TClassDevice5316::SaveProfiles(int n)
{
    profiles_.SaveProfiles(n);
    RefreshProfilePrograms();
}

void TClassDevice5316::RefreshProfilePrograms()
{
    for (int i = 0; i < kProfiles; ++i)
        SetProfileProgram(i, profiles_.Profile(i).ProgramPath());
}

ProfileRecord* TClassDevice5316::GetProfileRecord(int index, QString* programPath)
{
    // A negative index selects the current profile.
    const int profile = index < 0 ? CurrentProfile() : index;
    if (programPath)
        *programPath = ProfileProgram(profile);
    // Returns null for a profile number of kProfiles or more.
    return profile < kProfiles ? &profiles_.Profile(profile) : nullptr;
}

bool TClassDevice5316::TransferProfileFile(bool import, int index, const QString& path)
{
    const int profile = index < 0 ? CurrentProfile() : index;
    if (profile >= kProfiles)
        return false;
    if (!import)
        return profiles_.ExportProfile(profile, path);
    // An import accepts only a file of exactly ProfileRecord::kSize bytes; a failed read returns
    // false.
    const auto bytes = ReadExactFile(path, ProfileRecord::kSize);
    return bytes && ImportProfile(profile, *bytes);
}

bool TClassDevice5316::ImportProfile(int profile, QByteArrayView fileBytes)
{
    if (!profiles_.ImportProfile(profile, fileBytes))
        return false;
    if (profile == ActiveProfile())
        MarkKeyboardBehind(true); // until a commit brings it to the keyboard
    RefreshProfilePrograms();
    ShowProfileChanges();
    // The imported repeat goes to the desktop without saving it there.
    ApplyProfileRepeat(profile, false);
    return true;
}

template <typename Edit>
void TClassDevice5316::EditSettings(Edit edit)
{
    SettingsBlock settings = CurrentRecord().Settings();
    edit(settings);
    // The block is sealed before it is stored, so the record never keeps an unsealed edit.
    settings.Seal();
    CurrentRecord().SetSettings(settings);
    ApplyLiveChange(kLiveChangeSettings);
    Host().DeviceStateChanged(*this);
}

void TClassDevice5316::ChooseEffect(int effect)
{
    EditSettings([&](SettingsBlock& settings) {
        // The effect is set for the current key mode only, and it turns user lighting off.
        settings.SetEffect(settings.KeyMode(), static_cast<std::uint8_t>(effect));
        settings.SetUserLighting(false);
    });
}

void TClassDevice5316::SetBrightness(int level)
{
    EditSettings([&](SettingsBlock& settings) {
        // The levels are marked as the user's own before the new value is set.
        settings.MarkUserChangedLevels();
        settings.SetBrightness(static_cast<std::uint8_t>(level));
    });
}

void TClassDevice5316::SetEffectSpeed(int speed)
{
    EditSettings([&](SettingsBlock& settings) {
        settings.MarkUserChangedLevels();
        settings.SetSpeed(static_cast<std::uint8_t>(speed));
    });
}

void TClassDevice5316::SetBasicColour(int colour)
{
    EditSettings([&](SettingsBlock& settings) { settings.SetBasicColour(static_cast<std::uint8_t>(colour)); });
}

void TClassDevice5316::SendUserLightingChange()
{
    ApplyLiveChange(kLiveChangeUserLighting);
}

void TClassDevice5316::SetRepeatDelay(int delay)
{
    CurrentRecord().SetRepeatDelay(delay);
    // The new value reaches the desktop's repeat at once, but it is not saved there.
    ApplyProfileRepeat(CurrentProfile(), false);
}

void TClassDevice5316::SetRepeatSpeed(int speed)
{
    CurrentRecord().SetRepeatSpeed(speed);
    ApplyProfileRepeat(CurrentProfile(), false);
}

void TClassDevice5316::ApplyProfileRepeat(int profile, bool save)
{
    const ProfileRecord& record = profiles_.Profile(profile);
    if (ApplyRepeat(record.RepeatDelay(), record.RepeatSpeed(), save, false))
        desktopFollowsRepeat_ = true;
}

void TClassDevice5316::ReapplyProfileRepeat(int profile, bool save)
{
    if (desktopFollowsRepeat_)
        ApplyProfileRepeat(profile, save);
}

bool TClassDevice5316::ApplyRepeat(int delay, int speed, bool save, bool force)
{
    platform::KeyRepeat& repeat = Host().DesktopKeyRepeat();
    // Only force bypasses the need for an open keyboard with supported firmware, and the desktop
    // must support key repeat in every case.
    if ((!force && !(IsOpen() && FwSupported())) || !repeat.Supported())
        return false;
    // Saving compares the desktop's stored settings on its own.
    if (save || repeat.Delay() != delay)
        repeat.SetDelay(delay, save);
    // Without saving, only a changed value is set. For example, an equal delay with a different
    // speed calls SetSpeed alone.
    if (save || repeat.Speed() != speed)
        repeat.SetSpeed(speed, save);
    return true;
}

} // namespace j460
