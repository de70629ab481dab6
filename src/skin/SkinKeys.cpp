/*
 * Gives a skin's controls keyboard focus, key handling and names for screen readers. A control can
 * take the focus only when it is visible, usable, answers the mouse and has an area. The focusable
 * controls are put in reading order and cut down into a focus chain that Tab walks through
 * MoveFocus. KeyPress sends the focused control's keys to Press, SetValue or the arrow moves, and
 * each of these goes through Mutable, so only controls this skin owns are changed. The names part
 * builds each control's accessible name from its caption, a nearby label or a table of icon names.
 */
#include "skin/Skin.h"

#include "i18n/DesktopTexts.h"
#include "skin/SkinImage.h"
#include "skin/SkinnedDialog.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstdlib>

namespace j460 {
namespace {

// Integer halves, so a rect from 0 to 5 has its centre at 2.
QPoint CentreOf(const SkinRect& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The arrow's direction on the screen; none for any other key.
QPoint ArrowDirection(int key)
{
    // The y axis grows downward, so Up is -1.
    switch (key) {
    case Qt::Key_Left: return {-1, 0};
    case Qt::Key_Right: return {1, 0};
    case Qt::Key_Up: return {0, -1};
    case Qt::Key_Down: return {0, 1};
    default: return {};
    }
}

// Space, Select and the menu key press any control; Enter only a push
// button, as in Qt's dialogs: on a check box it answers the window.
bool IsPressKey(int key, SkinKind kind)
{
    // Enter is refused for check boxes, sliders and spins, so it can reach the window's default
    // action.
    if (IsEnterKey(key))
        return kind != SkinKind::CheckButton && kind != SkinKind::TrackBar && kind != SkinKind::Spin;
    return key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Menu;
}

// A null state picture (none in the skin) never counts as differing. Otherwise each pixel of the
// rect is compared, and the loop stops at the first difference.
bool AreaDiffers(const SkinPicture& picture, const SkinPicture& normal, const SkinRect& rect)
{
    if (picture.IsNull())
        return false;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (picture.PixelAt(x, y) != normal.PixelAt(x, y))
                return true;
        }
    }
    return false;
}

// How far a slider or spin moves for a key: one step, a tenth of its range, or to an end.
std::optional<int> ValueForKey(int key, int value, int minimum, int maximum, bool reversed)
{
    // The page is at least 1, so a range of 0..5 still moves by one: 5 / 10 = 0, which is raised
    // to 1. Only single steps flip for a reversed bar; Page, Home and End do not.
    const int page = std::max(1, (maximum - minimum) / 10);
    const int sign = reversed ? -1 : 1;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Up: return value + sign;
    case Qt::Key_Left:
    case Qt::Key_Down: return value - sign;
    case Qt::Key_PageUp: return value + page;
    case Qt::Key_PageDown: return value - page;
    case Qt::Key_Home: return minimum;
    case Qt::Key_End: return maximum;
    default: return std::nullopt;
    }
}

} // namespace

// Pictures and percent bars never answer. Every other kind except the push button always does. A
// push button answers only if its looks or the over or down picture differ from normal inside its
// home rect.
bool TSkin::IsInteractive(const TSkinButton& control) const
{
    switch (control.kind) {
    case SkinKind::Picture:
    case SkinKind::PercentBar: return false;
    case SkinKind::PushButton: break;
    default: return true;
    }
    // The answer is cached by the control's address, so the pixel scan runs at most once per
    // button.
    const auto known = interactive_.find(&control);
    if (known != interactive_.end())
        return known->second;
    const auto& looks = control.looks;
    const bool answers = looks[kLookOver] != looks[kLookNormal] || looks[kLookDown] != looks[kLookNormal]
        || AreaDiffers(over_, normal_, control.homeRect) || AreaDiffers(down_, normal_, control.homeRect);
    interactive_.emplace(&control, answers);
    return answers;
}

// A control with an empty rect stays out of the chain even when it is otherwise usable.
bool TSkin::IsFocusable(const TSkinButton& button) const
{
    return button.visible && IsUsable(button) && IsInteractive(button) && !button.main.rect.IsEmpty();
}

