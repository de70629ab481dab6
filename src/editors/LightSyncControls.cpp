// The light-sync dialog's controls: effect, mode, speed, brightness and the
// device groups, each change shown and previewed on the devices.
#include "editors/LightSyncControls.h"

#include "editors/ColourChooser.h"
#include "editors/LightSyncEditorHost.h"
#include "skin/ControlLook.h"
#include "skin/DialogCaptions.h"
#include "skin/DialogHost.h"
#include "skin/Skin.h"
#include "skin/SkinnedPopupMenus.h"

#include <QMenu>
#include <QTimer>

#include <array>

namespace j460 {
namespace {

// The RGB and single mode buttons share this radio group.
constexpr int kModeGroup = 1;
// Device icons get no group, so each toggles on its own.
constexpr int kNoGroup = -1;
// Passed as the group to SendLightSync, it sends to every group.
constexpr int kAllGroups = -1;
// Preview passes these two as the apply and save arguments of every SendLightSync call.
constexpr int kPreviewApply = 0;
constexpr int kPreviewSave = 1;

// Text entries of the effects, by effect index.
constexpr std::array<int, LightSyncRecord::kEffectCount> kEffectTexts = {127, 128, 129, 125};

const QString kEffectSelect = QStringLiteral("Light Effect Select");
const QString kSpeedBar = QStringLiteral("Light Speed TrackBar");
const QString kBrightBar = QStringLiteral("Light Bright TrackBar");
const QString kRgbMode = QStringLiteral("Led RGB Mode");
const QString kSingleMode = QStringLiteral("Led Single Mode");
// Bit j of the device groups, by j.
const QStringList kDeviceIcons = {
    QStringLiteral("Device Icon Keyboard"), QStringLiteral("Device Icon Mouse"),
    QStringLiteral("Device Icon MousePad"), QStringLiteral("Device Icon Headset"),
    QStringLiteral("Device Icon Speaker"),  QStringLiteral("Device Icon Chassis"),
    QStringLiteral("Device Icon Fan"),      QStringLiteral("Device Icon Hub"),
};

using L = ControlLook;
using namespace colour;

// A label's look together with where its text comes from.
struct LabelText
{
    ControlLook look;
    int text; // entry of the text table; -1: the name's own text below
    // Used only when text is negative; kLabels gives it to the R, G and B captions.
    const char* fixed;
};

constexpr std::array<LabelText, 12> kLabels = {{
    {{"Light Effect Caption", -1, 12, true, kWhite, kWhite, kWhite, kWhite, L::kStatic}, 110, nullptr},
    {{"Light Speed Caption", -1, 12, true, kWhite, kWhite, kWhite, kWhite, L::kStatic}, 114, nullptr},
    {{"Light Bright Caption", -1, 12, true, kWhite, kWhite, kWhite, kWhite, L::kStatic}, 111, nullptr},
    {{"Light Speed Slow Caption", -1, 10, false, kGrey, kGrey, kGrey, kGrey, L::kStatic}, 98, nullptr},
    {{"Light Speed Fast Caption", 1, 10, false, kGrey, kGrey, kGrey, kGrey, L::kStatic}, 99, nullptr},
    {{"Light Bright Off Caption", -1, 10, false, kGrey, kGrey, kGrey, kGrey, L::kStatic}, 112, nullptr},
    {{"Light Bright Bright Caption", 1, 10, false, kGrey, kGrey, kGrey, kGrey, L::kStatic}, 113, nullptr},
    {{"Caption UserDef", -1, 10, true, kWhite, kWhite, kWhite, kWhite, L::kStatic}, 109, nullptr},
    {{"Caption current color", 0, 10, true, kWhite, kWhite, kWhite, kWhite, L::kStatic}, 115, nullptr},
    {{"Color Preview R Caption", 0, 10, true, kWhite, kWhite, kWhite, kWhite, L::kStatic}, -1, "R:"},
    {{"Color Preview G Caption", 0, 10, true, kWhite, kWhite, kWhite, kWhite, L::kStatic}, -1, "G:"},
    {{"Color Preview B Caption", 0, 10, true, kWhite, kWhite, kWhite, kWhite, L::kStatic}, -1, "B:"},
}};

// Text entries of the title and the two buttons; "Ok" is captioned with the save text.
constexpr int kTextTitle = 182;
constexpr int kTextSave = 83;
constexpr int kTextCancel = 82;

} // namespace

// The panel set and timer are created on the window first because the chooser is built from
// colourParts_ and *timerLightSync_, which those calls fill in. The callbacks reach chooser_ only
// when they run.
LightSyncControls::LightSyncControls(DialogHost& dialogHost, LightSyncEditorHost& host, QWidget* window)
    : dialogHost_(dialogHost), host_(host), effectMenu_(std::make_unique<QMenu>())
{
    ControlFactory& controls = dialogHost_.Controls();
    controls.CreateColorPanelSet(
        colourParts_, [this](QObject*) { chooser_->OnPicked(); }, window,
        [this](QLineEdit* edit) { chooser_->OnEdit(edit); });
    controls.CreateTimer(
        timerLightSync_, ColourChooser::kTimerMs, window, [this](QTimer*) { chooser_->TimerLightSyncTimer(); }, false);
    // Every colour change in the chooser previews the record on all groups.
    chooser_ = std::make_unique<ColourChooser>(colourParts_, *timerLightSync_, dialogHost_.HeldKeys(),
                                               [this] { Preview(kAllGroups); });
}

LightSyncControls::~LightSyncControls() = default;

// skin_ is set first because SetTexts and the Show methods draw on it. The device icons start
// disabled and ShowDeviceIcons enables the present ones. The whole record is previewed once at the
// end.
void LightSyncControls::Open(TSkin& skin, const LightSyncRecord& record, const QString& fontFace)
{
    skin_ = &skin;
    record_ = record;
    SetTexts();
    skin.MakeCheckButton(kDeviceIcons, kNoGroup, false);
    skin.SetEnabled(kDeviceIcons, false);
    skin.MakeCheckButton({kRgbMode, kSingleMode}, kModeGroup, false);
    // Both bars run from 0 to kMaxLevel. ShowEffect sets their positions from the record.
    skin.SetTrackBar(kSpeedBar, 0, LightSyncRecord::kMaxLevel, 0, false, true, false);
    skin.SetTrackBar(kBrightBar, 0, LightSyncRecord::kMaxLevel, 0, false, true, false);
    FillEffectMenu();
    chooser_->Open(skin, record_, fontFace, dialogHost_.DesktopTextOf(DesktopText::UserColoursFull));
    ShowDeviceIcons(host_.LightSyncGroupsPresent());
    ShowEffect(false);
    Preview(kAllGroups);
}

// With skin_ null, IsOpen is false, so OnClick and RefreshDevices do nothing until the next Open.
void LightSyncControls::Close()
{
    chooser_->Close();
    skin_ = nullptr;
}

// Builds on a copy, so record_ itself keeps no chooser colours. Each user slot's swatch and the
// current colour come from the chooser.
LightSyncRecord LightSyncControls::Edited() const
{
    LightSyncRecord edited = record_;
    for (int slot = 0; slot < ColourChooser::kUserSlots; ++slot)
        edited.SetSwatch(slot, chooser_->UserColours()[static_cast<std::size_t>(slot)]);
    edited.SetColour(chooser_->CurrentColour());
    return edited;
}

void LightSyncControls::SetTexts()
{
    SetDialogCaption(*skin_, QStringLiteral("Caption Title"), DialogCaption::Title, dialogHost_.TextById(kTextTitle));
    SetDialogCaption(*skin_, QStringLiteral("Ok"), DialogCaption::Button, dialogHost_.TextById(kTextSave));
    SetDialogCaption(*skin_, QStringLiteral("Cancel"), DialogCaption::Button, dialogHost_.TextById(kTextCancel));
    // A non-negative entry is looked up in the text table. Otherwise the label's fixed Latin-1
    // text is used.
    for (const LabelText& label : kLabels)
        SetLabelWithLook(*skin_, label.look,
                         label.text >= 0 ? dialogHost_.TextById(label.text) : QString::fromLatin1(label.fixed));
}

// Item i is effect i; the texts follow the language of the moment.
void LightSyncControls::FillEffectMenu()
{
    // Open refills the menu at each opening, so it is cleared first to keep items from piling up.
    effectMenu_->clear();
    for (int effect = 0; effect < LightSyncRecord::kEffectCount; ++effect)
        effectMenu_->addAction(dialogHost_.TextById(kEffectTexts[static_cast<std::size_t>(effect)]))->setData(effect);
}

// --- clicks

bool LightSyncControls::OnClick(const TSkinButton& control)
{
    // A closed dialog claims no click, so the caller can handle it.
    if (!IsOpen())
        return false;
    const QString& name = control.name;
    if (name == kEffectSelect) {
        ChooseEffect(control);
    } else if (name == kSpeedBar) {
        // The bar's range, 0 to kMaxLevel, is set in Open, and the cast keeps the position as a
        // byte.
        record_.SetSpeed(static_cast<std::uint8_t>(control.trackPos));
        ShowEffect(true);
    } else if (name == kBrightBar) {
        record_.SetBrightness(static_cast<std::uint8_t>(control.trackPos));
        ShowEffect(true);
    } else if (name == kRgbMode || name == kSingleMode) {
        // The RGB button sets multicolour, and the single button clears it.
        record_.SetMulticolour(name == kRgbMode);
        chooser_->ShowColourState(true, true);
    } else if (const int group = IndexOfName(name, kDeviceIcons); group >= 0) {
        ToggleGroup(group, control.checked);
    } else {
        // Any other name goes to the chooser, and its answer becomes this method's result.
        return chooser_->OnClick(control);
    }
    return true;
}

void LightSyncControls::ChooseEffect(const TSkinButton& control)
{
    const QAction* chosen = OpenPopupAtControl(effectMenu_.get(), *skin_, control, false);
    // The dialog may have closed while the menu was open.
    if (!chosen || !IsOpen())
        return;
    // The action's data is the effect index that FillEffectMenu stored.
    record_.SetEffect(static_cast<std::uint8_t>(chosen->data().toInt()));
    ShowEffect(true);
}

void LightSyncControls::ToggleGroup(int group, bool on)
{
    // For example, group 2 gives bit 0b100. Checking ORs it into the groups, unchecking masks it
    // out, and only that group is previewed.
    const std::uint32_t bit = 1u << group;
    record_.SetDeviceGroups(on ? record_.DeviceGroups() | bit : record_.DeviceGroups() & ~bit);
    Preview(group);
}

void LightSyncControls::RefreshDevices(std::uint32_t groupsPresent, bool preview)
{
    if (!IsOpen())
        return;
    ShowDeviceIcons(groupsPresent);
    // The skin is redrawn after the icons change.
    skin_->Refresh(false);
    if (preview)
        Preview(kAllGroups);
}

// --- showing

// An effect out of the table (a record from elsewhere) shows no name until one is chosen.
void LightSyncControls::ShowEffect(bool preview)
{
    const int effect = record_.Effect();
    skin_->SetTrackPos(kBrightBar, record_.Brightness());
    skin_->SetCaption(kEffectSelect,
                      effect < LightSyncRecord::kEffectCount
                          ? dialogHost_.TextById(kEffectTexts[static_cast<std::size_t>(effect)])
                          : QString());
    skin_->SetTrackPos(kSpeedBar, record_.Speed());
    // The speed bar keeps its position but can be used only when the record says speed applies.
    skin_->SetEnabled(kSpeedBar, record_.SpeedApplies());
    // Only the current mode's button is checked. The two share kModeGroup.
    skin_->SetChecked(record_.Multicolour() ? kRgbMode : kSingleMode, true);
    chooser_->ShowColourState(preview, true);
}

// A group's icon can be used while a device of the group is present, and is
// down when the record has the group too; absent groups keep their bits.
void LightSyncControls::ShowDeviceIcons(std::uint32_t groupsPresent)
{
    for (int group = 0; group < LightSyncRecord::kDeviceGroups; ++group) {
        // For example, with groupsPresent 0b101, groups 0 and 2 are enabled and the rest are
        // disabled and shown up.
        const bool present = (groupsPresent >> group) & 1;
        const QString& icon = kDeviceIcons[group];
        skin_->SetEnabled(icon, present);
        skin_->SetChecked(icon, present && ((record_.DeviceGroups() >> group) & 1));
    }
}

void LightSyncControls::Preview(int group)
{
    // The working record goes out by pointer, so the devices see every edit made so far.
    host_.SendLightSync(&record_, kPreviewApply, kPreviewSave, group);
}

} // namespace j460
