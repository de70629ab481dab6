/*
 * Draws a saturation and brightness field and a hue slider and keeps the two in step. ColorField
 * caches an image of the whole field for its current hue, rebuilds it on resize and on a hue
 * change, and paints a cross where the colour's saturation and value lie; clicks and drags pick
 * the colour under the pointer. A linked HueBar drives the field's hue through HueChanged, and the
 * field pushes its hue back into the bar, whose equality check ends the round trip.
 */
#include "controls/ColorField.h"

#include <QMouseEvent>
#include <QPainter>

namespace j460 {
namespace {

constexpr int kHueRange = 360;
constexpr int kArrowWidth = 5;

// Maps a pixel to 0..255, clamped to the axis: with length 256, position 0 gives 255, 127 gives
// 128 and 255 gives 0; a length of 0 or 1 gives 255 and avoids dividing by zero.
int AxisValue(int position, int length)
{
    // Full at position 0, none at the far end.
    return length <= 1 ? 255 : 255 - std::clamp(position, 0, length - 1) * 255 / (length - 1);
}

// Roughly inverts AxisValue: with length 101, value 255 gives 0 and value 0 gives 100.
int PositionOfValue(int value, int length)
{
    return length <= 1 ? 0 : (255 - value) * (length - 1) / 255;
}

} // namespace

ColorField::ColorField(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ColorField::SetColor(const QColor& colour)
{
    // An unchanged RGB value returns early, so no repeated ColorChanged is emitted and the hue
    // bar's round trip stops here.
    if (colour.rgb() == colour_.rgb())
        return;
    colour_ = colour.toRgb();
    // Qt reports hue -1 for greys, so an achromatic colour leaves the field's hue where it was.
    if (colour_.hsvHue() >= 0 && colour_.hsvHue() != hue_)
        SetHue(colour_.hsvHue());
    update();
    emit ColorChanged(colour_);
}

void ColorField::LinkHueBar(HueBar* bar)
{
    hueBar_ = bar;
    if (!bar)
        return;
    bar->SetHue(hue_);
    // The hue is set first so the field is rebuilt for it; saturation and value of the current
    // colour are kept.
    connect(bar, &HueBar::HueChanged, this, [this](int hue) {
        SetHue(hue);
        SetColor(QColor::fromHsv(hue, colour_.hsvSaturation(), colour_.value()));
    });
}

void ColorField::SetCrossColor(const QColor& colour)
{
    cross_ = colour;
    update();
}

void ColorField::SetHue(int hue)
{
    // Brings any integer into 0..359, negatives included: -30 gives 330.
    hue_ = ((hue % kHueRange) + kHueRange) % kHueRange;
    if (hueBar_)
        hueBar_->SetHue(hue_);
    RebuildField();
}

void ColorField::RebuildField()
{
    // Every pixel is computed through QColor::fromHsv, so this runs only on a hue change or
    // resize, not on each paint.
    field_ = QImage(size(), QImage::Format_RGB32);
    for (int y = 0; y < field_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(field_.scanLine(y));
        const int value = AxisValue(y, field_.height());
        for (int x = 0; x < field_.width(); ++x)
            line[x] = QColor::fromHsv(hue_, AxisValue(x, field_.width()), value).rgb();
    }
    update();
}

void ColorField::resizeEvent(QResizeEvent*)
{
    RebuildField();
}

void ColorField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, field_);
    // Both axes run from full at 0, so full saturation and brightness put the cross in the
    // top-left corner.
    const int x = PositionOfValue(colour_.hsvSaturation(), width());
    const int y = PositionOfValue(colour_.value(), height());
    painter.setPen(cross_);
    // The cross is nine pixels wide and high.
    painter.drawLine(x - 4, y, x + 4, y);
    painter.drawLine(x, y - 4, x, y + 4);
}

void ColorField::PickAt(QPoint point)
{
    SetColor(QColor::fromHsv(hue_, AxisValue(point.x(), width()), AxisValue(point.y(), height())));
}

void ColorField::mousePressEvent(QMouseEvent* event)
{
    PickAt(event->position().toPoint());
}

void ColorField::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging picks only while the left button is held.
    if (event->buttons() & Qt::LeftButton)
        PickAt(event->position().toPoint());
}

HueBar::HueBar(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void HueBar::SetHue(int hue)
{
    hue = ((hue % kHueRange) + kHueRange) % kHueRange;
    // Equal hues return without HueChanged, which stops the field and bar from calling each other
    // forever.
    if (hue == hue_)
        return;
    hue_ = hue;
    update();
    emit HueChanged(hue_);
}

void HueBar::SetArrowColor(const QColor& colour)
{
    arrow_ = colour;
    update();
}

void HueBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int length = IsHorizontal() ? width() : height();
    for (int i = 0; i < length; ++i) {
        // Column i gets hue i * 359 / (length - 1): with length 360 the hue equals i; the max
        // keeps a one-pixel bar from dividing by zero.
        painter.setPen(QColor::fromHsv(i * (kHueRange - 1) / std::max(length - 1, 1), 255, 255));
        if (IsHorizontal())
            painter.drawLine(i, kArrowWidth, i, height() - 1 - kArrowWidth);
        else
            painter.drawLine(kArrowWidth, i, width() - 1 - kArrowWidth, i);
    }
    // The arrow's position uses the inverse of the painting formula.
    const int at = hue_ * std::max(length - 1, 1) / (kHueRange - 1);
    painter.setPen(arrow_);
    if (IsHorizontal())
        painter.drawLine(at, 0, at, height() - 1);
    else
        painter.drawLine(0, at, width() - 1, at);
}

void HueBar::PickAt(QPoint point)
{
    // At least 2 keeps length - 1 nonzero; with width 181, x 90 gives hue 90 * 359 / 180 = 179.
    const int length = std::max(IsHorizontal() ? width() : height(), 2);
    const int at = std::clamp(IsHorizontal() ? point.x() : point.y(), 0, length - 1);
    SetHue(at * (kHueRange - 1) / (length - 1));
}

void HueBar::mousePressEvent(QMouseEvent* event)
{
    PickAt(event->position().toPoint());
}

void HueBar::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        PickAt(event->position().toPoint());
}

} // namespace j460