// Rows from the top, each from the left: a control joins the row whose first
// control's middle it reaches down to.
std::vector<const TSkinButton*> TSkin::InReadingOrder(std::vector<const TSkinButton*> controls) const
{
    // Stable sorts keep skin-file order between equal tops and equal lefts.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const TSkinButton* a, const TSkinButton* b) { return a->main.rect.top < b->main.rect.top; });
    std::vector<const TSkinButton*> ordered;
    // Example: tops 10 (bottom 30, middle 20), 15 and 25 make two rows, [10, 15] and [25], since
    // 25 > 20. Because the list is sorted by top, every control after the first one below the
    // middle also lies below it.
    for (auto rowStart = controls.begin(); rowStart != controls.end();) {
        const int middle = CentreOf((*rowStart)->main.rect).y();
        const auto rowEnd = std::find_if(rowStart, controls.end(),
                                         [middle](const TSkinButton* c) { return c->main.rect.top > middle; });
        std::vector<const TSkinButton*> row(rowStart, rowEnd);
        std::stable_sort(row.begin(), row.end(), [](const TSkinButton* a, const TSkinButton* b) {
            return a->main.rect.left < b->main.rect.left;
        });
        ordered.insert(ordered.end(), row.begin(), row.end());
        rowStart = rowEnd;
    }
    return ordered;
}

// The checked control of a radio group, if any.
const TSkinButton* TSkin::CheckedOfGroup(int radioGroup) const
{
    // The group is searched in skin-file order, and a checked control that cannot take the focus
    // is passed over.
    for (const auto& other : buttons_) {
        if (other->kind == SkinKind::CheckButton && other->radioGroup == radioGroup && other->checked
            && IsFocusable(*other))
            return other.get();
    }
    return nullptr;
}

// The chain is used in order by MoveFocus and is rebuilt on every call, so it follows changes in
// visibility and checking.
std::vector<const TSkinButton*> TSkin::FocusChain() const
{
    std::vector<const TSkinButton*> focusable;
    for (const auto& button : buttons_) {
        if (IsFocusable(*button))
            focusable.push_back(button.get());
    }
    const std::vector<const TSkinButton*> ordered = InReadingOrder(std::move(focusable));
    // In a focus group, Tab sees a single stop, the focused control or else the first one, and the
    // arrows move inside the group.
    if (focusGroup_ && !ordered.empty())
        return {FocusedControl() ? FocusedControl() : ordered.front()};
    // A radio group stops at its checked control, else at its first.
    std::vector<const TSkinButton*> chain;
    std::vector<int> groupsSeen;
    for (const TSkinButton* button : ordered) {
        // Only check buttons with a group number of 0 or more are radio members; -1 marks
        // everything else.
        const int group = button->kind == SkinKind::CheckButton ? button->radioGroup : -1;
        if (group < 0) {
            chain.push_back(button);
        } else if (std::find(groupsSeen.begin(), groupsSeen.end(), group) == groupsSeen.end()) {
            groupsSeen.push_back(group);
            const TSkinButton* checked = CheckedOfGroup(group);
            chain.push_back(checked ? checked : button);
        }
    }
    return chain;
}

// A remembered control that has since become hidden or unusable reads as no focus.
const TSkinButton* TSkin::FocusedControl() const
{
    return focused_ && IsFocusable(*focused_) ? focused_ : nullptr;
}

// The control is mapped to this skin's own button, so a control from elsewhere clears the focus.
// The image is told only when the focus really changes.
void TSkin::SetFocusedControl(const TSkinButton* control)
{
    const TSkinButton* button = Mutable(control);
    if (button == focused_)
        return;
    focused_ = button;
    if (image_)
        image_->FocusMoved();
}

// Returns false when the chain is empty or the focus is already at the end it moves toward, so the
// caller can move the focus out of the control.
bool TSkin::MoveFocus(bool forward)
{
    const std::vector<const TSkinButton*> chain = FocusChain();
    if (chain.empty())
        return false;
    const auto at = std::find(chain.begin(), chain.end(), FocusedControl());
    // With no focus, or focus on a control that is not in the chain (an unchecked radio member),
    // the focus enters at the front going forward or at the back going back.
    if (at == chain.end()) {
        SetFocusedControl(forward ? chain.front() : chain.back());
        return true;
    }
    if (forward ? at + 1 == chain.end() : at == chain.begin())
        return false;
    SetFocusedControl(forward ? *(at + 1) : *(at - 1));
    return true;
}

