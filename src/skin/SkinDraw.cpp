#include "skin/Skin.h"

#include "skin/Contrast.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinImage.h"
#include "support/SystemHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace j460 {
namespace {

constexpr int kIndent = 4;
constexpr int kDefaultOverlayStrength = 100;
constexpr int kWhiteLevel = 230;
constexpr int kMaskDarkLevel = 10;
constexpr int kWindowDarkLevel = 50;
// A colour box that cannot be used shows its colour at a third, as the skins
// draw their disabled colour cells.
constexpr int kUnusableColourShade = 170;
// What captions aim at: 4.5:1 measured on the anti-aliased letters.
constexpr double kCaptionContrast = 5.5;
// Changed areas remembered one by one before they are shown.
constexpr std::size_t kMaxDirtyRects = 512;
// Painting and sending one rectangle of a region to the screen costs about as
// much as this many pixels of it (measured on the animated keyboard picture).
constexpr qint64 kPixelsPerRect = 1024;

// Points to pixels at 96 per inch, the density the skins' artwork is drawn for.
int PixelSizeOfPoints(int points)
{
    return (points * 96 + 36) / 72;
}

// Red, green and blue of a picture's pixel all at most the level.
bool IsDark(const uchar* pixel, int level)
{
    return pixel[0] <= level && pixel[1] <= level && pixel[2] <= level;
}

// Pixels of skin pictures: blue, green, red.
ColorRef ReadPixel(const uchar* pixel)
{
    return MakeColorRef(pixel[2], pixel[1], pixel[0]);
}

void WritePixel(uchar* pixel, ColorRef colour)
{
    pixel[0] = static_cast<uchar>(BlueOf(colour));
    pixel[1] = static_cast<uchar>(GreenOf(colour));
    pixel[2] = static_cast<uchar>(RedOf(colour));
}

// A fill laid over old pixels at a strength (0..255): each channel becomes
// (strength * fill + (255 - strength) * old) / 256, truncated. The fill's
// share is worked out once, for the many pixels of a key. Both shares of a
// channel add up to at most 255 * 255, so each fits in 16 bits: the
// processor works on eight or more channels at once.
class PixelTint
{
public:
    PixelTint(int strength, ColorRef fill) : keep_(static_cast<std::uint16_t>(255 - strength))
    {
        const auto share = [strength](int level) { return static_cast<std::uint16_t>(strength * level); };
        for (std::size_t byte = 0; byte < kBlockBytes; byte += 3) {
            shares_[byte] = share(BlueOf(fill));
            shares_[byte + 1] = share(GreenOf(fill));
            shares_[byte + 2] = share(RedOf(fill));
        }
    }

    // Writes count pixels of a row tinted from those at from, which may be
    // the same pixels: by blocks of sixteen read ahead into a copy of their
    // own, so that the compiler need not fear the two overlapping, then the rest.
    void Apply(uchar* to, const uchar* from, int count) const
    {
        std::size_t bytes = 3 * static_cast<std::size_t>(std::max(count, 0));
        for (; bytes >= kBlockBytes; bytes -= kBlockBytes, to += kBlockBytes, from += kBlockBytes) {
            std::array<uchar, kBlockBytes> old;
            std::memcpy(old.data(), from, kBlockBytes);
            Tint(to, old.data(), kBlockBytes);
        }
        Tint(to, from, bytes);
    }

    ColorRef operator()(ColorRef old) const
    {
        std::array<uchar, 3> pixel;
        WritePixel(pixel.data(), old);
        Tint(pixel.data(), pixel.data(), pixel.size());
        return ReadPixel(pixel.data());
    }

private:
    // Bytes of a block: sixteen pixels, whose channels fall on the same place in every block.
    static constexpr std::size_t kBlockBytes = 48;

    // bytes at most a block's.
    void Tint(uchar* to, const uchar* from, std::size_t bytes) const
    {
        for (std::size_t byte = 0; byte < bytes; ++byte)
            to[byte] = static_cast<uchar>(
                static_cast<std::uint16_t>(shares_[byte] + static_cast<std::uint16_t>(keep_ * from[byte])) >> 8);
    }

