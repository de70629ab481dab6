// The light-sync dialog's colour chooser: the current colour shown on every
// control, and what each control does to it.
#include "editors/ColourChooser.h"

#include "app/LightSyncData.h"
#include "controls/CenterEdit.h"
#include "controls/ColorField.h"
#include "skin/ControlPlacement.h"
#include "skin/Skin.h"
#include "support/SystemHelpers.h"

#include <QColor>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace j460 {
namespace {

// Channel indexes used here and by the bar, caption and edit lists: 0 is red, 1 green and 2 blue,
// the byte at 8 times the index in a colour.
constexpr int kChannels = 3;
constexpr int kChannelMax = 255;
constexpr int kFullStrength = 100;
constexpr int kModeGroup = 2;
constexpr int kGridGroup = 3;
constexpr int kUserGroup = 4;
constexpr int kGridColumns = 8;

// The three lists below share channel order, so one found index serves the bar, its number caption
// and its edit alike.
const QStringList kBars = {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
const QStringList kCaptions = {QStringLiteral("red_caption"), QStringLiteral("green_caption"),
                               QStringLiteral("blue_caption")};
// The places of field, hue bar and the three edits, in the order of placed_.
const QStringList kWidgetPlaces = {QStringLiteral("color_select"), QStringLiteral("color_select_bar"),
                                   QStringLiteral("red_edit"), QStringLiteral("green_edit"),
                                   QStringLiteral("blue_edit")};
const QString kStandard = QStringLiteral("standard color");
const QString kCustom = QStringLiteral("custom color");
const QString kPreview = QStringLiteral("current color");
const QString kReadOut = QStringLiteral("rgb_edit");
const QString kAppend = QStringLiteral("AppendToUser");

// Numbers run from 1, so slot 0 is "UserDef1" and, with nine slots, slot 8 is "UserDef9".
QStringList NumberedNames(const QString& pattern, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << pattern.arg(i);
    return names;
}

// Cell i of the standard grid is "[row][column]", eight to a row.
QStringList GridNames()
{
    // With 29 cells and eight columns, cell 10 is "[1][2]" and the last cell, 28, is "[3][4]", so
    // the fourth row holds only five cells.
    QStringList names;
    for (int cell = 0; cell < ColourChooser::kGridCells; ++cell)
        names << QStringLiteral("[%1][%2]").arg(cell / kGridColumns).arg(cell % kGridColumns);
    return names;
}

const QStringList kUserSlotNames = NumberedNames(QStringLiteral("UserDef%1"), ColourChooser::kUserSlots);
const QStringList kGridNames = GridNames();

// For 0x00336699 this gives red 0x99 (channel 0), green 0x66 and blue 0x33.
int Channel(std::uint32_t colour, int channel)
{
    return static_cast<int>((colour >> (8 * channel)) & 0xFF);
}

std::uint32_t WithChannel(std::uint32_t colour, int channel, int value)
{
    // Only the channel's byte is replaced; the value is clamped first, so 300 stores 255 and -4
    // stores 0.
    const int shift = 8 * channel;
    return (colour & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(std::clamp(value, 0, kChannelMax)) << shift);
}

// Packs Qt's red, green and blue into the chooser's layout, red in the low byte.
std::uint32_t ColourOf(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8
        | static_cast<std::uint32_t>(colour.blue()) << 16;
}

} // namespace

QString ColourReadOut(std::uint32_t colour)
{
    // The channels are reordered to RRGGBB: 0x00336699 gives 0x99*65536 + 0x66*256 + 0x33, shown
    // as "996633"; six hex digits always fit the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "%06X",
                  static_cast<unsigned>(Channel(colour, 0) * 65536 + Channel(colour, 1) * 256 + Channel(colour, 2)));
    return QString::fromLatin1(text);
}

ColourChooser::ColourChooser(const ColorPanelSet& parts, QTimer& timer, const KeyState& keys,
                             std::function<void()> preview)
    : parts_(parts), timer_(timer), keys_(keys), preview_(std::move(preview))
{
    // A single shot, so each restart by a typed or picked colour moves the settling 100 ms later,
    // and only the last one fires.
    timer_.setSingleShot(true);
    timer_.setInterval(kTimerMs);
    timer_.stop();
}