// Returns false for controls this skin does not own and for ones that cannot act now.
bool TSkin::Press(const TSkinButton* control)
{
    TSkinButton* button = Mutable(control);
    if (!button || !button->visible || !IsUsable(*button) || !IsInteractive(*button))
        return false;
    // A slider has no press action; KeyPress treats this false as the key not being used.
    if (button->kind == SkinKind::TrackBar)
        return false;
    // As a click with the button already up, without the mouse's press to swallow.
    if (button->kind == SkinKind::CheckButton)
        return DispatchCheck(*button, true, true);
    return CallHandler(*button, true, true);
}

// The value is read from the spin or slider field, and SetValue does the clamping and the
// notifying.
bool TSkin::Step(const TSkinButton* control, int steps)
{
    if (!control)
        return false;
    const int value = control->kind == SkinKind::Spin ? control->spinValue : control->trackPos;
    return SetValue(control, value + steps);
}

// Returns true only if the value changed and the handler was called. An unchanged value calls no
// handler.
bool TSkin::SetValue(const TSkinButton* control, int value)
{
    TSkinButton* button = Mutable(control);
    if (!button || !button->visible || !IsUsable(*button))
        return false;
    if (button->kind == SkinKind::Spin) {
        // The spin range is clamped to [min, max(min, max)], so an inverted range pins to its
        // minimum. Example: 0..10 with 12 gives 10, and if it is already 10 the call returns
        // false.
        const int clamped = std::clamp(value, button->spinMin, std::max(button->spinMin, button->spinMax));
        if (clamped == button->spinValue)
            return false;
        button->spinValue = clamped;
        if (button->spinShowNumber)
            button->caption = QString::number(clamped);
        return CallHandler(*button, true, true);
    }
    // A slider needs a real range. ApplyTrackPos places the value, and the picture is redrawn
    // before the handler runs.
    if (button->kind != SkinKind::TrackBar || button->trackMin >= button->trackMax)
        return false;
    const int before = button->trackPos;
    ApplyTrackPos(*button, value);
    if (button->trackPos == before)
        return false;
    Draw(*button);
    Refresh(false);
    return CallHandler(*button, true, true);
}

// The nearest focusable control in the direction (of the radio group when one
// is given), no further aside than ahead: straight on counts twice as near as aside.
const TSkinButton* TSkin::Neighbour(const TSkinButton& from, int dx, int dy, int radioGroup) const
{
    // Example going right from (0,0): (10,3) scores 10 + 6 = 16 and beats (20,0) at 20. (5,8) is
    // skipped because it lies further aside than ahead. On a tie the earlier button in the file
    // wins.
    const QPoint origin = CentreOf(from.main.rect);
    const TSkinButton* best = nullptr;
    int bestScore = 0;
    for (const auto& button : buttons_) {
        if (button.get() == &from || !IsFocusable(*button)
            || (radioGroup >= 0 && (button->kind != SkinKind::CheckButton || button->radioGroup != radioGroup)))
            continue;
        const QPoint offset = CentreOf(button->main.rect) - origin;
        const int ahead = offset.x() * dx + offset.y() * dy;
        const int aside = std::abs(offset.x() * dy) + std::abs(offset.y() * dx);
        // A control behind or level with the origin (ahead ≤ 0) is never chosen.
        if (ahead <= 0 || aside > ahead)
            continue;
        const int score = ahead + 2 * aside;
        if (!best || score < bestScore) {
            best = button.get();
            bestScore = score;
        }
    }
    return best;
}