    std::uint16_t keep_;
    std::array<std::uint16_t, kBlockBytes> shares_{}; // the fill's share of each byte of a block
};

// The legend's ink laid over the key's pixel by how much of the pixel it covers (0..255).
void WriteLegendPixel(uchar* pixel, const uchar* key, const uchar* ink, int coverage)
{
    for (int channel = 0; channel < 3; ++channel)
        pixel[channel] = static_cast<uchar>((coverage * ink[channel] + (255 - coverage) * key[channel] + 127) / 255);
}

// Without a colour mask the window's own dark pixels take the tint.
void TintDarkPixels(QImage& picture, const PixelTint& tint, const SkinRect& area)
{
    const ImageRows<uchar> rows = WritableRows(picture);
    for (int y = area.top; y < area.bottom; ++y) {
        uchar* pixel = rows.Row(y) + 3 * area.left;
        for (int x = area.left; x < area.right; ++x, pixel += 3) {
            if (IsDark(pixel, kWindowDarkLevel))
                tint.Apply(pixel, pixel, 1);
        }
    }
}

// A key's colour over its look, one row at a time: of the pixels [left,
// right) of the row, the colour mask's dark spans are tinted and its legend
// pixels take the legend's ink over the tinted key.
class MaskTinter
{
public:
    MaskTinter(const OverlayMask& mask, const PixelTint& tint) : mask_(mask), tint_(tint) {}

    void Row(uchar* line, int row, int left, int right)
    {
        // A legend lies on the key's plain top, which is what the row showed
        // last before it: the legend is drawn on that, tinted, as the last
        // pixel of the span before it now is.
        const uchar* keyTop = nullptr;
        mask_.ForEachSegment(row, left, right, [&](int from, int to, int legend) {
            uchar* pixel = line + 3 * from;
            if (legend == 0) {
                tint_.Apply(pixel, pixel, to - from);
                keyTop = line + 3 * (to - 1);
                if (!ink_)
                    SetInk(ClearestInk(ReadPixel(pixel))); // black or white: 4.5:1 on any key
                return;
            }
            if (keyTop) {
                WriteLegendPixel(pixel, keyTop, ink_->data(), legend);
                return;
            }
            std::array<uchar, 3> key;
            WritePixel(key.data(), tint_(ReadPixel(pixel)));
            std::array<uchar, 3> ink;
            WritePixel(ink.data(), ClearestInk(ReadPixel(key.data())));
            WriteLegendPixel(pixel, key.data(), ink_ ? ink_->data() : ink.data(), legend);
        });
    }

private:
    void SetInk(ColorRef ink)
    {
        ink_.emplace();
        WritePixel(ink_->data(), ink);
    }

    const OverlayMask& mask_;
    const PixelTint& tint_;
    // One ink for the whole legend, from the key's first tinted pixel: keys
    // near the light-dark threshold would otherwise mix both inks by row.
    std::optional<std::array<uchar, 3>> ink_;
};

// An overlay drawn with nothing between its look and its colour, over the
// rectangle it copies: both go in one pass.
bool TintsInOnePass(const TSkinButton& button)
{
    const bool captioned = !button.caption.isEmpty() && button.visible;
    return button.kind == SkinKind::ColorOverlay && !captioned && button.slantLeft == 0 && button.slantRight == 0
        && button.main.rect == button.homeRect;
}

// The colour an overlay lays over its key; none without a colour.
std::optional<PixelTint> OverlayTint(const TSkinButton& button)
{
    if (button.fillColour == kNoColour)
        return std::nullopt;
    const int strength = button.overlayStrength >= 0 && button.overlayStrength <= 255 ? button.overlayStrength
                                                                                      : kDefaultOverlayStrength;
    return PixelTint(strength, button.fillColour);
}

SkinRect Bounds(const QImage& image)
{
    return {0, 0, image.width(), image.height()};
}

QRect InnerTextRect(const TSkinButton& button, const SkinRect& textRect)
{
    SkinRect inner = textRect;
    if (button.alignment < 0)
        inner.left += kIndent;
    else if (button.alignment > 0)
        inner.right -= kIndent;
    return QRect(inner.left, inner.top, std::max(inner.Width(), 0), std::max(inner.Height(), 0));
}

int HorizontalAlignment(int alignment)
{
    if (alignment == 0)
        return Qt::AlignHCenter;
    return alignment < 0 ? Qt::AlignLeft : Qt::AlignRight;
}

// The union of many rectangles, merged in pairs: adding them one by one to a
// region would go through the whole region for each.
QRegion UnionOf(std::span<const QRect> rects)
{
    if (rects.size() <= 1)
        return rects.empty() ? QRegion() : QRegion(rects.front());
    const std::size_t half = rects.size() / 2;
    return UnionOf(rects.first(half)).united(UnionOf(rects.subspan(half)));
}

qint64 PixelCount(const QRect& rect)
{
    return qint64(rect.width()) * rect.height();
}

// What the screen is asked to show of the changed areas: each rectangle of a
// region costs about as much to paint and send as this many pixels, so many
// small areas close together go as their bounds (a whole animated keyboard
// as one rectangle), a few far apart as themselves. Areas that overlap count
// twice, which only favours the bounds where little lies between them.
QRegion ShownArea(std::span<const QRect> changed)
{
    QRect bounds;
    qint64 drawn = 0;
    for (const QRect& rect : changed) {
        bounds |= rect;
        drawn += PixelCount(rect);
    }
    const qint64 extra = PixelCount(bounds) - drawn;
    return extra <= kPixelsPerRect * qint64(changed.size() - 1) ? QRegion(bounds) : UnionOf(changed);
}

} // namespace

