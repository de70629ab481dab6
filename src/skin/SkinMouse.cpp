/*
 * Turns pointer reports into control state, window dragging, rubber-band selection and click
 * dispatch. MouseReport is the entry point. It sends a report either to HandleDragging or to the
 * control update path, which runs UpdateControl, then UpdatePart, then HitTest or DragThumb and
 * sets hot, pressed, captured and event flags on each part. It then repaints, and Dispatch routes
 * each control whose main event is set, by its kind, to a handler that ends in CallHandler and the
 * onClick_ callback. The shared state is captured_, dragging_, pressSwallow_, lastReport_ and
 * alive_. A handler may destroy the skin, so alive_ is checked after every callback. The leave
 * timer polls CheckMouseLeave, which ends hover with a synthetic report of an inactive pointer
 * with the button up.
 */
#include "skin/Skin.h"

#include "skin/ActionDepth.h"
#include "skin/BalloonHint.h"
#include "skin/PrivateMessageEvent.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinImage.h"
#include "support/Messages.h"
#include "support/SystemHelpers.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWidget>

namespace j460 {

// ---------------------------------------------------------------- hit tests and parts

SkinPart& TSkin::PartOf(TSkinButton& button, SkinPartId id)
{
    // In the order of SkinPartId; "none" stands for the control itself.
    static constexpr SkinPart TSkinButton::*kParts[] = {
        &TSkinButton::main,     &TSkinButton::main,  &TSkinButton::spinValuePart, &TSkinButton::spinUp,
        &TSkinButton::spinDown, &TSkinButton::thumb, &TSkinButton::track,
    };
    // The id's integer value indexes the table, so entries 0 and 1 both yield main, and any new
    // SkinPartId needs an entry here in the same position.
    return button.*kParts[static_cast<std::size_t>(id)];
}

bool TSkin::HitTest(const TSkinButton& button, const SkinRect& rect, QPoint point) const
{
    // A zero-width or zero-height rectangle never hits, even when an extra area is set.
    if (rect.left == rect.right || rect.top == rect.bottom)
        return false;
    const int x = point.x();
    const int y = point.y();
    // Slanted sides are tested in two steps: a quick rejection against the rows and the widest x
    // span, then the exact edges of the row. For example, left 10 with slantLeft -4 allows x from
    // 6.
    if (button.slantLeft != 0 || button.slantRight != 0) {
        if (y < rect.top || y >= rect.bottom)
            return false;
        if (x < std::min(rect.left, rect.left + button.slantLeft)
            || x >= std::max(rect.right, rect.right + button.slantRight))
            return false;
        // The row's edges come from the slant helpers and form a half-open range, so the right
        // edge itself is outside.
        return SlantedLeftEdge(rect, y, button.slantLeft) <= x && x < SlantedRightEdge(rect, y, button.slantRight);
    }
    if (rect.Contains(x, y))
        return true;
    // The extra area (the partner's home rect, set by LinkButtons) counts only when it is set,
    // extendHit is on and the point lies inside it.
    if (button.extraArea.IsEmpty() || !button.extendHit || !button.extraArea.Contains(x, y))
        return false;
    // With a partner linked, the point must also fall in the partner's current main rect, not just
    // in the area recorded at link time.
    return !button.partner || button.partner->main.rect.Contains(x, y);
}

// Moves the thumb with the pointer and keeps it inside the track. Example: track x 0..100, thumb
// width 20, pointer x 95 gives min(85, 80) = 80, so the thumb spans 80..100.
bool TSkin::DragThumb(TSkinButton& button, QPoint point, bool down, bool active)
{
    SkinPart& thumb = button.thumb;
    const SkinRect& track = button.track.rect;
    if (button.useThumb) {
        SkinRect& at = thumb.rect;
        const int width = at.Width();
        const int height = at.Height();
        if (button.trackVertical) {
            at.top = std::max(track.top, std::min(point.y() - height / 2, track.bottom - height));
            at.bottom = at.top + height;
        } else {
            at.left = std::max(track.left, std::min(point.x() - width / 2, track.right - width));
            at.right = at.left + width;
        }
    } else {
        // Without a thumb image only thumbPoint follows the pointer, clamped to the last pixel
        // inside the track; the max keeps the range valid for an empty track.
        button.thumbPoint = {std::clamp(point.x(), track.left, std::max(track.left, track.right - 1)),
                             std::clamp(point.y(), track.top, std::max(track.top, track.bottom - 1))};
    }
    // The event is raised only when the pointer maps to a different position, so moving within one
    // step dispatches nothing.
    if (TrackPosAtPoint(button, point) != button.trackPos)
        thumb.event = true;
    // Returning false on release or when inactive lets UpdatePart run its normal release handling.
    if (!active || !down)
        return false;
    // While the thumb is held, main stays captured and copies the thumb's event, because Dispatch
    // looks only at main.event.
    button.main.captured = true;
    button.main.event = thumb.event;
    return true;
}

// Updates one part's flags for one report and returns whether its look changed; a click is a
// release inside a part that was pressed and captured there.
bool TSkin::UpdatePart(TSkinButton& button, SkinPartId partId, QPoint point, bool down, bool active)
{
    SkinPart& part = PartOf(button, partId);
    const bool isMain = partId == SkinPartId::Main;
    const bool thumbHeld = button.kind == SkinKind::TrackBar && button.capturedPart == SkinPartId::Thumb;
    // A held thumb that is still being dragged takes the whole report.
    if (thumbHeld && partId == SkinPartId::Thumb && button.visible && IsUsable(button) && part.captured
        && DragThumb(button, point, down, active))
        return true;
    // While one sub-part holds the capture, the other sub-parts ignore reports; main is always
    // updated.
    if (!isMain && button.capturedPart != SkinPartId::None && button.capturedPart != partId)
        return false;
    // With the thumb held but this report not handled as a drag, a press keeps main captured, and
    // on release the point moves to the part's centre, so releasing anywhere completes the click
    // on that part.
    if (thumbHeld && button.visible) {
        if (active && down) {
            button.main.captured = true;
            button.main.event = true;
            return true;
        }
        point = {part.rect.left + part.rect.Width() / 2, part.rect.top + part.rect.Height() / 2};
    }

    bool changed = false;
    // Disabled controls can still become hot when their caption is clipped or they show a hint
    // while disabled, so hints work; pressing still requires IsUsable.
    const bool hit = active && button.visible && (IsUsable(button) || button.captionClipped || button.hintWhenDisabled)
        && HitTest(button, part.rect, point);
    if (hit) {
        changed = !part.hot;
        part.hot = true;
        if (part.pressed && !down && part.captured) {
            part.pressed = false;
            part.captured = false;
            part.event = true;
            changed = true;
        } else if (!part.pressed && down && IsUsable(button)) {
            part.pressed = true;
            part.captured = true;
            changed = true;
        }
    } else {
        // Leaving the part clears hot and pressed, but the capture survives while the button is
        // held and the pointer is active, so coming back and releasing still clicks.
        changed = part.pressed || part.hot;
        part.pressed = false;
        part.hot = false;
        if (!active || !down)
            part.captured = false;
    }
    // The first sub-part to capture records itself in capturedPart, and only that part clears it
    // again.
    if (!isMain) {
        if (part.captured && button.capturedPart == SkinPartId::None)
            button.capturedPart = partId;
        else if (!part.captured && button.capturedPart == partId)
            button.capturedPart = SkinPartId::None;
    }
    return changed;
}

void TSkin::UpdateControl(TSkinButton& button, QPoint point, bool down, bool active)
{
    // The first report seeds lastReport_, so track bar dispatch always has a point.
    if (!lastReport_)
        lastReport_ = point;
    bool changed = UpdatePart(button, SkinPartId::Main, point, down, active);
    if (button.kind == SkinKind::Spin) {
        for (SkinPartId id : {SkinPartId::SpinValue, SkinPartId::SpinUp, SkinPartId::SpinDown})
            changed |= UpdatePart(button, id, point, down, active);
    } else if (button.kind == SkinKind::TrackBar) {
        const bool thumbChanged = UpdatePart(button, SkinPartId::Thumb, point, down, active);
        // When the thumb's flags changed, the track gets an inactive, button-up report. This
        // clears it, so one press cannot both grab the thumb and click the groove.
        const bool released = thumbChanged;
        changed |= thumbChanged;
        changed |= UpdatePart(button, SkinPartId::Track, point, released ? false : down, released ? false : active);
    }
    button.changed = changed;
    // DispatchTrackBar reads this point after the report finishes.
    lastReport_ = point;
}

// ---------------------------------------------------------------- the report

void TSkin::MouseReport(QPoint point, bool down, bool active)
{
    // The local copy keeps the flag alive even if a handler destroys this skin; a cleared flag
    // then means no member may be touched.
    const std::shared_ptr<bool> alive = alive_;
    // After a handler has run on a release, reports that still say the button is down count as up
    // until a report with the button up clears the flag.
    if (!down)
        pressSwallow_ = false;
    if (pressSwallow_)
        down = false;
    if (dragging_) {
        HandleDragging(down, active);
        return;
    }
    // A captured control receives reports exclusively; otherwise every control is updated.
    bool changed = captured_ ? UpdateCapturedControl(point, down, active) : UpdateAllControls(point, down, active);
    // The new look is painted before any handler runs.
    Refresh(false);
    changed |= Dispatch(down, active);
    if (!*alive)
        return;
    // Any change restarts the leave timer, which keeps CheckMouseLeave polling.
    if (changed)
        RestartLeaveTimer();
}

// A press on a window in the background makes it the active one and counts
// as made on the active window, and so does everything up to its release:
// the activation itself arrives later, and without a window manager nothing
// else activates a window that is clicked.
bool TSkin::OwnerActiveFor(bool leftPress, bool down)
{
    // activatingOwner_ latches from the left press until the report with the button up. For
    // example, press, drag and release on a background window all return true, and the release
    // report clears the latch.
    if (!owner_)
        return false;
    if (owner_->isActiveWindow()) {
        activatingOwner_ = false;
        return true;
    }
    if (leftPress) {
        owner_->activateWindow();
        activatingOwner_ = true;
    }
    const bool active = activatingOwner_;
    if (!down)
        activatingOwner_ = false;
    return active;
}

void TSkin::HandleDragging(bool down, bool active)
{
    // Releasing the button or losing activity ends the drag; a rubber band is then finalised.
    if (!active || !down) {
        dragging_ = false;
        if (selectionMode_)
            FinishSelection();
        return;
    }
    if (selectionMode_) {
        UpdateSelection();
        return;
    }
    const QPoint cursor = QCursor::pos();
    if (cursor != dragOrigin_) {
        // The move uses dragOrigin_ before it is updated, so each step moves the window by the
        // delta since the previous cursor position.
        if (dragWindow_)
            MoveOwnerWindow(cursor);
        dragOrigin_ = cursor;
    }
}

// A native Wayland window cannot place itself: the compositor moves it,
// following the pointer on its own, until the button is released.
bool TSkin::LetTheCompositorMoveOwner()
{
    // Returns false on other platforms, and the caller then drags the window itself; on success
    // the compositor does the move and dragging_ stays false.
    if (!owner_ || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    QWindow* window = owner_->window()->windowHandle();
    return window && window->startSystemMove();
}

void TSkin::MoveOwnerWindow(QPoint cursor)
{
    if (!owner_)
        return;
    owner_->move(owner_->pos() + (cursor - dragOrigin_));
    // The owner learns of the move through a posted event, which is handled later rather than
    // inside this call.
    QCoreApplication::postEvent(
        owner_,
        new PrivateMessageEvent(
            PrivateMessage{MSG_WINDOW_MOVED, kMessageMarkerCode, static_cast<std::intptr_t>(kMessageMarkerValue)}));
}

// Only the captured control is updated. The cursor and the drawing change only when its flags
// changed, and the capture ends once main is no longer captured.
bool TSkin::UpdateCapturedControl(QPoint point, bool down, bool active)
{
    TSkinButton& button = *captured_;
    UpdateControl(button, point, down, active);
    const bool changed = button.changed;
    if (changed) {
        SetCursorFor(&button);
        Draw(button);
    }
    if (!button.main.captured)
        captured_ = nullptr;
    return changed;
}

// Uses two passes. The first draws controls that changed and are no longer hot, and cancels their
// hint. The second draws the controls still marked changed and handles their hints. So the control
// being left is drawn and its hint cancelled before the one entered shows a hint.
bool TSkin::UpdateAllControls(QPoint point, bool down, bool active)
{
    bool changed = false;
    for (const auto& button : buttons_) {
        UpdateControl(*button, point, down, active);
        changed |= button->changed;
        if (button->changed && !button->main.hot) {
            button->changed = false;
            Draw(*button);
            CancelHint();
        }
        // The first control whose main part becomes captured takes the capture for later reports.
        if (!captured_ && button->main.captured)
            captured_ = button.get();
    }
    for (const auto& button : buttons_) {
        if (!button->changed)
            continue;
        button->changed = false;
        Draw(*button);
        HandleHint(*button);
    }
    SetCursorFor(nullptr);
    // A press that no control captured starts a window drag when dragWindow_ is on.
    if (dragWindow_ && active && down && !captured_) {
        dragging_ = !LetTheCompositorMoveOwner();
        dragOrigin_ = QCursor::pos();
        changed = true;
    }
    return changed;
}

// ---------------------------------------------------------------- dispatch

bool TSkin::Dispatch(bool down, bool active)
{
    // The size is re-read on each pass, and the event is cleared before the call, so a handler
    // re-entering sees it cleared. A disabled control loses its event without dispatch.
    const std::shared_ptr<bool> alive = alive_;
    bool changed = false;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        TSkinButton& button = *buttons_[i];
        if (!button.main.event)
            continue;
        button.main.event = false;
        if (!IsUsable(button))
            continue;
        changed = true;
        DispatchControl(button, down, active);
        // Returns at once if a handler destroyed the skin.
        if (!*alive)
            return changed;
    }
    return changed;
}

bool TSkin::DispatchControl(TSkinButton& button, bool down, bool active)
{
    // What a click or value change does, in the order of SkinKind.
    using Dispatcher = bool (TSkin::*)(TSkinButton&, bool, bool);
    // The SkinKind value indexes this table, so its order must follow the enum; kinds mapped to
    // CallHandler only run the click handler.
    static constexpr Dispatcher kDispatchers[] = {
        &TSkin::CallHandler,  &TSkin::DispatchCheck,    &TSkin::CallHandler,     &TSkin::CallHandler,
        &TSkin::DispatchSpin, &TSkin::DispatchTrackBar, &TSkin::DispatchNothing, &TSkin::CallHandler,
    };
    return (this->*kDispatchers[static_cast<std::size_t>(button.kind)])(button, down, active);
}

bool TSkin::DispatchCheck(TSkinButton& button, bool down, bool active)
{
    // A grouped button that is already checked ignores the click and runs no handler. A grouped
    // button that is unchecked gets checked, and an ungrouped one toggles.
    const bool grouped = button.radioGroup >= 0;
    if (grouped && button.checked)
        return false;
    SetCheckedState(button, grouped || !button.checked);
    return CallHandler(button, down, active);
}

bool TSkin::DispatchNothing(TSkinButton&, bool, bool)
{
    return false;
}

bool TSkin::DispatchSpin(TSkinButton& button, bool down, bool active)
{
    // All three part events are cleared at once, so a stale flag cannot fire on a later dispatch.
    const bool valueClicked = std::exchange(button.spinValuePart.event, false);
    const bool upClicked = std::exchange(button.spinUp.event, false);
    const bool downClicked = std::exchange(button.spinDown.event, false);
    if (valueClicked)
        return CallHandler(button, down, active);
    // A step that would leave the range does nothing. With value 10 and max 10, up gives 11 > 10,
    // so nothing changes and no handler runs.
    const int step = upClicked ? 1 : (downClicked ? -1 : 0);
    const int value = button.spinValue + step;
    if (step == 0 || value > button.spinMax || value < button.spinMin)
        return false;
    button.spinValue = value;
    if (button.spinShowNumber)
        button.caption = QString::number(value);
    return CallHandler(button, down, active);
}

bool TSkin::DispatchTrackBar(TSkinButton& button, bool down, bool active)
{
    const bool dragged = std::exchange(button.thumb.event, false);
    const bool clicked = std::exchange(button.track.event, false);
    if (!dragged && !clicked)
        return false;
    const QPoint point = lastReport_.value_or(QPoint());
    // An empty or inverted range keeps the current position.
    const int position = button.trackMin < button.trackMax ? TrackPosAtPoint(button, point) : button.trackPos;
    const bool moved = position != button.trackPos;
    // The thumb shows the position unless it is still held: a click on the
    // groove moves it at once, a dragged thumb snaps to it when let go; on
    // the screen before the handler runs, which may take a while.
    ApplyTrackPos(button, position);
    Draw(button);
    Refresh(false);
    // The handler runs only when the position actually moved.
    return moved && CallHandler(button, down, active);
}

bool TSkin::CallHandler(TSkinButton& button, bool down, bool active)
{
    Q_UNUSED(active);
    Draw(button);
    if (!onClick_)
        return true;
    // A handler run on a release arms pressSwallow_ for MouseReport.
    if (!down)
        pressSwallow_ = true;
    const std::shared_ptr<bool> alive = alive_;
    // A once control is drawn disarmed while the handler runs and is re-armed afterwards unless
    // the skin is gone.
    if (button.once) {
        button.onceArmed = false;
        Draw(button);
        Refresh(false);
    }
    {
        ScopedDepth depth(ClickActionDepth());
        // A local copy is called, so reassigning onClick_ inside the handler does not affect the
        // call in progress.
        const SkinClickHandler handler = onClick_;
        handler(*this, &button);
    }
    // The handler may have destroyed the skin.
    if (!*alive)
        return true;
    if (button.once) {
        button.onceArmed = true;
        Draw(button);
        Refresh(false);
    }
    return true;
}

// ---------------------------------------------------------------- leaving, cursor, hints

void TSkin::MouseLeave()
{
    // An inactive report with the button up clears hot and pressed on controls and ends any drag
    // or selection.
    MouseReport({0, 0}, false, false);
}

void TSkin::RestartLeaveTimer()
{
    if (leaveTimer_)
        leaveTimer_->start();
}

bool TSkin::IsLeaveTimerActive() const
{
    return leaveTimer_ && leaveTimer_->isActive();
}

bool TSkin::KeyDown(int virtualKey) const
{
    return keys_ && keys_->IsKeyDown(virtualKey);
}

void TSkin::CheckMouseLeave()
{
    // With no image or owner there is nothing to track, so polling stops.
    if (!image_ || !owner_) {
        leaveTimer_->stop();
        return;
    }
    // While the left button is held the pointer is not considered gone, so drags outside keep
    // their capture.
    if (KeyDown(kVkLeftButton))
        return;
    const QPoint cursor = QCursor::pos();
    const QWidget* under = QApplication::widgetAt(cursor);
    const bool overImage = under && (under == image_ || image_->isAncestorOf(under)) && under->isEnabled();
    const bool foreground = owner_->isActiveWindow();
    const bool overOwner = under && under->window() == owner_->window();
    // Hover is kept only when the pointer is over the enabled image or one of its children, the
    // owner is active, and the widget belongs to the owner's window.
    if (overImage && foreground && overOwner)
        return;
    MouseLeave();
    leaveTimer_->stop();
}

// With a button given, the hand cursor depends on that control alone. With null, it shows when any
// usable, visible control has a flag set. The cursor is set only when the shape differs.
void TSkin::SetCursorFor(const TSkinButton* button)
{
    if (!image_)
        return;
    bool hand = false;
    if (button) {
        hand = IsUsable(*button) && button->visible && (button->main.hot || button->main.pressed);
    } else {
        hand = std::any_of(buttons_.begin(), buttons_.end(),
                           [](const auto& b) { return IsUsable(*b) && b->visible && b->main.AnyFlag(); });
    }
    const Qt::CursorShape shape = hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (image_->cursor().shape() != shape)
        image_->setCursor(shape);
}

void TSkin::CancelHint()
{
    BalloonHint* balloon = CurrentBalloonHint();
    if (balloon && balloon->IsShowing())
        balloon->Cancel();
}

void TSkin::HandleHint(const TSkinButton& button)
{
    BalloonHint* balloon = CurrentBalloonHint();
    if (!balloon)
        return;
    const SkinPart& part = button.main;
    // A hint is wanted only on hover without press, capture or pending event, and only when hints
    // are shown or the caption is clipped with hintWhenClipped on.
    const bool wanted = part.hot && !part.pressed && !part.captured && !part.event
        && (button.showHint || (button.hintWhenClipped && button.captionClipped));
    if (!wanted) {
        CancelHint();
        return;
    }
    // A hint caused only by clipping shows the caption itself.
    const bool fromCaption = !button.showHint || button.hintFromCaption;
    const QString text = fromCaption ? button.caption : button.hint;
    // A balloon that is already showing is left as it is.
    if (text.isEmpty() || balloon->IsShowing() || !owner_)
        return;
    const QPoint imagePos = image_ ? image_->pos() : QPoint();
    const SkinRect& rect = button.main.rect;
    QPoint anchor(rect.left + rect.Width() / 2 + imagePos.x(), rect.top + imagePos.y());
    const QScreen* screen = owner_->screen() ? owner_->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    // An anchor in the top eighth of the screen moves to the control's bottom edge, and the
    // balloon opens below. With height 1080 the limit is 135, so owner y 50 plus anchor y 40 = 90
    // opens it below.
    const bool below = owner_->y() + anchor.y() < screenHeight / 8;
    if (below)
        anchor.setY(rect.bottom + imagePos.y());
    balloon->Show(text, owner_->mapToGlobal(anchor), below);
}

// ---------------------------------------------------------------- rubber band

SkinRect TSkin::SelectionRect() const
{
    // Normalises the corners and clamps them to 1..size-1 of working_; the max(1, …) keeps the
    // range valid for tiny images. On a 200-wide image, x 250 becomes 199.
    const QPoint from = image_->mapFromGlobal(dragOrigin_);
    const QPoint to = image_->mapFromGlobal(QCursor::pos());
    const int maxX = working_.width() - 1;
    const int maxY = working_.height() - 1;
    return {std::clamp(std::min(from.x(), to.x()), 1, std::max(1, maxX)),
            std::clamp(std::min(from.y(), to.y()), 1, std::max(1, maxY)),
            std::clamp(std::max(from.x(), to.x()), 1, std::max(1, maxX)),
            std::clamp(std::max(from.y(), to.y()), 1, std::max(1, maxY))};
}

bool TSkin::IsCovered(const TSkinButton& button, const SkinRect& selection) const
{
    const SkinRect& r = button.main.rect;
    // A control counts as covered when its centre lies inside the selection. For rect 10..20 the
    // centre is 15, so a selection from 12 covers it.
    return r.left + r.Width() / 2 >= selection.left && r.top + r.Height() / 2 >= selection.top
        && r.right - r.Width() / 2 <= selection.right && r.bottom - r.Height() / 2 <= selection.bottom;
}

// Previews the selection without changing checked states: each is modified only to draw the
// preview and restored afterwards.
void TSkin::UpdateSelection()
{
    if (!selectionEnabled_ || !image_)
        return;
    const SkinRect selection = SelectionRect();
    const bool control = KeyDown(kVkControl);
    for (const auto& button : buttons_) {
        if (!IsUsable(*button))
            continue;
        const bool wasChecked = button->checked;
        bool covered = IsCovered(*button, selection);
        // A covered control that is already checked is shown unchecked, and with Control held it
        // is also shown as not covered, previewing the toggle.
        if (covered && wasChecked) {
            button->checked = false;
            covered = !control;
        }
        const SkinRect& r = button->main.rect;
        // A covered control gets its top-left corner as the pointer so it shows as hot; others get
        // a point meant to miss.
        const QPoint at = covered ? QPoint(r.left, r.top) : QPoint(-1, -1);
        UpdateControl(*button, at, false, true);
        if (button->changed)
            Draw(*button);
        button->checked = wasChecked;
    }
    Refresh(false);
    // The outline is drawn after the refresh so the redraw does not paint over it.
    image_->DrawOutline(selection.ToQRect(), Qt::white, 2);
}

void TSkin::FinishSelection()
{
    if (!selectionEnabled_ || !image_)
        return;
    const SkinRect selection = SelectionRect();
    const bool control = KeyDown(kVkControl);
    for (const auto& button : buttons_) {
        if (!IsUsable(*button))
            continue;
        button->main.hot = false;
        const bool covered = IsCovered(*button, selection);
        // With Control, covered controls toggle and the others keep their state; without it,
        // covered controls get checked and the others get unchecked.
        if (covered)
            button->checked = control ? !button->checked : true;
        else if (!control)
            button->checked = false;
        Draw(*button);
    }
    Refresh(true);
    if (onClick_) {
        ScopedDepth depth(ClickActionDepth());
        // The handler receives a null control, meaning the selection has finished.
        const SkinClickHandler handler = onClick_;
        handler(*this, nullptr);
    }
}

void TSkin::SetDragWindow(bool on)
{
    dragWindow_ = on;
    // Switching off also ends a drag in progress.
    if (!on)
        dragging_ = false;
}

} // namespace j460