// Arrows walk a radio group (checking as they go, as Qt's radio buttons do)
// and a focus group; elsewhere they do nothing.
bool TSkin::MoveByArrow(const TSkinButton& from, int dx, int dy)
{
    // Radio moves apply only outside a focus group. Inside a focus group the arrows ignore radio
    // groups.
    const bool radio = !focusGroup_ && from.kind == SkinKind::CheckButton && from.radioGroup >= 0;
    if (!radio && !focusGroup_)
        return false;
    const TSkinButton* next = Neighbour(from, dx, dy, radio ? from.radioGroup : -1);
    // The key is still used at the edge of the group, so an arrow there does nothing else.
    if (!next)
        return true;
    SetFocusedControl(next);
    if (radio)
        Press(next);
    return true;
}

// Returns whether the key was used. The order matters: press keys first, then focus-group arrows,
// then slider and spin values, then radio arrows.
bool TSkin::KeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    const TSkinButton* focused = FocusedControl();
    // Shift is allowed through; a Ctrl, Alt or Meta chord is left for the window.
    if (!focused || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // A press key on a slider is left unused. On any other control it counts as used even when the
    // press did nothing.
    if (IsPressKey(key, focused->kind))
        return Press(focused) || focused->kind != SkinKind::TrackBar;
    const QPoint direction = ArrowDirection(key);
    // Inside a focus group a slider or spin gets no value keys; its arrows move the focus instead.
    if (focusGroup_)
        return !direction.isNull() && MoveByArrow(*focused, direction.x(), direction.y());
    // On a slider, Right and Up raise the value, or lower it when the bar is reversed. On a spin,
    // Up always raises it.
    if (focused->kind == SkinKind::TrackBar || focused->kind == SkinKind::Spin) {
        const bool spin = focused->kind == SkinKind::Spin;
        const int value = spin ? focused->spinValue : focused->trackPos;
        const int minimum = spin ? focused->spinMin : focused->trackMin;
        const int maximum = spin ? focused->spinMax : focused->trackMax;
        // A reversed bar shows its values from the far end.
        const std::optional<int> target = ValueForKey(key, value, minimum, maximum, !spin && focused->trackReversed);
        if (target)
            SetValue(focused, *target);
        // A value key counts as used even at the end of the range, where SetValue changes nothing.
        return target.has_value();
    }
    return !direction.isNull() && MoveByArrow(*focused, direction.x(), direction.y());
}

// ------------------------------------------------------------------ names

namespace {

constexpr int kLabelGap = 16; // a label this near a control's left edge names it

// Joins lines and runs of spaces into single spaces and trims the ends, so a wrapped caption reads
// as one name.
QString OneLine(const QString& caption)
{
    return caption.simplified();
}

// Shared by all skins and null until SetSkinLanguages is called. Until then, icon-only controls
// get no name.
const Languages*& NameLanguages()
{
    static const Languages* languages = nullptr;
    return languages;
}

// The names of controls that show only an icon: a text of the table, or one of the desktop's.
struct IconName
{
    // Matched exactly against the control's name in the skin file.
    const char* control;
    int textId; // -1: the desktop text
    DesktopText desktopText;
};

// The first matching entry wins. A desktop text is used only when the text id is -1.
constexpr IconName kIconNames[] = {
    {"Exit", -1, DesktopText::CloseWindow},
    {"Min", -1, DesktopText::MinimiseWindow},
    {"Help", -1, DesktopText::Help},
    {"Prev Device Page", -1, DesktopText::PreviousDevice},
    {"Next Device Page", -1, DesktopText::NextDevice},
    {"browser", -1, DesktopText::Browse},
    {"Borwse", -1, DesktopText::Browse},
    {"AppendToUser", -1, DesktopText::AddToUserColours},
    {"BUTTON_Delay_ON_OFF", -1, DesktopText::DelayOnOff},
    {"Device Icon Keyboard", -1, DesktopText::DeviceKeyboard},
    {"Device Icon Mouse", -1, DesktopText::DeviceMouse},
    {"Device Icon MousePad", -1, DesktopText::DeviceMousePad},
    {"Device Icon Headset", -1, DesktopText::DeviceHeadset},
    {"Device Icon Speaker", -1, DesktopText::DeviceSpeaker},
    {"Device Icon Chassis", -1, DesktopText::DeviceChassis},
    {"Device Icon Fan", -1, DesktopText::DeviceFan},
    {"Device Icon Hub", -1, DesktopText::DeviceHub},
    {"Update Tool", 253, {}},
    {"BUTTON_New", 156, {}},
    {"BUTTON_Copy", 36, {}},
    {"BUTTON_Delete", 157, {}},
    {"BUTTON_ImportMacro", 166, {}},
    {"BUTTON_ExportMacro", 167, {}},
    {"Import", 166, {}},
    {"Export", 167, {}},
    {"Macro_Item_Up", 154, {}},
    {"Macro_Item_Down", 153, {}},
    {"Insert_Delay", 144, {}},
    {"Macro_Item_Insert", 183, {}},
    {"Macro_Item_Delete", 147, {}},
    {"Macro_Item_Delete_All", 192, {}},
};

QString IconNameOf(const QString& control)
{
    const Languages* languages = NameLanguages();
    // With no languages set, the name stays empty instead of showing an English fallback.
    if (!languages)
        return {};
    for (const IconName& name : kIconNames) {
        if (control == QLatin1String(name.control))
            return name.textId >= 0 ? languages->TextById(name.textId) : DesktopTextOf(*languages, name.desktopText);
    }
    return {};
}

} // namespace