SkinRect DrawnArea(const TSkinButton& button)
{
    SkinRect area = button.homeRect;
    area.left += std::min(button.slantLeft, 0);
    area.right += std::max(button.slantRight, 0);
    return area;
}

QFont TSkin::LookFont(const SkinLook& look) const
{
    return SkinLookFont(fontFace_, look);
}

QFont SkinLookFont(const QString& face, const SkinLook& look)
{
    QFont font(face);
    font.setPixelSize(std::max(PixelSizeOfPoints(look.size), 1));
    font.setBold(look.style & kStyleBold);
    font.setItalic(look.style & kStyleItalic);
    font.setUnderline(look.style & kStyleUnderline);
    font.setStrikeOut(look.style & kStyleStrikeOut);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void TSkin::MarkDirty(const SkinRect& rect)
{
    const QRect area = rect.ToQRect().intersected(working_.rect());
    if (area.isEmpty() || (!dirty_.empty() && dirty_.back().contains(area)))
        return;
    if (dirty_.size() == kMaxDirtyRects) {
        // Something draws a lot without showing it: show its bounds instead.
        const QRect bounds = UnionOf(dirty_).boundingRect();
        dirty_.assign(1, bounds);
    }
    dirty_.push_back(area);
}

void TSkin::Refresh(bool force)
{
    if (image_ && (force || !dirty_.empty()))
        image_->ShowChanges(force ? QRegion(working_.rect()) : ShownArea(dirty_));
    dirty_.clear();
}

void TSkin::RefreshDrawnAreas()
{
    if (image_ && !dirty_.empty())
        image_->ShowChanges(UnionOf(dirty_));
    dirty_.clear();
}

void TSkin::Redraw(TSkinButton& button)
{
    Draw(button);
    Refresh(false);
}

const SkinPicture* TSkin::LookBitmap(const TSkinButton& button, const SkinPart& part) const
{
    if (!button.visible)
        return hide_.IsNull() ? &normal_ : &hide_;
    if (button.checked)
        return &down_;
    if (IsUsable(button)) {
        if (!part.hot)
            return &normal_;
        if (part.pressed)
            return &down_;
        const bool plain = button.kind == SkinKind::CheckButton && button.noHoverLook;
        return plain ? &normal_ : &over_;
    }
    return disable_.IsNull() ? &normal_ : &disable_;
}

int TSkin::CaptionLook(const TSkinButton& button, const SkinPart& part) const
{
    if (!IsUsable(button))
        return kLookDisabled;
    if (button.checked || (part.hot && part.pressed))
        return kLookDown;
    return part.hot ? kLookOver : kLookNormal;
}

void TSkin::Draw(TSkinButton& button)
{
    if (image_)
        image_->ControlChanged(button);
    if (button.kind == SkinKind::Picture)
        return;
    if (!button.visible && !button.drawHidden && button.kind != SkinKind::ColorOverlay)
        return;
    UnpackWorking();
    if (TintsInOnePass(button))
        CopyTinted(button, *LookBitmap(button, button.main), button.homeRect);
    else
        DrawLayers(button);
    DrawExtraArea(button);
    MarkDirty(DrawnArea(button));
    MarkDirty(button.main.rect);
}

// The look, the caption over it, and a colour box's or overlay's colour over
// both; a legend of the program's own goes over the tinted face instead.
void TSkin::DrawLayers(TSkinButton& button)
{
    DrawBackground(button);
    const bool covered = button.coversLegend && !button.caption.isEmpty() && button.visible;
    if (covered) {
        if (button.kind == SkinKind::ColorOverlay)
            DrawOverlay(button, button.main.rect);
        CoverLegend(button);
    }
    if (!button.caption.isEmpty() && button.visible) {
        if (button.kind == SkinKind::PercentBar)
            DrawPercentCaption(button, CaptionLook(button, button.main));
        else
            DrawCaption(button, button.caption, button.textRect, CaptionLook(button, button.main));
    }
    if (button.kind == SkinKind::ColorBox && button.visible)
        DrawColorBox(button);
    else if (button.kind == SkinKind::ColorOverlay && !covered)
        DrawOverlay(button, button.main.rect);
}

// The face inside the key's edge takes the colour it has at the top of its
// middle, above the printed legend.
void TSkin::CoverLegend(const TSkinButton& button)
{
    constexpr int kEdge = 3;
    const QRect face = button.main.rect.ToQRect().adjusted(kEdge, kEdge, -kEdge, -kEdge) & working_.rect();
    if (face.isEmpty())
        return;
    const QColor colour = working_.pixelColor(face.center().x(), face.top());
    QPainter(&working_).fillRect(face, colour);
}

void TSkin::DrawBackground(TSkinButton& button)
{
    if (button.kind == SkinKind::Spin)
        DrawSpinBackground(button);
    else if (button.kind == SkinKind::TrackBar && button.visible)
        DrawTrackBackground(button);
    else if (button.kind == SkinKind::PercentBar && button.visible)
        DrawPercentBackground(button);
    else
        CopyArea(working_, *LookBitmap(button, button.main), button.homeRect, button.slantLeft, button.slantRight);
}

void TSkin::DrawSpinBackground(const TSkinButton& button)
{
    CopyArea(working_, normal_, button.spinValuePart.rect);
    CopyArea(working_, *LookBitmap(button, button.spinUp), button.spinUp.rect);
    CopyArea(working_, *LookBitmap(button, button.spinDown), button.spinDown.rect);
}

void TSkin::DrawTrackBackground(const TSkinButton& button)
{
    CopyArea(working_, normal_, button.track.rect);
    if (!IsUsable(button))
        return;
    CopyArea(working_, down_, TrackFillRect(button));
    DrawThumb(button);
}

void TSkin::DrawThumb(const TSkinButton& button)
{
    if (!button.useThumb)
        return;
    const QImage& thumb = Thumb(button.thumbIndex, false);
    const ColorRef key = ThumbKey(button.thumbIndex, false);
    const SkinRect& at = button.thumb.rect;
    for (int y = 0; y < std::min(thumb.height(), at.Height()); ++y) {
        for (int x = 0; x < std::min(thumb.width(), at.Width()); ++x) {
            const ColorRef colour = PixelColor(thumb, x, y);
            if (colour != key)
                SetPixelColor(working_, at.left + x, at.top + y, colour);
        }
    }
}

void TSkin::DrawPercentBackground(const TSkinButton& button)
{
    CopyArea(working_, normal_, button.homeRect);
    const int span = std::max(button.percentMax - button.percentMin, 1);
    const int value = std::clamp(button.percentValue, button.percentMin,
                                 std::max(button.percentMin, button.percentMax));
    const int filled = std::clamp(((value - button.percentMin) * 100 + span - 1) / span, 0, 100);
    SkinRect bar = button.main.rect;
    const bool vertical = bar.Width() < bar.Height();
    const int length = vertical ? bar.Height() : bar.Width();
    const int cut = (100 - filled) * length / 100;
    if (vertical && !button.percentReversed)
        bar.top += cut;
    else if (vertical)
        bar.bottom -= cut;
    else if (!button.percentReversed)
        bar.right -= cut;
    else
        bar.left += cut;
    CopyArea(working_, filled > button.percentThreshold ? over_ : down_, bar);
}

// A caption reads at 4.5:1 on what its control drew behind it, its colour
// taken lighter or darker as far as that needs (aiming higher: the edges of
// small letters never take the full ink); a text dim on purpose (below 3:1,
// the label of an unavailable control) stays as it is. A control that cannot
// be used is exempt, as WCAG exempts inactive controls: it keeps the skin's
// own disabled colour, or else its ink is dimmed towards what lies behind it,
// so that it never reads as live.
ColorRef TSkin::CaptionInk(const TSkinButton& button, const SkinRect& textRect, int look) const
{
    const auto& looks = button.looks;
    const ColorRef colour = looks[static_cast<std::size_t>(look)].colour;
    const bool disabled = look == kLookDisabled;
    if (disabled && looks[kLookDisabled].colour != looks[kLookNormal].colour)
        return colour;
    const SkinRect area = textRect.Intersected({0, 0, working_.width(), working_.height()});
    if (area.IsEmpty())
        return colour;
    const std::array<ColorRef, 5> behind = ColoursBehind(area);
    if (disabled)
        return DimmedInk(colour, behind[0]);
    if (ContrastRatio(colour, behind[0]) < kDimmedContrast)
        return colour;
    return ReadableInk(colour, behind, kCaptionContrast);
}

// The middle of the area first, then the middles of its four quarters.
std::array<ColorRef, 5> TSkin::ColoursBehind(const SkinRect& area) const
{
    const int quarterX = area.Width() / 4;
    const int quarterY = area.Height() / 4;
    const QPoint samples[] = {{area.left + area.Width() / 2, area.top + area.Height() / 2},
                              {area.left + quarterX, area.top + quarterY},
                              {area.right - 1 - quarterX, area.top + quarterY},
                              {area.left + quarterX, area.bottom - 1 - quarterY},
                              {area.right - 1 - quarterX, area.bottom - 1 - quarterY}};
    std::array<ColorRef, 5> behind{};
    for (std::size_t i = 0; i < behind.size(); ++i) {
        const QRgb pixel = working_.pixel(samples[i]);
        behind[i] = MakeColorRef(qRed(pixel), qGreen(pixel), qBlue(pixel));
    }
    return behind;
}

void TSkin::DrawCaption(const TSkinButton& button, const QString& text, const SkinRect& textRect, int look)
{
    const SkinLook& style = button.looks[static_cast<std::size_t>(look)];
    const ColorRef ink = CaptionInk(button, textRect, look);
    QPainter painter(&working_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = LookFont(style);
    painter.setFont(font);
    painter.setPen(ToQColor(ink));
    painter.setClipRect(textRect.ToQRect());
    const QFontMetrics metrics(font);
    if (button.kind == SkinKind::Spin) {
        const QRect area = textRect.ToQRect();
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, area.width()));
        return;
    }
    QRect area = InnerTextRect(button, textRect);
    const int horizontal = HorizontalAlignment(button.alignment);
    if (!button.multiLine) {
        painter.drawText(area, horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(text, Qt::ElideRight, area.width()));
        return;
    }
    const QRect wrapped = metrics.boundingRect(area, horizontal | Qt::TextWordWrap, text);
    area.setTop(area.top() + (area.height() - wrapped.height()) / 2);
    painter.drawText(area, horizontal | Qt::AlignTop | Qt::TextWordWrap, text);
}

