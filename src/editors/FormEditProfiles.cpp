// The profile manager: five profiles named and bound to programs in a working
// copy of the caller's table, applied, imported and exported while it is open.
#include "editors/FormEdit.h"

#include "editors/FormEditHost.h"
#include "model/ProfileRecord.h"
#include "platform/WindowWatcher.h"
#include "skin/ActionDepth.h"
#include "skin/ControlLook.h"
#include "skin/DialogCaptions.h"

#include <QLineEdit>

#include <algorithm>

namespace j460 {
namespace {

constexpr int kProfileButtonGroup = 1;
constexpr int kTextProfile = 86;
constexpr int kTextOk = 80;
constexpr int kTextApply = 81;
constexpr int kTextCancel = 82;

using L = ControlLook;
constexpr ControlLook kProfileButtonLook{nullptr, 0, 12, true, 0xC0C0C0, 0xFFFFFF, 0xFFFFFF, 0x808080, 0};
constexpr ControlLook kProfileLabelLook{nullptr, 0, 10, true, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x808080, 0};

// Control, text number, style.
struct ProfileText
{
    const char* control;
    int text;
    DialogCaption style;
};
constexpr ProfileText kProfileTexts[] = {
    {"Caption Title", 198, DialogCaption::Title},
    {"Caption Profile List", 199, DialogCaption::Message},
    {"Caption Profile Item", 200, DialogCaption::Message},
    {"Caption Profile Name", 201, DialogCaption::SmallPrint},
    {"Caption Hint Profile Name", 201, DialogCaption::SmallPrint},
    {"Caption Profile Path", 202, DialogCaption::SmallPrint},
    {"Ok", kTextOk, DialogCaption::Button},
    {"Profile Apply", kTextApply, DialogCaption::Button},
    {"Cancel", kTextCancel, DialogCaption::Button},
};

const QString kSwitchNote = QStringLiteral("Caption Switch Note");

QString ProfileButton(int profile)
{
    return QStringLiteral("Profile%1").arg(profile + 1);
}

QString ProfileLabel(int profile)
{
    return QStringLiteral("Profile%1_1").arg(profile + 1);
}

QStringList ProfileButtons()
{
    QStringList names;
    for (int profile = 0; profile < ProfileTable::kProfiles; ++profile)
        names << ProfileButton(profile);
    return names;
}

} // namespace

int TFormEdit::EditProfiles(const QString& skinFile, ProfileTable& table, const QRect& placement)
{
    ScopedDepth depth(MessageBoxDepth());
    host_.SuspendProfileSwitching(true);
    HideFields();
    callerTable_ = &table;
    working_ = table;
    int result = kResultCancel;
    if (LoadWindowSkin(skinFile)) {
        PlaceWindow(placement);
        SetProfileTexts();
        GroupProfileButtons();
        PlaceFields();
        ShowProfile(working_.CurrentProfile());
        result = RunModal();
        if (result == kResultOk)
            table = working_;
    }
    CloseWindow();
    callerTable_ = nullptr;
    host_.SuspendProfileSwitching(false);
    return result;
}

void TFormEdit::SetProfileTexts()
{
    for (const ProfileText& text : kProfileTexts)
        SetDialogCaption(*skin_, QLatin1String(text.control), text.style, host_.TextById(text.text));
    // A compositor that lists its windows to no program (GNOME) hides its native windows: only X11 ones switch profiles.
    SetDialogCaption(*skin_, kSwitchNote, DialogCaption::SmallPrint,
                     !platform::NativeWindowsAreWatched()
                         ? tr("On Wayland only X11 programs switch profiles (most games, and every Wine or "
                              "Proton game); native Wayland windows cannot be watched.")
                         : QString());
}

// The five buttons are one group; the label beside each draws and clicks with it.
void TFormEdit::GroupProfileButtons()
{
    skin_->MakeCheckButton(ProfileButtons(), kProfileButtonGroup, false);
    for (int profile = 0; profile < ProfileTable::kProfiles; ++profile) {
        SetLabelWithLook(*skin_, ProfileLabel(profile), kProfileLabelLook,
                         host_.TextById(kTextProfile) + QString::number(profile + 1));
        ShowProfileName(profile, working_.Name(profile));
        skin_->LinkButtons(ProfileButton(profile), ProfileLabel(profile), false, true);
    }
}

// The fields show the profile's stored entries; its button shows the name field.
void TFormEdit::ShowProfile(int profile)
{
    profile = std::clamp(profile, 0, ProfileTable::kProfiles - 1);
    working_.SetCurrentProfile(profile);
    storedName_ = working_.Name(profile);
    storedPath_ = working_.ProgramPath(profile);
    ShowStored(nameEdit_);
    ShowStored(pathEdit_);
    skin_->SetChecked(ProfileButton(profile), true);
    ShowProfileName(profile, nameEdit_->text());
}

void TFormEdit::ShowProfileName(int profile, const QString& name)
{
    SetLabelWithLook(*skin_, ProfileButton(profile), kProfileButtonLook,
                     ProfileRecord::ShownName(name, profile, host_.TextById(kTextProfile)));
}

// Typing in the other field stays: a click outside stores both fields in turn.
void TFormEdit::StoreProfileEntry()
{
    const int profile = working_.CurrentProfile();
    working_.SetName(profile, storedName_);
    working_.SetProgramPath(profile, storedPath_);
    ShowProfileName(profile, storedName_);
}

bool TFormEdit::OnProfileClick(const QString& control)
{
    if (control == QLatin1String("Profile Apply")) {
        ApplyProfiles();
    } else if (control == QLatin1String("Import")) {
        ImportIntoCurrentProfile();
    } else if (control == QLatin1String("Export")) {
        host_.ExportProfile(working_.CurrentProfile());
    } else if (const int profile = ProfileButtons().indexOf(control); profile >= 0) {
        ShowProfile(profile);
    } else {
        return false;
    }
    return true;
}

void TFormEdit::ApplyProfiles()
{
    *callerTable_ = working_;
    host_.ManageProfiles(1);
}

// The imported file brings its own name and program: the table is reloaded
// from the profiles, keeping the profile shown here.
void TFormEdit::ImportIntoCurrentProfile()
{
    const int profile = working_.CurrentProfile();
    host_.ImportProfile(profile);
    host_.ManageProfiles(-1);
    callerTable_->SetCurrentProfile(profile);
    working_ = *callerTable_;
    for (int other = 0; other < ProfileTable::kProfiles; ++other)
        ShowProfileName(other, working_.Name(other));
    ShowProfile(profile);
    host_.ManageProfiles(1);
}

} // namespace j460
