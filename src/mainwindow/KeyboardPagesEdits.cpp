// The keyboard's backlight and assignment pages and the clicks on the
// keyboard picture: what they show and what they change.
#include "mainwindow/KeyboardPages.h"

#include "controls/CenterEdit.h"
#include "controls/ColorField.h"
#include "device/ClassDevice.h"
#include "device/KeyboardPageModel.h"
#include "mainwindow/KeyboardPagesHost.h"
#include "model/KeyCaption.h"
#include "model/KeyList.h"
#include "model/KeyMatrix.h"
#include "model/ProfileRecord.h"
#include "model/SettingsTables.h"
#include "skin/ControlPlacement.h"
#include "skin/Skin.h"
#include "support/SystemHelpers.h"

#include <QLineEdit>

namespace j460 {
namespace {

// Colour the speed captions that apply.
constexpr ColorRef kWhite = 0xFFFFFF;
// Colour the "slow" and "fast" captions and the preview captions while they apply.
constexpr ColorRef kGrey = 0x808080;
// Colour every caption whose control does not apply in the current effect or selection.
constexpr ColorRef kUnavailable = 0x4B4B4B;
// Fill for the colour boxes past kBasicColours while user lighting is on.
constexpr std::uint32_t kUserLightingBox = 0x323232;
// As many boxes as the skin names "Basic Color1" to "Basic Color9".
constexpr int kColourBoxes = 9;
constexpr int kFullStrength = 100;
// Text id of the custom lighting caption.
constexpr int kTextCustomize = 133;
// Text id shown on a macro button whose key has no caption text of its own.
constexpr int kTextPresetKey = 292;
constexpr ColorRef kYellow = 0x00FFFF;
// A key's new legend, in yellow so it is told from the keys that keep their own.
const SkinLooks kNewLegendLooks = LooksOf(7, kStyleBold, kYellow, kYellow, kYellow, kYellow);

// Box index i is named "Basic Color(i+1)"; the list is built on the first call and kept for the
// run, so index lookups by name match box numbers.
const QStringList& BasicColourBoxes()
{
    static const QStringList names = [] {
        QStringList list;
        for (int box = 1; box <= kColourBoxes; ++box)
            list << QStringLiteral("Basic Color%1").arg(box);
        return list;
    }();
    return names;
}

// Macro key index i is the skin button "Macro Button(i+1)"; built once like the colour boxes.
const QStringList& MacroButtons()
{
    static const QStringList names = [] {
        QStringList list;
        for (int key = 1; key <= kMacroKeys; ++key)
            list << QStringLiteral("Macro Button%1").arg(key);
        return list;
    }();
    return names;
}

// The current mode's effect, or -1 when the mode byte is out of range.
int CurrentEffect(const SettingsBlock& settings)
{
    return settings.KeyMode() < kKeyModes ? settings.Effect(settings.KeyMode()) : -1;
}

} // namespace

// ------------------------------------------------------------------ backlight page

void KeyboardPages::RefreshBacklightPage()
{
    // Without the backlight skin nothing is refreshed; the helpers below dereference it and rely
    // on this check.
    TSkin* skin = Skin(kBacklight);
    if (!skin)
        return;
    const ProfileRecord& profile = Profile();
    const SettingsBlock settings = profile.Settings();
    const int effect = CurrentEffect(settings);
    const bool user = settings.UserLighting();
    skin->SetCaption(QStringLiteral("Backlight Effect"), EffectName(effect));
    skin->SetChecked(QStringLiteral("LightEffect"), true);
    skin->SetCaption(QStringLiteral("Backlight Effect UserMode"),
                     Text(kTextCustomize) + (settings.UserLightingSlot() == 0 ? QStringLiteral("-1") : QString()));
    // The speed controls follow the current effect together with the user lighting flag.
    RefreshSpeed(EffectSpeedApplies(effect, user));
    RefreshColourChoice(ColourSelection(), user);
    RefreshColourPreview();
    // The key picture is touched only while this page is in view; keys can be picked there only
    // under user lighting.
    if (PageShown(kBacklight) && Picture()) {
        SetAllKeys(user);
        Picture()->SetSelectionEnabled(user);
    }
}

void KeyboardPages::RefreshSpeed(bool applies)
{
    // Expects the backlight skin to exist, as RefreshBacklightPage has checked.
    TSkin& skin = *Skin(kBacklight);
    skin.SetTextColor(QStringLiteral("Speed Caption"), applies ? kWhite : kUnavailable, true);
    for (const char* label : {"Speed Slow Caption", "Speed Fast Caption"})
        skin.SetTextColor(QLatin1String(label), applies ? kGrey : kUnavailable, true);
    const int speed = Profile().Settings().Speed();
    // When speed does not apply the track shows 0, but the stored speed is left as it is.
    skin.SetTrackPos(QStringLiteral("Speed"), applies ? speed : 0);
    skin.SetEnabled(QStringLiteral("Speed"), applies);
}

// The colour box the profile has chosen: the user colour while user lighting
// is on, else the previewed basic colour; -1 for none.
int KeyboardPages::ColourSelection() const
{
    const ProfileRecord& profile = Profile();
    return profile.Settings().UserLighting() ? profile.UserColour() : PreviewColour();
}

// The basic colour when the effect has one, whether or not user lighting is on; -1 for none.
int KeyboardPages::PreviewColour() const
{
    const SettingsBlock settings = Profile().Settings();
    return EffectColourApplies(CurrentEffect(settings)) ? settings.BasicColour() : -1;
}

void KeyboardPages::RefreshColourChoice(int selection, bool userLighting)
{
    TSkin& skin = *Skin(kBacklight);
    // With no selection (-1) every box is unchecked and disabled, and the caption greyed.
    const bool chosen = selection >= 0;
    skin.SetTextColor(QStringLiteral("Basic Color Caption"), chosen ? kWhite : kUnavailable, true);
    for (int box = 0; box < kColourBoxes; ++box) {
        const QString& name = BasicColourBoxes()[box];
        // Boxes past the end of kBasicColours have no fixed colour: the user lighting fill while
        // user lighting is on, otherwise a rainbow.
        if (box < static_cast<int>(kBasicColours.size()))
            skin.SetColor(name, kBasicColours[static_cast<std::size_t>(box)], kFullStrength, false);
        else if (userLighting)
            skin.SetColor(name, kUserLightingBox, kFullStrength, false);
        else
            skin.SetRainbow(name, true);
        // At most one box is checked: the one whose index equals the selection.
        skin.SetChecked(name, chosen && selection == box);
        skin.SetEnabled(name, chosen);
    }
}

// The basic colour fills the preview, its numbers and the colour panel; a
// colour picked in the panel is put back this way. Without one single colour
// (none, or multicolour) the preview stays empty, its numbers blank and greyed
// and the panel hidden.
void KeyboardPages::RefreshColourPreview()
{
    TSkin& skin = *Skin(kBacklight);
    const int selection = PreviewColour();
    // A selection past kBasicColours (a box with no fixed colour) counts as multicolour, so it is
    // not single.
    const bool single = selection >= 0 && selection < static_cast<int>(kBasicColours.size());
    for (const char* label :
         {"Color Preview Caption", "Color Preview R Caption", "Color Preview G Caption", "Color Preview B Caption"})
        skin.SetTextColor(QLatin1String(label), single ? kGrey : kUnavailable, true);
    const QStringList displays = {QStringLiteral("Color Preview R"), QStringLiteral("Color Preview G"),
                                  QStringLiteral("Color Preview B")};
    skin.SetEnabled(displays, single);
    // The panel is placed or hidden only while the page is in view.
    if (PageShown(kBacklight))
        ShowColourPanelSet(single);
    if (!single) {
        skin.SetColor(QStringLiteral("Color Preview"), kNoColour, kFullStrength, false);
        for (const QString& display : displays)
            skin.SetCaption(display, QString());
        return;
    }
    const std::uint32_t rgb = kBasicColours[static_cast<std::size_t>(selection)];
    // The low byte becomes the red part, the next green, the next blue; e.g. 0x0080FF gives {255,
    // 128, 0}, shown as R 255, G 128, B 0.
    const std::array<int, 3> parts = {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
    skin.SetColor(QStringLiteral("Color Preview"), rgb, kFullStrength, false);
    const std::array<TCenterEdit*, 3> edits = {colourPanelSet_.red, colourPanelSet_.green, colourPanelSet_.blue};
    // While set, OnPanelColour and OnColourEdit return at once, so filling the edits and the panel
    // here does not refresh the preview again or rewrite the displays.
    showingPreview_ = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        skin.SetCaption(displays[static_cast<qsizetype>(i)], QString::number(parts[i]));
        edits[i]->setText(QString::number(parts[i]));
    }
    colourPanelSet_.panel->SetColor(QColor(parts[0], parts[1], parts[2]));
    // Must be reset, or later edits and panel picks would be ignored.
    showingPreview_ = false;
}

void KeyboardPages::ShowColourPanelSet(bool show)
{
    const std::array<std::pair<QWidget*, const char*>, 5> parts = {{
        {colourPanelSet_.panel, "Color Select Panel"},
        {colourPanelSet_.hueBar, "Color Select Panel1"},
        {colourPanelSet_.red, "Color Preview Edit R"},
        {colourPanelSet_.green, "Color Preview Edit G"},
        {colourPanelSet_.blue, "Color Preview Edit B"},
    }};
    // Hiding hides all five widgets; showing places only those not yet visible, so widgets already
    // on screen keep their place.
    const ControlPlacer placer(host_.MainFontFace());
    for (const auto& [widget, name] : parts) {
        if (!show)
            widget->hide();
        else if (!widget->isVisible())
            placer.PlaceControl(Skin(kBacklight), QLatin1String(name), widget, false);
    }
}

void KeyboardPages::OnBacklightControl(const TSkinButton& control)
{
    // A box of 0 or more means the click was on a colour box; the named controls are tested first.
    const int box = IndexOfName(control.name, BasicColourBoxes());
    if (control.name == u"Backlight Effect") {
        ChooseEffectFromMenu();
    } else if (control.name == u"Brightness") {
        // Brightness and speed change the model without a page refresh; a colour box refreshes the
        // page because the checked box and preview follow it.
        model_.SetBrightness(control.trackPos);
    } else if (control.name == u"Speed") {
        model_.SetEffectSpeed(control.trackPos);
    } else if (box >= 0) {
        model_.SetBasicColour(box);
        RefreshBacklightPage();
    }
}

// The effect belongs to the current key mode: with a mode byte out of range
// (as a keyboard may report it) there is none to choose.
void KeyboardPages::ChooseEffectFromMenu()
{
    if (CurrentEffect(Profile().Settings()) < 0)
        return;
    // The chosen effect is written to the model and the page is redrawn from the profile in the
    // menu's callback.
    OpenPopupWithCallback(effectMenu_, *Skin(kBacklight), QStringLiteral("Backlight Effect"), false,
                          [this](QAction*, MenuTag effect) {
                              model_.ChooseEffect(effect);
                              RefreshBacklightPage();
                          });
}

void KeyboardPages::OnPanelColour()
{
    // Reached while RefreshColourPreview is itself setting the panel, the refresh is skipped to
    // avoid running it inside itself.
    if (!showingPreview_)
        RefreshColourPreview();
}

// A number typed in an edit only shows in its display; the display's click has no action.
void KeyboardPages::OnColourEdit(QLineEdit* edit)
{
    if (showingPreview_ || !Skin(kBacklight))
        return;
    // Any edit other than red or green is taken as blue.
    const QString display = edit == colourPanelSet_.red ? QStringLiteral("Color Preview R")
        : edit == colourPanelSet_.green                 ? QStringLiteral("Color Preview G")
                                                        : QStringLiteral("Color Preview B");
    Skin(kBacklight)->SetCaption(display, edit->text());
    Skin(kBacklight)->Click(display);
}

// ------------------------------------------------------------------ assignment page

void KeyboardPages::RefreshAssignmentCaptions(int keyIndex)
{
    if (!PageShown(kAssignment))
        return;
    const auto text = [this](int n) { return Text(n); };
    // A negative index refreshes every key from 0 to kKeyListSize - 1; otherwise only that key,
    // e.g. 5 gives 5..5.
    const int first = keyIndex < 0 ? 0 : keyIndex;
    // An index at or beyond kKeyListSize makes first greater than last, so nothing is refreshed.
    const int last = keyIndex < 0 ? kKeyListSize - 1 : std::min(keyIndex, kKeyListSize - 1);
    for (int key = first; key <= last; ++key) {
        const KeyCaption caption = AssignmentKeyCaption(device_, model_, key, text);
        const QString name = ControlName(kKeyList[static_cast<std::size_t>(key)]);
        // The caption still reaches the macro button below when there is no picture.
        if (Picture()) {
            const QString hint = KeyHint(key);
            Picture()->SetChecked(name, caption.highlighted);
            Picture()->SetHint(name, hint, !hint.isEmpty(), false);
            Picture()->SetEnabled(name, caption.enabled);
            Picture()->SetLegend(name, caption.legend, kNewLegendLooks);
        }
        // Only keys with a macro slot have a macro button to caption.
        const int macroKey = model_.Keys().MacroKeyIndex(key);
        if (macroKey >= 0)
            Skin(kAssignment)
                ->SetCaption(MacroButtons()[macroKey], caption.text.isEmpty() ? Text(kTextPresetKey) : caption.text);
    }
}

QString KeyboardPages::KeyHint(int keyIndex) const
{
    const KeyWording wording{[this](int n) { return Text(n); },
                             [this](DesktopText text) { return host_.DesktopTextOf(text); }};
    return KeyAssignmentHint(device_, model_, keyIndex, wording);
}

void KeyboardPages::ClearKeyHighlights()
{
    if (!Picture())
        return;
    // Unchecks every key of kKeyList on the picture.
    for (std::string_view key : kKeyList)
        Picture()->SetChecked(ControlName(key), false);
}

void KeyboardPages::OnAssignmentControl(const TSkinButton& control)
{
    const int macroKey = IndexOfName(control.name, MacroButtons());
    // A click on a macro button opens the menu for the key that slot belongs to; any other
    // control, or a slot with no key, does nothing.
    const int key = macroKey >= 0 ? model_.Keys().KeyOfMacroKey(macroKey) : -1;
    if (key >= 0)
        OpenAssignmentMenu(key, *Skin(kAssignment), control.name);
}

void KeyboardPages::OnKeyboardPictureClick(const TSkinButton* control)
{
    // A click outside any named key, or on a name not in kKeyList, is ignored.
    const int key = control ? KeyListIndex(control->name.toStdString()) : -1;
    if (key < 0)
        return;
    if (PageShown(kBacklight)) {
        // On the backlight page keys react only under user lighting.
        if (!Profile().Settings().UserLighting())
            return;
        // Control-click toggles just this key's highlight and sends nothing, so several keys can
        // be gathered.
        if (host_.HeldKeys().IsKeyDown(kVkControl)) {
            Picture()->SetChecked(control->name, !Picture()->IsChecked(control->name));
            return;
        }
        // A plain click clears all highlights before the user lighting change is sent.
        ClearKeyHighlights();
        model_.SendUserLightingChange();
    } else if (PageShown(kAssignment) && model_.Keys().RemapIndex(key) >= 0) {
        OpenAssignmentMenu(key, *Picture(), control->name);
    }
}

void KeyboardPages::OpenAssignmentMenu(int keyIndex, TSkin& skin, const QString& anchor)
{
    // The key is selected and the menus set for the device before the popup opens.
    model_.SelectKey(keyIndex);
    assignmentMenus_.ApplyDevice(device_, [this](int n) { return Text(n); });
    // The device decides whether the usage menu or the assignment menu is offered.
    QMenu* menu = device_.UseUserKeyMenu() ? assignmentMenus_.UsageMenu() : assignmentMenus_.KeyAssignmentMenu();
    OpenPopupWithCallback(menu, skin, anchor, false,
                          [this, keyIndex](QAction*, MenuTag tag) { OnAssignmentChosen(tag, keyIndex); });
}

void KeyboardPages::OnAssignmentChosen(MenuTag tag, int keyIndex)
{
    // A usage tag sets the key's usage code; an item tag goes to the assignment windows; any other
    // tag changes nothing but the captions are still refreshed.
    if (AssignmentMenus::IsUsageTag(tag)) {
        model_.ChooseKeyUsage(keyIndex, AssignmentMenus::UsageCode(tag));
    } else if (const AssignmentMenuItem* item = AssignmentMenus::ItemOfTag(tag)) {
        const int macroKey = model_.Keys().MacroKeyIndex(keyIndex);
        const AssignmentWindows windows{host_.Editor(), host_.TextEditor(), [this](int n) { return Text(n); }};
        // The action is recorded only for a key with a macro slot and when the choice was handled.
        if (macroKey >= 0 && HandleAssignmentChoice(device_, *item, macroKey, windows)) {
            model_.KeyActionChosen(keyIndex);
            // Unplugged while its dialog was open: only the files can keep the result.
            if (!device_.IsReady(false))
                device_.KeepForNextConnection();
        }
    }
    // Only the key that was assigned has its captions redrawn.
    RefreshAssignmentCaptions(keyIndex);
}

} // namespace j460