void TSkin::DrawPercentCaption(const TSkinButton& button, int look)
{
    const SkinLook& style = button.looks[static_cast<std::size_t>(look)];
    QPainter painter(&working_);
    const QFont font = LookFont(style);
    painter.setFont(font);
    const QRect bar = button.main.rect.ToQRect();
    painter.setClipRect(bar);
    // Laid out once, drawn five times: a bar redraws with every step of a download.
    QStaticText text(button.caption);
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), font);
    QRectF box(QPointF(), text.size());
    box.moveCenter(QRectF(bar).center());
    static constexpr QPoint kOutline[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    painter.setPen(ToQColor(InvertColorRef(style.colour)));
    for (QPoint offset : kOutline)
        painter.drawStaticText(box.topLeft() + offset, text);
    painter.setPen(ToQColor(style.colour));
    painter.drawStaticText(box.topLeft(), text);
}

void TSkin::DrawColorBox(const TSkinButton& button)
{
    if (button.rainbow)
        DrawRainbow(button.textRect);
    else if (button.whiteReplace)
        ReplaceWhite(button.textRect, button.fillColour);
    else if (button.fillColour != kNoColour)
        FillArea(working_, button.textRect, button.fillColour);
    else
        return; // the skin's own well shows
    if (!IsUsable(button))
        QPainter(&working_).fillRect(button.textRect.ToQRect(), QColor(0, 0, 0, kUnusableColourShade));
}