// Stores only the pointer: the languages must outlive every later naming call.
void SetSkinLanguages(const Languages* languages)
{
    NameLanguages() = languages;
}

// "<name> Caption" when it says something, else a label ending just left of
// the control on its row.
const TSkinButton* TSkin::LabelOf(const TSkinButton& control) const
{
    // The caption control must be visible and say something. Otherwise a label is searched for by
    // position.
    const TSkinButton* named = FindButton(control.name + QStringLiteral(" Caption"));
    if (named && named->visible && !named->caption.isEmpty())
        return named;
    const int middle = CentreOf(control.main.rect).y();
    for (const auto& button : buttons_) {
        const SkinRect& r = button->main.rect;
        // The first such button in file order wins, not the nearest one. Example: a control at
        // left 100 takes a label ending at 90 (a gap of 10), but not one ending at 80 (a gap of
        // 20).
        if (button.get() != &control && button->visible && !button->caption.isEmpty() && !IsInteractive(*button)
            && r.top <= middle && middle < r.bottom && r.right <= control.main.rect.left
            && control.main.rect.left - r.right <= kLabelGap)
            return button.get();
    }
    return nullptr;
}

// An empty result from namer_ falls back to the skin's own rules.
QString TSkin::AccessibleName(const TSkinButton& control) const
{
    if (namer_) {
        const QString name = namer_(control);
        if (!name.isEmpty())
            return name;
    }
    // The caption of a spin or percent bar shows its value, so it is never used as the name.
    const bool captionIsValue = control.kind == SkinKind::Spin || control.kind == SkinKind::PercentBar;
    const QString caption = captionIsValue ? QString() : OneLine(control.caption);
    const TSkinButton* label = LabelOf(control);
    if (label && caption.isEmpty())
        return OneLine(label->caption);
    // A "<name> Caption" label that does not lie to the left is not put in front of the caption.
    if (label && label->main.rect.right <= control.main.rect.left)
        return OneLine(label->caption) + QLatin1Char(' ') + caption;
    if (!caption.isEmpty())
        return caption;
    // This is the last resort and may be empty.
    return IconNameOf(control.name);
}

// Lists captioned text as well as controls, so screen readers can read labels. Pictures are left
// out.
std::vector<const TSkinButton*> TSkin::AccessibleControls() const
{
    std::vector<const TSkinButton*> listed;
    for (const auto& button : buttons_) {
        // A control of a pixel or two only holds a text for the program.
        const bool placeholder = button->main.rect.Width() <= 2 || button->main.rect.Height() <= 2;
        if (button->visible && button->kind != SkinKind::Picture && !placeholder
            && (IsInteractive(*button) || !button->caption.isEmpty()))
            listed.push_back(button.get());
    }
    return InReadingOrder(std::move(listed));
}

// Returns the first control, in reading order, whose HitTest accepts the point.
const TSkinButton* TSkin::ControlAt(QPoint point) const
{
    for (const TSkinButton* button : AccessibleControls()) {
        if (HitTest(*button, button->main.rect, point))
            return button;
    }
    return nullptr;
}

} // namespace j460