void ColourChooser::Open(TSkin& skin, LightSyncRecord& record, const QString& fontFace, const QString& fullHint)
{
    // A settling left from an earlier showing must not fire into the new record.
    timer_.stop();
    fullHint_ = fullHint;
    skin_ = &skin;
    record_ = &record;
    // Each opening starts in custom mode on cell 0; Open itself shows no colour, as it never calls
    // ShowColour.
    customMode_ = true;
    gridCell_ = 0;
    currentColour_ = record.Colour();
    for (int slot = 0; slot < kUserSlots; ++slot)
        userColours_[static_cast<std::size_t>(slot)] = record.Swatch(slot);
    SetUpControls(fontFace);
}

void ColourChooser::SetUpControls(const QString& fontFace)
{
    TSkin& skin = *skin_;
    // Standard and custom form one group, so only one of the two stays down.
    skin.MakeCheckButton({kStandard, kCustom}, kModeGroup, false);
    skin.MakeCheckButton(kGridNames, kGridGroup, false);
    // Slots stay colour swatches that report every click; their group keeps one down.
    skin.MakeCheckButton(kUserSlotNames, kUserGroup, false);
    for (const QString& name : kUserSlotNames + QStringList{kPreview})
        skin.MakeColorBox(name, false);
    skin.SetChecked(kUserSlotNames, false);
    for (int channel = 0; channel < kChannels; ++channel) {
        skin.SetTrackBar(kBars[channel], 0, kChannelMax, 0, false, true, false);
        skin.SetSpin(kCaptions[channel], 0, kChannelMax, 0, true, QString());
    }
    // Each opening makes the "+" usable again until an append finds every slot taken.
    appendEnabled_ = true;
    const ControlPlacer placer(fontFace);
    const std::array<QWidget*, 5> widgets = Widgets();
    for (std::size_t i = 0; i < widgets.size(); ++i)
        placed_[i] = placer.PlaceControl(skin_, kWidgetPlaces[static_cast<qsizetype>(i)], widgets[i], false);
}

void ColourChooser::Close()
{
    timer_.stop();
    ShowWidgets(false);
    // Widgets are enabled again for whatever uses them next, though hidden; nulling skin_ then
    // makes IsOpen false, and every handler returns early.
    for (QWidget* widget : Widgets())
        widget->setEnabled(true);
    skin_ = nullptr;
    record_ = nullptr;
}

std::array<QLineEdit*, 3> ColourChooser::Edits() const
{
    return {parts_.red, parts_.green, parts_.blue};
}

std::array<QWidget*, 5> ColourChooser::Widgets() const
{
    return {parts_.panel, parts_.hueBar, parts_.red, parts_.green, parts_.blue};
}

// --- what the controls do

bool ColourChooser::OnClick(const TSkinButton& control)
{
    // False for an unknown control or a closed chooser, so the caller can handle the click itself.
    if (!IsOpen())
        return false;
    const QString& name = control.name;
    if (const int channel = IndexOfName(name, kBars); channel >= 0) {
        SetChannel(channel, control.trackPos);
    } else if (const int caption = IndexOfName(name, kCaptions); caption >= 0) {
        SetChannel(caption, control.spinValue);
    } else if (name == kStandard || name == kCustom) {
        // Choosing a mode or a grid cell changes only what is marked and enabled; the current
        // colour stays as it is.
        customMode_ = name == kCustom;
        ShowColour(true);
    } else if (const int cell = IndexOfName(name, kGridNames); cell >= 0) {
        gridCell_ = cell;
        ShowColour(true);
    } else if (const int slot = IndexOfName(name, kUserSlotNames); slot >= 0) {
        OnUserSlot(slot);
    } else if (name == kAppend) {
        AppendToUser();
    } else {
        return false;
    }
    return true;
}

void ColourChooser::SetChannel(int channel, int value)
{
    // A bar or caption change previews at once and moves the field.
    currentColour_ = WithChannel(currentColour_, channel, value);
    ShowColourState(true, true);
}