void TSkin::DrawRainbow(const SkinRect& rect)
{
    const SkinRect area = rect.Intersected({0, 0, working_.width(), working_.height()});
    if (area.IsEmpty())
        return;
    const double step = 768.0 / rect.Width();
    double counter = 0;
    int phase = 0;
    for (int x = rect.left; x < rect.right; ++x) {
        const int e = static_cast<int>(counter);
        static constexpr int kPhases = 3;
        ColorRef colour = 0;
        switch (phase % kPhases) {
        case 0: colour = MakeColorRef(255 - e, 0, e); break;
        case 1: colour = MakeColorRef(0, e, 255 - e); break;
        default: colour = MakeColorRef(e, 255 - e, 0); break;
        }
        SetPixelColor(working_, x, area.top, colour);
        counter += step;
        if (counter > 255) {
            counter -= 255;
            ++phase;
        }
    }
    const SkinRect firstRow{area.left, area.top, area.right, area.top + 1};
    for (int row = area.top + 1; row < area.bottom; ++row)
        CopyBlock(working_, {area.left, row}, working_, firstRow);
}

void TSkin::ReplaceWhite(const SkinRect& rect, std::uint32_t colour)
{
    const SkinRect area = rect.Intersected({0, 0, working_.width(), working_.height()});
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const ColorRef old = PixelColor(working_, x, y);
            if (RedOf(old) >= kWhiteLevel && GreenOf(old) >= kWhiteLevel && BlueOf(old) >= kWhiteLevel)
                SetPixelColor(working_, x, y, colour);
        }
    }
}

