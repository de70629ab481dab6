/*
 * Holds the setters that configure controls by name and the layout and value arithmetic they share
 * with the mouse code. Most setters look the control up with Find, return silently when the name
 * is unknown, change fields and then repaint through Draw, Redraw or Refresh. FitToCaption and
 * CheckCaptionClipped size the hit area and detect clipped text; UpdateCaption, ApplyLabel and
 * RedrawButton rely on them. The kind setups (spin, track bar, percent bar, picture, colour) set
 * the part rectangles and ranges that hit testing and dispatch later read. ApplyTrackPos,
 * PlaceThumb and TrackPosAtPoint convert between track values and pixels, both for drags and for
 * programmatic changes.
 */
#include "skin/Skin.h"

#include "skin/ActionDepth.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinImage.h"
#include "support/SystemHelpers.h"

#include <QFontMetrics>

#include <utility>

namespace j460 {
namespace {

// The gap beside aligned text, used both when fitting the hit area and when checking for clipping,
// so the two stay consistent.
constexpr int kIndent = 4;
// Width of the arrow column taken from the right of a spin control whose text rect was not
// customised.
constexpr int kSpinArrowWidth = 16;

int MeasureFlags(const TSkinButton& button)
{
    return button.multiLine ? Qt::TextWordWrap : Qt::TextSingleLine;
}

} // namespace

// ---------------------------------------------------------------- captions

void TSkin::FitToCaption(TSkinButton& button, const QString& text)
{
    // Shrinks the hit area to the caption. With empty text, a centred caption or one whose text
    // rect equals the home rect gets a zero-size rect. Otherwise only the part of the home rect
    // outside the text rect remains: on the left side for left alignment, on the right for right
    // alignment.
    const SkinRect& home = button.homeRect;
    const SkinRect& textRect = button.textRect;
    if (text.isEmpty()) {
        if (button.alignment == 0 || textRect == home)
            button.main.rect = {home.left, home.top, home.left, home.top};
        else if (button.alignment < 0)
            button.main.rect = {home.left, home.top, textRect.left, home.bottom};
        else
            button.main.rect = {textRect.right, home.top, home.right, home.bottom};
        return;
    }
    const QFontMetrics metrics(LookFont(button.looks[static_cast<std::size_t>(CaptionLook(button, button.main))]));
    const QRect area = textRect.ToQRect();
    QSize box = metrics.boundingRect(area, MeasureFlags(button), text).size();
    // A single line never measures wider than the text area.
    if (!button.multiLine)
        box.setWidth(std::min(box.width(), area.width()));
    SkinRect fit;
    // The box is centred vertically. Text rect top 10, height 30 and box height 14 give 18..32.
    fit.top = textRect.top + (textRect.Height() - box.height()) / 2;
    fit.bottom = fit.top + box.height();
    if (button.alignment == 0) {
        fit.left = textRect.left + (textRect.Width() - box.width()) / 2;
        fit.right = fit.left + box.width();
    } else if (button.alignment < 0) {
        fit.left = home.left;
        fit.right = textRect.left + kIndent + box.width();
    } else {
        fit.left = textRect.right - kIndent - box.width();
        fit.right = home.right;
    }
    // The result never extends past the home rect.
    button.main.rect = fit.Intersected(home);
}

void TSkin::CheckCaptionClipped(TSkinButton& button, const QString& text)
{
    // Reset first, so an early return also clears a stale flag.
    button.captionClipped = false;
    if (!button.hintWhenClipped || text.isEmpty())
        return;
    const QFontMetrics metrics(LookFont(button.looks[static_cast<std::size_t>(CaptionLook(button, button.main))]));
    QRect area = button.textRect.ToQRect();
    // Aligned text loses the indent, matching FitToCaption.
    if (button.alignment != 0)
        area.setWidth(area.width() - kIndent);
    const QRect needed = metrics.boundingRect(area, MeasureFlags(button), text);
    button.captionClipped = needed.width() > area.width() || (button.multiLine && needed.height() > area.height());
}

bool TSkin::UpdateCaption(TSkinButton& button, const QString& text)
{
    // The hit area is recomputed even for unchanged text, so layout changes from ApplyLabel take
    // effect; the return value reports only a text change.
    if (button.autoFit)
        FitToCaption(button, text);
    else
        button.main.rect = button.homeRect;
    CheckCaptionClipped(button, text);
    if (text == button.caption)
        return false;
    button.caption = text;
    Redraw(button);
    return true;
}

bool TSkin::SetCaption(const QString& name, const QString& text)
{
    TSkinButton* button = Find(name);
    return button && UpdateCaption(*button, text);
}

bool TSkin::ApplyLabel(TSkinButton& button, const QString& text, int alignment, const SkinLooks& looks, bool disabled,
                       bool multiLine, bool autoFit, const SkinRect& textRect)
{
    bool changed = false;
    // Records whether any field really changed, so an unchanged label costs no redraw.
    const auto assign = [&changed](auto& field, const auto& value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    // An empty text rect keeps the current one, and kNoColour keeps each look's colour.
    if (!textRect.IsEmpty())
        assign(button.textRect, textRect);
    assign(button.multiLine, multiLine);
    assign(button.alignment, alignment);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        assign(button.looks[i].size, looks[i].size);
        assign(button.looks[i].style, looks[i].style);
        if (looks[i].colour != kNoColour)
            assign(button.looks[i].colour, looks[i].colour);
    }
    assign(button.enabled, !disabled);
    assign(button.autoFit, autoFit);
    // Runs after the fields are assigned, so fitting and clipping use the new alignment and looks.
    const bool captionChanged = UpdateCaption(button, text);
    // Redraws once: UpdateCaption already redrew when the text changed.
    if (changed && !captionChanged)
        Redraw(button);
    return changed || captionChanged;
}

bool TSkin::SetLabel(const QString& name, const QString& text, int alignment, const SkinLooks& looks, bool disabled,
                     bool multiLine, bool autoFit, const SkinRect& textRect)
{
    TSkinButton* button = Find(name);
    return button && ApplyLabel(*button, text, alignment, looks, disabled, multiLine, autoFit, textRect);
}

bool TSkin::SetLabel(const TSkinButton* control, const QString& text, int alignment, const SkinLooks& looks,
                     bool disabled, bool multiLine, bool autoFit, const SkinRect& textRect)
{
    TSkinButton* button = Mutable(control);
    return button && ApplyLabel(*button, text, alignment, looks, disabled, multiLine, autoFit, textRect);
}

void TSkin::SetTextColor(const QString& name, ColorRef colour, bool redraw)
{
    TSkinButton* button = Find(name);
    if (!button)
        return;
    for (SkinLook& look : button->looks)
        look.colour = colour;
    if (redraw)
        Redraw(*button);
}

void TSkin::SetHint(const QString& name, const QString& hint, bool show, bool fromCaption)
{
    TSkinButton* button = Find(name);
    if (!button)
        return;
    if (button->hint != hint)
        button->hint = hint;
    button->showHint = show;
    // The caption is used as hint only when no hint text is set.
    button->hintFromCaption = fromCaption && button->hint.isEmpty();
}

void TSkin::SetLegend(const QString& name, const QString& text, const SkinLooks& looks)
{
    TSkinButton* button = Find(name);
    if (!button)
        return;
    // The label is centred, single-line and not auto-fitted, and the enabled state is kept. A
    // redraw is still needed when only the covering flag changed.
    const bool covers = !text.isEmpty();
    const bool coverChanged = std::exchange(button->coversLegend, covers) != covers;
    if (!ApplyLabel(*button, text, 0, looks, !button->enabled, false, false, {}) && coverChanged)
        Redraw(*button);
}

void TSkin::SetDisabledWithHint(const QStringList& names, const QString& hint)
{
    for (const QString& name : names) {
        TSkinButton* button = Find(name);
        if (!button)
            continue;
        // hintWhenDisabled lets the disabled control still become hot, so its hint can show.
        button->hintWhenDisabled = true;
        SetHint(name, hint, true, false);
        SetEnabled(name, false);
    }
}

// ---------------------------------------------------------------- state flags

void TSkin::SetEnabled(const QString& name, bool enabled)
{
    TSkinButton* button = Find(name);
    if (!button || button->enabled == enabled)
        return;
    button->enabled = enabled;
    Redraw(*button);
}

void TSkin::SetEnabled(const QStringList& names, bool enabled)
{
    for (const QString& name : names)
        SetEnabled(name, enabled);
}

bool TSkin::IsEnabled(const QString& name) const
{
    const TSkinButton* button = FindButton(name);
    return button && IsUsable(*button);
}

void TSkin::SetVisible(const QString& name, bool visible)
{
    TSkinButton* button = Find(name);
    if (!button || button->visible == visible)
        return;
    button->visible = visible;
    // Skipped when drawHidden is already set; the flag is restored so that only this one draw uses
    // it.
    if (!visible && !button->drawHidden) {
        // Drawn once more so the hide look replaces the control.
        button->drawHidden = true;
        Draw(*button);
        button->drawHidden = false;
    }
    Redraw(*button);
}

void TSkin::SetVisible(const QStringList& names, bool visible)
{
    for (const QString& name : names)
        SetVisible(name, visible);
}

void TSkin::SetDrawHidden(const QString& name, bool drawHidden)
{
    if (TSkinButton* button = Find(name))
        button->drawHidden = drawHidden;
}

void TSkin::MakeCheckButton(const QString& name, int group, bool noHoverLook)
{
    TSkinButton* button = Find(name);
    if (!button)
        return;
    button->kind = SkinKind::CheckButton;
    button->radioGroup = group;
    button->noHoverLook = noHoverLook;
}

void TSkin::MakeCheckButton(const QStringList& names, int group, bool noHoverLook)
{
    for (const QString& name : names)
        MakeCheckButton(name, group, noHoverLook);
}

void TSkin::SetCheckedState(TSkinButton& button, bool checked)
{
    // Draws only on a real change, but other checked members of the same group are always cleared,
    // leaving at most one checked. The refresh comes once at the end.
    if (button.checked != checked) {
        button.checked = checked;
        Draw(button);
    }
    if (button.radioGroup >= 0) {
        for (const auto& other : buttons_) {
            if (other.get() != &button && other->radioGroup == button.radioGroup && other->checked) {
                other->checked = false;
                Draw(*other);
            }
        }
    }
    Refresh(false);
}

void TSkin::SetChecked(const QString& name, bool checked)
{
    if (TSkinButton* button = Find(name))
        SetCheckedState(*button, checked);
}

void TSkin::SetChecked(const QStringList& names, bool checked)
{
    for (const QString& name : names)
        SetChecked(name, checked);
}

bool TSkin::IsChecked(const QString& name) const
{
    const TSkinButton* button = FindButton(name);
    return button && button->checked;
}

bool TSkin::IsActive(const QString& name) const
{
    const TSkinButton* button = FindButton(name);
    return button && IsUsable(*button) && button->visible && button->main.AnyFlag();
}

// ---------------------------------------------------------------- colours

void TSkin::MakeColorBox(const QString& name, bool whiteReplace)
{
    if (TSkinButton* button = Find(name)) {
        button->kind = SkinKind::ColorBox;
        button->whiteReplace = whiteReplace;
    }
}

void TSkin::SetRainbow(const QString& name, bool rainbow)
{
    TSkinButton* button = Find(name);
    if (!button || button->rainbow == rainbow)
        return;
    button->rainbow = rainbow;
    Redraw(*button);
}

void TSkin::MakeColorOverlay(const QString& name, int strength)
{
    if (TSkinButton* button = Find(name)) {
        button->kind = SkinKind::ColorOverlay;
        button->overlayStrength = strength;
    }
}

void TSkin::SetColor(const QString& name, std::uint32_t colour, int strength, bool refresh)
{
    SetColor(Find(name), colour, strength, refresh);
}

void TSkin::SetColor(const TSkinButton* control, std::uint32_t colour, int strength, bool refresh)
{
    TSkinButton* button = Mutable(control);
    if (!button)
        return;
    // Skips work only when the colour and strength match, the control is already an overlay and no
    // rainbow is set; every other call clears the rainbow and draws.
    const bool same = button->fillColour == colour && button->overlayStrength == strength
        && button->kind == SkinKind::ColorOverlay && !button->rainbow;
    if (same)
        return;
    button->fillColour = colour;
    button->rainbow = false;
    button->overlayStrength = strength;
    Draw(*button);
    if (refresh)
        Refresh(false);
}

// ---------------------------------------------------------------- spins

void TSkin::SetSpin(const QString& name, int minimum, int maximum, int value, bool showNumber, const QString& text)
{
    TSkinButton* button = Find(name);
    if (!button)
        return;
    button->kind = SkinKind::Spin;
    button->spinMin = minimum;
    button->spinMax = maximum;
    button->spinShowNumber = showNumber;
    button->alignment = 0;
    const SkinRect control = button->main.rect;
    SkinRect valueArea = control;
    // A text rect as wide as the home rect loses the arrow column and becomes the value area. A
    // customised text rect instead decides where the arrows begin.
    if (button->textRect.Width() == button->homeRect.Width()) {
        valueArea.right -= kSpinArrowWidth;
        button->textRect = valueArea;
    } else {
        valueArea.right = button->textRect.right;
    }
    // Splits the arrow column. Top 0 and bottom 21 give mid 11, so up spans 0..11 and down spans
    // 11..21.
    const int mid = control.bottom - control.Height() / 2;
    button->spinValuePart.rect = valueArea;
    button->spinUp.rect = {valueArea.right, control.top, control.right, mid};
    button->spinDown.rect = {valueArea.right, mid, control.right, control.bottom};
    ApplySpinValue(*button, value, text);
}

void TSkin::ApplySpinValue(TSkinButton& button, int value, const QString& text)
{
    // The max keeps std::clamp's bounds ordered when maximum < minimum: min 5 and max 3 clamp
    // every value to 5.
    button.spinValue = std::clamp(value, button.spinMin, std::max(button.spinMin, button.spinMax));
    button.caption = button.spinShowNumber ? QString::number(button.spinValue) : text;
    Redraw(button);
}

void TSkin::SetSpinValue(const QString& name, int value, const QString& text)
{
    if (TSkinButton* button = Find(name))
        ApplySpinValue(*button, value, text);
}

// ---------------------------------------------------------------- track bars

void TSkin::SetTrackBar(const QString& name, int minimum, int maximum, int position, bool reversed, bool useThumb,
                        bool side)
{
    TSkinButton* button = Find(name);
    if (!button)
        return;
    button->kind = SkinKind::TrackBar;
    button->trackMin = minimum;
    button->trackMax = maximum;
    button->trackReversed = reversed;
    button->track.rect = button->main.rect;
    const SkinRect& track = button->track.rect;
    // The orientation follows the track's shape, and side adds one to the thumb image index.
    button->trackVertical = track.Width() < track.Height();
    button->thumbIndex = (button->trackVertical ? kThumbLeft : kThumbUp) + (side ? 1 : 0);
    const QImage& thumb = Thumb(button->thumbIndex, false);
    // The thumb image is used only if it is loaded and fits inside the track; otherwise the thumb
    // rect is the whole track and thumbPoint marks the position.
    button->useThumb = useThumb && !thumb.isNull() && thumb.width() <= track.Width()
        && thumb.height() <= track.Height();
    if (!button->useThumb)
        button->thumb.rect = track;
    else if (button->trackVertical)
        button->thumb.rect = {track.left, 0, track.left + thumb.width(), thumb.height()};
    else
        button->thumb.rect = {0, track.top, thumb.width(), track.top + thumb.height()};
    ApplyTrackPos(*button, position);
}

void TSkin::ApplyTrackPos(TSkinButton& button, int position)
{
    button.trackPos = std::clamp(position, button.trackMin, std::max(button.trackMin, button.trackMax));
    // A held thumb is not moved, so it keeps following the pointer until release.
    if (!button.thumb.captured)
        PlaceThumb(button);
}

void TSkin::PlaceThumb(TSkinButton& button)
{
    SkinRect& thumb = button.thumb.rect;
    const SkinRect& track = button.track.rect;
    // An empty range or empty thumb leaves the thumb where it is.
    if (button.trackMin >= button.trackMax || thumb.IsEmpty())
        return;
    // Reversed bars mirror the value within the range; a vertical bar puts the minimum at the
    // bottom.
    const int value = button.trackReversed ? button.trackMax + button.trackMin - button.trackPos : button.trackPos;
    const int range = button.trackMax - button.trackMin;
    if (button.trackVertical) {
        const int travel = track.Height() - (button.useThumb ? thumb.Height() : 0);
        const int r = DivRoundHalfUp(static_cast<long long>(value - button.trackMin) * travel, range);
        const int height = thumb.Height();
        thumb.top = track.bottom - height - r;
        thumb.bottom = thumb.top + height;
        button.thumbPoint.setY(thumb.top);
    } else {
        const int travel = track.Width() - (button.useThumb ? thumb.Width() : 0);
        // A horizontal track 0..100, thumb width 20, range 0..10 and position 5 give travel 80 and
        // offset 400/10 = 40, so the thumb spans 40..60. The long long avoids int overflow on
        // large ranges.
        const int r = DivRoundHalfUp(static_cast<long long>(value - button.trackMin) * travel, range);
        const int width = thumb.Width();
        thumb.left = track.left + r;
        thumb.right = thumb.left + width;
        button.thumbPoint.setX(thumb.left);
    }
}

int TSkin::TrackPosAtPoint(const TSkinButton& button, QPoint point) const
{
    const SkinRect& track = button.track.rect;
    const int range = button.trackMax - button.trackMin;
    const SkinRect& thumb = button.thumb.rect;
    // Half a thumb is removed from each end, so the thumb's centre maps to the value.
    const int half = button.useThumb ? (button.trackVertical ? thumb.Height() : thumb.Width()) / 2 : 0;
    const int low = (button.trackVertical ? track.top : track.left) + half;
    const int high = (button.trackVertical ? track.bottom : track.right) - half;
    const int coordinate = std::clamp(button.trackVertical ? point.y() : point.x(), low, std::max(low, high));
    const int offset = button.trackVertical ? high - coordinate : coordinate - low;
    const int span = std::max(high - low, 1);
    // Track 0..100 with thumb width 20 gives low 10 and high 90; point 50 yields offset 40, and
    // 40·10/80 = 5. A span of at least 1 prevents division by zero.
    const int p = DivRoundHalfUp(static_cast<long long>(offset) * range, span);
    return button.trackReversed ? button.trackMax - p : button.trackMin + p;
}

SkinRect TSkin::TrackFillRect(const TSkinButton& button) const
{
    SkinRect fill = button.track.rect;
    const SkinRect& thumb = button.thumb.rect;
    // The fill runs from the track's start edge to the thumb's centre, or to thumbPoint when no
    // thumb image is used.
    if (button.trackVertical)
        fill.bottom = button.useThumb ? thumb.top + thumb.Height() / 2 : button.thumbPoint.y();
    else
        fill.right = button.useThumb ? thumb.left + thumb.Width() / 2 : button.thumbPoint.x();
    return fill;
}

void TSkin::SetTrackPos(const QString& name, int position)
{
    if (TSkinButton* button = Find(name)) {
        ApplyTrackPos(*button, position);
        Redraw(*button);
    }
}

// ---------------------------------------------------------------- percent bars

QString TSkin::PercentText(const TSkinButton& button) const
{
    if (!button.percentShowText)
        return {};
    // A negative value shows "?" and a disabled text shows nothing.
    if (button.percentValue < 0)
        return QStringLiteral("?");
    const int span = std::max(button.percentMax - button.percentMin, 1);
    const int value = std::clamp(button.percentValue, button.percentMin,
                                 std::max(button.percentMin, button.percentMax));
    // Integer percent, truncated. Min 0, max 200 and value 50 give 25%.
    const int percent = std::clamp((value - button.percentMin) * 100 / span, 0, 100);
    return QString::number(percent) + u'%';
}

void TSkin::ApplyPercentRange(TSkinButton& button, int minimum, int maximum, int value)
{
    button.percentMin = minimum;
    button.percentMax = maximum;
    button.percentValue = value;
    button.caption = PercentText(button);
    Redraw(button);
}

void TSkin::SetPercentBar(const QString& name, int minimum, int maximum, int value, int threshold, bool showText,
                          bool reversed)
{
    TSkinButton* button = Find(name);
    if (!button)
        return;
    button->kind = SkinKind::PercentBar;
    button->percentThreshold = threshold;
    button->percentShowText = showText;
    button->percentReversed = reversed;
    ApplyPercentRange(*button, minimum, maximum, value);
}

void TSkin::SetPercentRange(const QString& name, int minimum, int maximum, int value)
{
    if (TSkinButton* button = Find(name))
        ApplyPercentRange(*button, minimum, maximum, value);
}

void TSkin::SetPercentValue(const QString& name, int value)
{
    TSkinButton* button = Find(name);
    // An unchanged value causes no redraw.
    if (!button || button->percentValue == value)
        return;
    button->percentValue = value;
    button->caption = PercentText(*button);
    Redraw(*button);
}

// ---------------------------------------------------------------- pictures and partners

void TSkin::MakePicture(const QString& name, const QString& placeholder)
{
    TSkinButton* button = Find(name);
    if (!button)
        return;
    // The placeholder's home rect becomes the source window into pictures, and the placeholder is
    // hidden. Picture controls are disabled, so they never take clicks.
    button->pictureSource = {};
    if (const TSkinButton* source = FindButton(placeholder)) {
        button->pictureSource = source->homeRect;
        SetVisible(placeholder, false);
    }
    button->kind = SkinKind::Picture;
    button->enabled = false;
}

void TSkin::ShowPicture(const QString& name, const QString& folder, const QString& file)
{
    TSkinButton* button = Find(name);
    // Works only for picture controls and only once the normal bitmap exists. The same path as
    // last time does nothing.
    if (!button || button->kind != SkinKind::Picture || normal_.IsNull())
        return;
    const QString path = folder + file;
    if (path == button->picturePath)
        return;
    UnpackWorking();
    button->picturePath = path;
    SkinRect target = button->main.rect;
    const QImage picture = LoadSkinBitmap(path);
    // A picture that fails to load restores the skin's normal background in the target area.
    if (picture.isNull()) {
        CopyArea(working_, normal_, target);
    } else {
        SkinRect source = button->pictureSource;
        // An empty source, or one whose origin lies beyond the target's size, falls back to the
        // picture's top-left corner.
        if (source.IsEmpty() || source.left >= target.Width() || source.top >= target.Height())
            source = {0, 0, target.Width(), target.Height()};
        int width = target.Width();
        int height = target.Height();
        // The first limit that applies wins: a narrower picture, then a narrower source. Otherwise
        // the source slides left to fit. Target 100, picture 300 and source 250..400 give left
        // 200.
        if (picture.width() < width)
            width = picture.width();
        else if (source.Width() < width)
            width = source.Width();
        else if (source.left + width > picture.width())
            source.left = picture.width() - width;
        if (picture.height() < height)
            height = picture.height();
        else if (source.Height() < height)
            height = source.Height();
        else if (source.top + height > picture.height())
            source.top = picture.height() - height;
        CopyBlock(working_, {target.left, target.top}, picture,
                  {source.left, source.top, source.left + width, source.top + height});
    }
    MarkDirty(target);
    Refresh(true);
}

void TSkin::LinkButtons(const QString& name, const QString& partnerName, bool partnerVisible, bool extendHit)
{
    TSkinButton* button = Find(name);
    TSkinButton* partner = Find(partnerName);
    if (!button || !partner)
        return;
    // HitTest reads this extra area, and the partner's visibility changes without a redraw.
    button->extraArea = partner->homeRect;
    button->partnerName = partnerName;
    button->partner = partner;
    button->extendHit = extendHit;
    partner->visible = partnerVisible;
}

void TSkin::ReplaceImages(const QString& name, const QString& folder, const QString& normal, const QString& over,
                          const QString& down, const QString& disabled, bool keepPosition)
{
    static constexpr SkinPicture TSkin::*kLookBitmaps[kLookCount] = {&TSkin::normal_, &TSkin::over_, &TSkin::down_,
                                                                     &TSkin::disable_};
    TSkinButton* button = Find(name);
    if (!button)
        return;
    // A missing disabled image falls back to the normal one.
    const std::array<QString, kLookCount> files{normal, over, down, disabled.isEmpty() ? normal : disabled};
    const SkinRect& at = button->main.rect;
    bool copied = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString path = folder + files[i];
        // Empty names and unchanged paths are skipped. The path is recorded before loading, so a
        // failed load is not retried with the same path.
        if (files[i].isEmpty() || path == button->imageFiles[i])
            continue;
        button->imageFiles[i] = path;
        SkinPicture& target = this->*kLookBitmaps[i];
        // A look whose bitmap is not loaded is skipped without reading the file.
        const QImage image = target.IsNull() ? QImage() : LoadSkinBitmap(path);
        if (image.isNull())
            continue;
        // keepPosition takes the control's own rect from the new image; otherwise the image's
        // top-left area of the same size is used.
        const SkinRect from = keepPosition ? at : SkinRect{0, 0, at.Width(), at.Height()};
        target.Paste({at.left, at.top}, image, from);
        copied = true;
    }
    if (copied && button->visible)
        Redraw(*button);
}

