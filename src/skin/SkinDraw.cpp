#include "skin/Skin.h"

#include "skin/SkinBitmap.h"
#include "skin/SkinImage.h"
#include "support/SystemHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

#include <optional>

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
// Key legends: light ink, or dark ink on keys at least this bright (perceived).
constexpr ColorRef kLightLegend = MakeColorRef(0xF0, 0xF2, 0xF5);
constexpr ColorRef kDarkLegend = MakeColorRef(0x10, 0x11, 0x14);
constexpr int kLightKeyLevel = 120;

// Points to pixels at 96 per inch, the density the skins' artwork is drawn for.
int PixelSizeOfPoints(int points)
{
    return (points * 96 + 36) / 72;
}

bool IsDark(ColorRef colour, int level)
{
    return RedOf(colour) <= level && GreenOf(colour) <= level && BlueOf(colour) <= level;
}

int Blend(int strength, int fill, int old)
{
    return (strength * fill + (255 - strength) * old) / 256;
}

ColorRef Tint(int strength, ColorRef fill, ColorRef old)
{
    return MakeColorRef(Blend(strength, RedOf(fill), RedOf(old)), Blend(strength, GreenOf(fill), GreenOf(old)),
                        Blend(strength, BlueOf(fill), BlueOf(old)));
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

// The colour mask marks a key's legend in pure red; the red level is how
// much of the pixel the legend covers.
bool IsLegendMark(ColorRef mask)
{
    return RedOf(mask) > kMaskDarkLevel && GreenOf(mask) <= kMaskDarkLevel && BlueOf(mask) <= kMaskDarkLevel;
}

ColorRef LegendInk(ColorRef key)
{
    const int brightness = (299 * RedOf(key) + 587 * GreenOf(key) + 114 * BlueOf(key)) / 1000;
    return brightness >= kLightKeyLevel ? kDarkLegend : kLightLegend;
}

// The legend's ink laid over the key by how much of the pixel it covers (0..255).
ColorRef LegendPixel(ColorRef key, ColorRef ink, int coverage)
{
    const auto mix = [coverage](int inkLevel, int keyLevel) {
        return (coverage * inkLevel + (255 - coverage) * keyLevel + 127) / 255;
    };
    return MakeColorRef(mix(RedOf(ink), RedOf(key)), mix(GreenOf(ink), GreenOf(key)), mix(BlueOf(ink), BlueOf(key)));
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
    if (!area.isEmpty())
        dirty_ += area;
}

void TSkin::Refresh(bool force)
{
    if (!image_ || (!force && dirty_.isEmpty()))
        return;
    image_->CopyToPicture(working_, force ? QRegion(working_.rect()) : dirty_);
    dirty_ = QRegion();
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
    if (button.kind == SkinKind::Picture)
        return;
    if (!button.visible && !button.drawHidden && button.kind != SkinKind::ColorOverlay)
        return;
    DrawBackground(button);
    if (!button.caption.isEmpty() && button.visible) {
        if (button.kind == SkinKind::PercentBar)
            DrawPercentCaption(button, CaptionLook(button, button.main));
        else
            DrawCaption(button, button.caption, button.textRect, CaptionLook(button, button.main));
    }
    if (button.kind == SkinKind::ColorBox && button.visible)
        DrawColorBox(button);
    else if (button.kind == SkinKind::ColorOverlay)
        DrawOverlay(button, button.main.rect);
    DrawExtraArea(button);
    MarkDirty(DrawnArea(button));
    MarkDirty(button.main.rect);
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
        CopyArea(working_, *LookBitmap(button, button.main), button.homeRect, button.slantLeft,
                 button.slantRight);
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
    const int value = std::clamp(button.percentValue, button.percentMin, std::max(button.percentMin, button.percentMax));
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

void TSkin::DrawCaption(const TSkinButton& button, const QString& text, const SkinRect& textRect, int look)
{
    const SkinLook& style = button.looks[static_cast<std::size_t>(look)];
    QPainter painter(&working_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = LookFont(style);
    painter.setFont(font);
    painter.setPen(ToQColor(style.colour));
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

void TSkin::DrawOverlay(const TSkinButton& button, const SkinRect& rect)
{
    if (button.fillColour == kNoColour)
        return;
    const int strength = button.overlayStrength >= 0 && button.overlayStrength <= 255
                             ? button.overlayStrength
                             : kDefaultOverlayStrength;
    const bool useMask = !colorMask_.isNull() && colorMask_.width() >= working_.width()
                      && colorMask_.height() >= working_.height();
    const int level = useMask ? kMaskDarkLevel : kWindowDarkLevel;
    const ColorRef fill = button.fillColour;
    const SkinRect area = rect.Intersected({0, 0, working_.width(), working_.height()});
    // One ink for the whole legend, from the key's first tinted pixel: keys
    // near the light-dark threshold would otherwise mix both inks by row.
    std::optional<ColorRef> ink;
    for (int y = area.top; y < area.bottom; ++y) {
        uchar* row = working_.scanLine(y);
        const uchar* tests = useMask ? colorMask_.constScanLine(y) : row;
        // A legend lies on the key's plain top, which is what the row showed
        // last before it: the legend is drawn on that, tinted.
        std::optional<ColorRef> keyTop;
        for (int x = area.left; x < area.right; ++x) {
            uchar* pixel = row + 3 * x;
            const ColorRef test = ReadPixel(tests + 3 * x);
            if (IsDark(test, level)) {
                keyTop = ReadPixel(pixel);
                WritePixel(pixel, Tint(strength, fill, *keyTop));
                if (!ink)
                    ink = LegendInk(Tint(strength, fill, *keyTop));
            } else if (useMask && IsLegendMark(test)) {
                const ColorRef key = Tint(strength, fill, keyTop.value_or(ReadPixel(pixel)));
                WritePixel(pixel, LegendPixel(key, ink.value_or(LegendInk(key)), RedOf(test)));
            }
        }
    }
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
    CopyArea(working_, *source, button.extraArea);
    if (button.kind == SkinKind::ColorOverlay)
        DrawOverlay(button, button.extraArea);
    if (button.partner)
        DrawCaption(*button.partner, button.partner->caption, button.partner->textRect,
                    CaptionLook(button, part));
    MarkDirty(button.extraArea);
}

} // namespace j460