// A typed number: with the channel's bar, as if the bar moved there; without
// it, the colour of the three edits, settled by the timer.
void ColourChooser::OnEdit(QLineEdit* edit)
{
    const std::array<QLineEdit*, 3> edits = Edits();
    const auto found = std::ranges::find(edits, edit);
    // suppressEdits_ drops the changes ShowChannels makes itself, and an edit without focus was
    // not typed in, so neither feeds back.
    if (!IsOpen() || suppressEdits_ || found == edits.end() || !edit->hasFocus())
        return;
    const int channel = static_cast<int>(found - edits.begin());
    // With the channel's bar on the skin the number acts at once; only without it does the timer
    // settle the colour.
    if (skin_->FindButton(kBars[channel])) {
        SetChannel(channel, edit->text().toInt());
        return;
    }
    // A non-number reads as 0 and an out-of-range number is clamped, so "abc" in red gives red 0.
    currentColour_ = ColourFromEdits();
    ShowColourState(true, true);
    timer_.start();
}

// A colour picked in the field or on its hue bar; the devices see it once the
// pointer has rested for the timer's interval.
void ColourChooser::OnPicked()
{
    // settingField_ drops the change MoveField makes; in standard mode the field is not the source
    // of the colour.
    if (!IsOpen() || settingField_ || !customMode_)
        return;
    const std::uint32_t picked = ColourOf(parts_.panel->Color());
    if (picked == currentColour_)
        return;
    currentColour_ = picked;
    // The field is not moved back to the colour the pointer is setting, and the devices are not
    // yet told.
    ShowColour(false);
    timer_.start();
}

void ColourChooser::TimerLightSyncTimer()
{
    timer_.stop();
    if (!IsOpen())
        return;
    // The edits were set from the picked or typed colour by ShowChannels, so reading them back
    // gives the same colour, clamped; it is previewed without moving the field.
    currentColour_ = ColourFromEdits();
    ShowColourState(true, false);
}

std::uint32_t ColourChooser::ColourFromEdits() const
{
    const std::array<QLineEdit*, 3> edits = Edits();
    std::uint32_t colour = 0;
    for (int channel = 0; channel < kChannels; ++channel)
        colour = WithChannel(colour, channel, edits[static_cast<std::size_t>(channel)]->text().toInt());
    return colour;
}

// A plain click takes the slot's colour and shows it on the devices; Ctrl
// with the click stores the current colour in the slot instead, unseen by them.
void ColourChooser::OnUserSlot(int slot)
{
    // The clicked slot goes down, so a later "+" writes into it and "+" is usable again.
    skin_->SetChecked(kUserSlotNames[slot], true);
    appendEnabled_ = true;
    std::uint32_t& stored = userColours_[static_cast<std::size_t>(slot)];
    if (keys_.IsKeyDown(kVkControl)) {
        stored = currentColour_;
        ShowColour(true);
        return;
    }
    // An empty slot gives black (0) instead of its empty marker.
    currentColour_ = stored == kEmptyColourSlot ? 0 : stored;
    ShowColourState(true, true);
}

// Into the slot that is down, else into the first empty one, which goes down.
void ColourChooser::AppendToUser()
{
    // Example: with no slot down and slots 1 and 4 empty (indexes 0 and 3), the colour goes to
    // index 0, which goes down; with all nine full and none down, "+" greys with fullHint_ and
    // nothing is stored.
    auto down = std::ranges::find_if(kUserSlotNames, [this](const QString& name) { return skin_->IsChecked(name); });
    int slot = down == kUserSlotNames.end() ? -1 : static_cast<int>(down - kUserSlotNames.begin());
    if (slot < 0) {
        const auto empty = std::ranges::find(userColours_, kEmptyColourSlot);
        if (empty == userColours_.end()) {
            appendEnabled_ = false;
            ShowAppend(true);
            return;
        }
        slot = static_cast<int>(empty - userColours_.begin());
        skin_->SetChecked(kUserSlotNames[slot], true);
    }
    userColours_[static_cast<std::size_t>(slot)] = currentColour_;
    ShowColour(false);
}