// ---------------------------------------------------------------- whole skin

void TSkin::Click(const QString& name)
{
    // Runs the handler directly, without changing flags or drawing.
    TSkinButton* button = Find(name);
    if (!button || !onClick_)
        return;
    ScopedDepth depth(ClickActionDepth());
    onClick_(*this, button);
}

void TSkin::RedrawButton(const QString& name, bool relayout)
{
    UnpackWorking();
    // With relayout, auto-fitted captions are measured again, for example after a font change.
    const auto redraw = [this, relayout](TSkinButton& button) {
        if (relayout && button.autoFit) {
            FitToCaption(button, button.caption);
            CheckCaptionClipped(button, button.caption);
        }
        Draw(button);
    };
    // An empty name redraws every control.
    if (name.isEmpty()) {
        for (const auto& button : buttons_)
            redraw(*button);
    } else if (TSkinButton* button = Find(name)) {
        redraw(*button);
    }
    Refresh(true);
}

void TSkin::SetFont(const QString& face, Charset charset, bool redraw)
{
    bool changed = false;
    // An empty face keeps the current one; a change with redraw on triggers a full relayout, since
    // text sizes change.
    if (!face.isEmpty() && face != fontFace_) {
        fontFace_ = face;
        changed = true;
    }
    if (charset != charset_) {
        charset_ = charset;
        changed = true;
    }
    if (changed && redraw)
        RedrawButton({}, true);
}

void TSkin::BringToFront()
{
    if (image_)
        image_->raise();
}

} // namespace j460