bool TSkin::HasColourMask() const
{
    return !colorMask_.isNull() && colorMask_.width() >= working_.width() && colorMask_.height() >= working_.height();
}

const OverlayMask& TSkin::ColourMaskRuns()
{
    if (overlayMask_.IsNull())
        overlayMask_ = OverlayMask(colorMask_, kMaskDarkLevel);
    return overlayMask_;
}

// Tints the area as it is in the drawn picture.
void TSkin::DrawOverlay(const TSkinButton& button, const SkinRect& rect)
{
    const std::optional<PixelTint> tint = OverlayTint(button);
    if (!tint)
        return;
    const SkinRect area = rect.Intersected(Bounds(working_));
    if (!HasColourMask()) {
        TintDarkPixels(working_, *tint, area);
        return;
    }
    MaskTinter tinter(ColourMaskRuns(), *tint);
    const ImageRows<uchar> rows = WritableRows(working_);
    for (int y = area.top; y < area.bottom; ++y)
        tinter.Row(rows.Row(y), y, area.left, area.right);
}

// Copies the rectangle from the look and tints it: each key's rows are
// copied whole and tinted where they lie, which costs less than copying the
// many small stretches between a key's dark spans and legend pixels.
void TSkin::CopyTinted(const TSkinButton& button, const SkinPicture& look, const SkinRect& rect)
{
    CopyArea(working_, look, rect);
    DrawOverlay(button, rect);
}

void TSkin::DrawExtraArea(TSkinButton& button)
{
    if (button.extraArea.IsEmpty())
        return;
    // Checked shows down; unusable or not hot normal; hot over, or down while pressed.
    const SkinPart& part = button.main;
    const SkinPicture* source = &normal_;
    if (button.checked || (IsUsable(button) && part.hot && part.pressed))
        source = &down_;
    else if (IsUsable(button) && part.hot)
        source = &over_;
    if (button.kind == SkinKind::ColorOverlay)
        CopyTinted(button, *source, button.extraArea);
    else
        CopyArea(working_, *source, button.extraArea);
    if (button.partner && !button.partner->caption.isEmpty())
        DrawCaption(*button.partner, button.partner->caption, button.partner->textRect, CaptionLook(button, part));
    MarkDirty(button.extraArea);
}

} // namespace j460