// --- showing the colour

void ColourChooser::ShowColourState(bool preview, bool setField)
{
    ShowColour(setField);
    if (preview && preview_)
        preview_();
}

void ColourChooser::ShowColour(bool setField)
{
    if (!IsOpen())
        return;
    // The colour goes into the record before AllowsColourChoice is asked, so the answer is for the
    // new colour; the record changes even when the answer is no.
    record_->SetColour(currentColour_);
    const bool allowed = record_->AllowsColourChoice();
    ShowChannels();
    skin_->SetCaption(kReadOut, ColourReadOut(currentColour_));
    ShowSwatches(allowed);
    skin_->SetChecked(customMode_ ? kCustom : kStandard, true);
    skin_->SetChecked(kGridNames[gridCell_], true);
    EnableColourControls(allowed);
    ShowWidgets(allowed);
    if (setField && allowed)
        MoveField();
}

void ColourChooser::ShowChannels()
{
    const std::array<QLineEdit*, 3> edits = Edits();
    // Setting the edits' text raises edit changes; the flag makes OnEdit ignore them.
    suppressEdits_ = true;
    for (int channel = 0; channel < kChannels; ++channel) {
        const int value = Channel(currentColour_, channel);
        skin_->SetTrackPos(kBars[channel], value);
        skin_->SetSpinValue(kCaptions[channel], value, QString());
        const QString text = QString::number(value);
        // An edit already holding the number is left alone.
        if (edits[static_cast<std::size_t>(channel)]->text() != text)
            edits[static_cast<std::size_t>(channel)]->setText(text);
    }
    suppressEdits_ = false;
}

void ColourChooser::ShowSwatches(bool withColours)
{
    for (int slot = 0; slot < kUserSlots; ++slot) {
        const std::uint32_t colour = userColours_[static_cast<std::size_t>(slot)];
        // Empty slots, and every slot while no colour may be chosen, show kNoColour instead of a
        // colour.
        skin_->SetColor(kUserSlotNames[slot], withColours && colour != kEmptyColourSlot ? colour : kNoColour,
                        kFullStrength, false);
    }
    skin_->SetColor(kPreview, withColours ? currentColour_ : kNoColour, kFullStrength, false);
    skin_->Refresh(false);
}

// Without a colour to choose nothing of the chooser can be used; otherwise the
// custom controls in custom mode, the grid in standard mode.
void ColourChooser::EnableColourControls(bool enabled)
{
    const QStringList always = kUserSlotNames + QStringList{kPreview, kReadOut, kStandard, kCustom};
    skin_->SetEnabled(always, enabled);
    // Bars and captions work only in custom mode and the grid only in standard mode.
    skin_->SetEnabled(kBars + kCaptions, enabled && customMode_);
    skin_->SetEnabled(kGridNames, enabled && !customMode_);
    ShowAppend(enabled);
}

// Greyed while every user colour is taken and none is chosen to replace, saying so.
void ColourChooser::ShowAppend(bool enabled)
{
    // appendEnabled_ false only matters while the chooser is enabled; the hint is cleared whenever
    // "+" is not greyed for being full.
    if (enabled && !appendEnabled_) {
        skin_->SetDisabledWithHint({kAppend}, fullHint_);
        return;
    }
    skin_->SetHint(kAppend, QString(), false, false);
    skin_->SetEnabled(kAppend, enabled);
}

void ColourChooser::ShowWidgets(bool shown)
{
    const std::array<QWidget*, 5> widgets = Widgets();
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        widgets[i]->setEnabled(shown);
        // A widget the skin had no place for stays hidden even while shown.
        widgets[i]->setVisible(shown && placed_[i]);
    }
}

void ColourChooser::MoveField()
{
    // Setting the field's colour raises a pick; the flag makes OnPicked drop it.
    settingField_ = true;
    parts_.panel->SetColor(QColor(Channel(currentColour_, 0), Channel(currentColour_, 1), Channel(currentColour_, 2)));
    settingField_ = false;
}

} // namespace j460
