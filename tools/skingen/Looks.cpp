/*
 * Paints skin artwork for controls, background regions and windows. Controls are looked up by
 * their kind string in kKinds, which gives a paint function, an optional colour-mask painter and
 * two flags. Regions are looked up by style in kRegions, and windows are chosen by a fill name.
 * The public painters wrap their work in save and restore. The state colour tables are indexed by
 * LookState's integer value, so their four rows must stay in the order normal, over, down,
 * disable. Kinds and styles passed to the painters must first pass IsControlKind or IsRegionStyle.
 */
#include "Looks.h"

#include "Icons.h"
#include "Palette.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <string_view>

namespace j460::skingen {
namespace {

using namespace palette;

// The colours a state gives a framed control.
struct StateColours
{
    // The fill of the control's shape; FramedFace lightens it at the top.
    QRgb face;
    // The outline colour of the frame.
    QRgb edge;
    // The colour of icons drawn on the control.
    QRgb ink;
};

// ColoursOf indexes these rows with static_cast<int>(LookState), so their order must match the
// enum values named in the row comments.
constexpr StateColours kStateColours[] = {
    {kFace, kEdgeLight, kInk},                    // normal
    {kFaceOver, kEdgeOver, kInkOver},             // over
    {kFaceDown, kAccent, kInkDown},               // down
    {kFaceDisabled, kEdgeDisabled, kInkDisabled}, // disable
};

const StateColours& ColoursOf(LookState state)
{
    return kStateColours[static_cast<int>(state)];
}

constexpr int kIndicator = 14;   // side of the box of check and radio options
constexpr int kIndicatorGap = 8; // from the box to its caption
constexpr int kArrowColumn = 16; // the arrows of a spin, as the program lays them out
constexpr int kCorner = 6;       // chamfer of framed buttons

// A miter join keeps the corners of rectangles and polygons square; Qt's default bevel join would
// clip them.
QPen Hairline(QRgb colour)
{
    QPen pen(Rgb(colour), 1);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Frames drawn with a 1-pixel pen sit on the pixel centres inside the rectangle.
QRectF Inner(const QRect& rect)
{
    // For example, QRect(0, 0, 10, 10) covers pixels 0 to 9. Its inner rectangle runs from 0.5 to
    // 9.5, so a 1-pixel line covers exactly the outermost pixels.
    return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
}

// The outline of a framed button: a parallelogram or trapezoid when slanted
// (the program copies exactly that shape), else a rectangle with two corners cut.
QPolygonF ButtonShape(const ControlSpec& control)
{
    const QRectF r = Inner(control.rect);
    if (control.slant) {
        // The slant's x moves the top-left corner to the right and its y moves the top-right
        // corner, while the bottom corners stay put. Equal values give a parallelogram; a positive
        // x with a negative y gives a trapezoid that narrows at the top.
        const qreal a = control.slant->x();
        const qreal b = control.slant->y();
        return QPolygonF({QPointF(r.left() + a, r.top()), QPointF(r.right() + b, r.top()),
                          QPointF(r.right(), r.bottom()), QPointF(r.left(), r.bottom())});
    }
    // The top-left and bottom-right corners are cut by at most a third of the height. For example,
    // a 12-pixel-high button has an inner height of 11 and a cut of about 3.67 instead of 6.
    const qreal c = std::min<qreal>(kCorner, r.height() / 3);
    return QPolygonF({QPointF(r.left() + c, r.top()), QPointF(r.right(), r.top()), QPointF(r.right(), r.bottom() - c),
                      QPointF(r.right() - c, r.bottom()), QPointF(r.left(), r.bottom()),
                      QPointF(r.left(), r.top() + c)});
}

void FramedFace(QPainter& p, const QPolygonF& shape, LookState state)
{
    const StateColours& colours = ColoursOf(state);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = shape.boundingRect();
    QLinearGradient face(box.topLeft(), box.bottomLeft());
    // The face starts 12% lighter than the state's face colour at the top and fades to that plain
    // colour at the bottom.
    face.setColorAt(0, Rgb(colours.face).lighter(112));
    face.setColorAt(1, Rgb(colours.face));
    p.setBrush(face);
    p.setPen(Hairline(colours.edge));
    p.drawPolygon(shape);
    if (state == LookState::Down) {
        // the pressed and checked look: a red bar along the bottom edge
        p.setPen(QPen(Rgb(kAccentBright), 2));
        const qreal y = box.bottom() - 1.5;
        // The bar stops kCorner plus 2 pixels before the right edge, clear of the cut bottom-right
        // corner.
        p.drawLine(QPointF(box.left() + 3, y), QPointF(box.right() - kCorner - 2, y));
    }
    // Antialiasing is switched off again, so later drawing inside the same save is not
    // antialiased.
    p.setRenderHint(QPainter::Antialiasing, false);
}

QRect IconBox(const ControlSpec& control)
{
    const QRect r = control.rect;
    // The icon side is the height minus 14, kept between 12 and 22. A 30-pixel button gets 16, a
    // 20-pixel one 12 and a 40-pixel one 22.
    const int side = std::clamp(r.height() - 14, 12, 22);
    // For example, a 30-high button narrower than 54 pixels centres its icon. At 54 or wider the
    // icon sits 10 pixels in from the left, and DefaultTextRect then starts the caption after it.
    if (r.width() < r.height() + 24) // no room for a caption beside it
        return QRect(r.center().x() - side / 2 + 1, r.center().y() - side / 2 + 1, side, side);
    return QRect(r.left() + 10, r.center().y() - side / 2 + 1, side, side);
}

void PaintIconOf(QPainter& p, const ControlSpec& control, LookState state)
{
    if (!control.icon.isEmpty())
        DrawIcon(p, control.icon, IconBox(control), Rgb(ColoursOf(state).ink));
}

void Push(QPainter& p, const ControlSpec& control, LookState state, const PaintContext&)
{
    FramedFace(p, ButtonShape(control), state);
    PaintIconOf(p, control, state);
}

void Dropdown(QPainter& p, const ControlSpec& control, LookState state, const PaintContext&)
{
    FramedFace(p, ButtonShape(control), state);
    PaintIconOf(p, control, state);
    const QRect r = control.rect;
    // The chevron sits in a 14-pixel square that ends 10 pixels from the right edge. It lies to
    // the right of a divider drawn 30 pixels in, and DefaultTextRect keeps 31 pixels clear for
    // both.
    const QRect arrow(r.right() - 24, r.center().y() - 7, 14, 14);
    DrawIcon(p, QStringLiteral("chevron-down"), arrow, Rgb(ColoursOf(state).ink));
    p.setPen(Hairline(kRule));
    p.drawLine(r.right() - 30, r.top() + 6, r.right() - 30, r.bottom() - 6);
}

// Icon buttons stand free on the background; hovering lifts a plate under them.
void IconButton(QPainter& p, const ControlSpec& control, LookState state, const PaintContext&)
{
    const QRectF plate = Inner(control.rect);
    p.setRenderHint(QPainter::Antialiasing);
    // No plate is drawn in the normal or disabled state; the icon stands directly on whatever lies
    // behind it.
    if (state == LookState::Over || state == LookState::Down) {
        p.setPen(Hairline(state == LookState::Down ? kAccent : kEdgeLight));
        p.setBrush(Rgb(state == LookState::Down ? kFaceDown : kFaceOver));
        p.drawRoundedRect(plate, 3, 3);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // an alert icon stays red so a white count reads on it
    const bool alert = control.icon == QLatin1String("badge");
    // The badge keeps a red ink, kAccent when normal and kAccentBright when over or down, and
    // takes the disabled ink only when disabled. Other icons turn kAccentBright when down and
    // otherwise use their state's ink.
    const QRgb ink = alert && state != LookState::Disable ? (state == LookState::Normal ? kAccent : kAccentBright)
        : state == LookState::Down                        ? kAccentBright
                                                          : ColoursOf(state).ink;
    // The padding is a sixth of the height but at least 3 pixels: a 24-high button gets 4 pixels,
    // an 18-high one 3.
    const int pad = std::max(3, control.rect.height() / 6);
    DrawIcon(p, control.icon, control.rect.adjusted(pad, pad, -pad, -pad), Rgb(ink));
}

// Page tabs: slanted shapes; the checked tab is lit from below in red.
void Tab(QPainter& p, const ControlSpec& control, LookState state, const PaintContext&)
{
    const QPolygonF shape = ButtonShape(control);
    p.setRenderHint(QPainter::Antialiasing);
    const StateColours& colours = ColoursOf(state);
    const QRectF box = shape.boundingRect();
    QLinearGradient face(box.topLeft(), box.bottomLeft());
    const bool lit = state == LookState::Down;
    // The checked tab has its own fixed top colour and ends in kFaceDown. Other states use a flat
    // face of the state's colour, with no gradient.
    face.setColorAt(0, Rgb(lit ? 0xFF1E2126 : colours.face));
    face.setColorAt(1, Rgb(lit ? kFaceDown : colours.face));
    p.setBrush(face);
    p.setPen(Hairline(lit ? kEdgeLight : colours.edge));
    p.drawPolygon(shape);
    if (lit) {
        p.setPen(QPen(Rgb(kAccent), 3));
        // A 3-pixel red line along the bottom, kept 1 pixel inside the shape's bounding box.
        p.drawLine(QPointF(box.left() + 1, box.bottom() - 1), QPointF(box.right() - 1, box.bottom() - 1));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

void Indicator(QPainter& p, const QRect& box, LookState state)
{
    const StateColours& colours = ColoursOf(state);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Hairline(state == LookState::Down ? kAccentBright : colours.edge));
    p.setBrush(Rgb(state == LookState::Down ? kAccent : kInset));
    p.drawRect(Inner(box));
    if (state == LookState::Down) {
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        const QPointF o = box.topLeft();
        // The three points of the tick are offsets inside the 14-pixel box, so they fit only while
        // kIndicator stays 14.
        const QPointF tick[] = {o + QPointF(3.5, 7.5), o + QPointF(6, 10), o + QPointF(10.5, 4.5)};
        p.drawPolyline(tick, 3);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

QRect IndicatorBox(const ControlSpec& control)
{
    const QRect r = control.rect;
    // The box is 2 pixels from the left and vertically centred, 1 pixel lower because of the added
    // 1.
    return QRect(r.left() + 2, r.center().y() - kIndicator / 2 + 1, kIndicator, kIndicator);
}

void Toggle(QPainter& p, const ControlSpec& control, LookState state, const PaintContext&)
{
    Indicator(p, IndicatorBox(control), state);
    if (!control.icon.isEmpty()) {
        const QRect r = control.rect;
        // The icon is a square of the height minus 6, starting 8 pixels after the indicator.
        // DefaultTextRect reserves the full height for it.
        DrawIcon(p, control.icon, QRect(r.left() + kIndicator + 8, r.top() + 3, r.height() - 6, r.height() - 6),
                 Rgb(ColoursOf(state).ink));
    }
}

// Rows of a list of choices: a band with its option box; the ticked row is marked in red.
void Row(QPainter& p, const ControlSpec& control, LookState state, const PaintContext&)
{
    const QRect r = control.rect;
    // Only hovering changes the band's colour. The down state instead adds a 3-pixel red strip on
    // the left and a ticked box.
    p.fillRect(r, Rgb(state == LookState::Over ? kFaceOver : kPanel));
    p.setPen(Hairline(kRule));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (state == LookState::Down)
        p.fillRect(QRect(r.left(), r.top(), 3, r.height()), Rgb(kAccent));
    Indicator(p, QRect(r.left() + 10, r.center().y() - kIndicator / 2 + 1, kIndicator, kIndicator), state);
}

void Field(QPainter& p, const ControlSpec& control, LookState state, const PaintContext&)
{
    p.fillRect(control.rect, Rgb(kInset));
    // The edge is kEdge when normal and the disabled edge when disabled; over and down take their
    // state's edge.
    p.setPen(Hairline(state == LookState::Disable      ? kEdgeDisabled
                          : state == LookState::Normal ? kEdge
                                                       : ColoursOf(state).edge));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Inner(control.rect));
    PaintIconOf(p, control, state);
}

void Column(QPainter& p, const ControlSpec& control, LookState, const PaintContext&)
{
    const QRect r = control.rect;
    p.fillRect(r, Rgb(kBand));
    p.setPen(Hairline(kEdge));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.setPen(Hairline(kRule));
    p.drawLine(r.right(), r.top() + 4, r.right(), r.bottom() - 4);
}

bool IsVertical(const QRect& rect)
{
    return rect.width() < rect.height();
}

// Track bars: a groove; "Down" holds the lit part the program copies up to the thumb.
void Track(QPainter& p, const ControlSpec& control, LookState state, const PaintContext&)
{
    const QRect r = control.rect;
    const bool vertical = IsVertical(r);
    // The groove is 5 pixels thick, centred on the short side and inset 2 pixels at each end. A
    // track narrower than it is tall is vertical: a 20 × 100 track gets a groove 5 wide and 96
    // tall.
    const QRect groove = vertical ? QRect(r.center().x() - 2, r.top() + 2, 5, r.height() - 4)
                                  : QRect(r.left() + 2, r.center().y() - 2, r.width() - 4, 5);
    // A valid control colour replaces the accent as the fill of the lit part.
    const QColor fill = control.colour.isValid() ? control.colour : Rgb(kAccent);
    p.fillRect(groove, state == LookState::Down ? fill : Rgb(kInset));
    p.setPen(Hairline(state == LookState::Down ? fill.lighter(130).rgb() : ColoursOf(state).edge));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Inner(groove));
    if (state == LookState::Down) {
        // a soft glow beside the lit groove
        QColor glow = fill;
        glow.setAlpha(60);
        // The glow adds 2 pixels on each long side of the groove, in the fill colour at alpha 60.
        p.fillRect(vertical ? groove.adjusted(-2, 0, 2, 0) : groove.adjusted(0, -2, 0, 2), glow);
    }
}

void Spin(QPainter& p, const ControlSpec& control, LookState state, const PaintContext& context)
{
    // The field part shows only the disabled state; every other state paints it as normal, and
    // hover and press show on the arrow column alone.
    Field(p, control, state == LookState::Disable ? state : LookState::Normal, context);
    const QRect r = control.rect;
    const int column = r.right() - kArrowColumn + 1;
    // middle is the row of the divider between the two arrows. For a 21-high spin with top 0,
    // bottom is 20 and middle is 21 − 10 = 11.
    const int middle = r.bottom() + 1 - (r.height() / 2);
    if (state == LookState::Down || state == LookState::Over)
        p.fillRect(QRect(column, r.top() + 1, kArrowColumn - 1, r.height() - 2),
                   Rgb(state == LookState::Down ? kFaceDown : kFaceOver));
    p.setPen(Hairline(kEdge));
    p.drawLine(column, r.top() + 1, column, r.bottom() - 1);
    p.drawLine(column, middle, r.right() - 1, middle);
    const QRgb ink = state == LookState::Down ? kAccentBright : ColoursOf(state).ink;
    // Each chevron gets a box 12 wide, inset 2 from the divider column: the upper one spans from
    // the top to middle, the lower one from middle to the bottom.
    DrawIcon(p, QStringLiteral("chevron-up"), QRect(column + 2, r.top() + 1, 12, middle - r.top() - 1), Rgb(ink));
    DrawIcon(p, QStringLiteral("chevron-down"), QRect(column + 2, middle, 12, r.bottom() - middle), Rgb(ink));
}

// Progress: "Down" is the fill while running, "Over" the fill once complete.
void Percent(QPainter& p, const ControlSpec& control, LookState state, const PaintContext&)
{
    const QRect r = control.rect;
    p.fillRect(r, Rgb(kInset));
    const QRect bar = r.adjusted(2, 2, -2, -2);
    if (state == LookState::Down || state == LookState::Over) {
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        // Down uses the accent and Over a fixed green. The gradient starts 1.25 times lighter at
        // the top and ends with its brightness divided by 1.5 at the bottom.
        const QRgb base = state == LookState::Down ? kAccent : 0xFF2FA84F;
        fill.setColorAt(0, Rgb(base).lighter(125));
        fill.setColorAt(1, Rgb(base).darker(150));
        p.fillRect(bar, fill);
        p.setPen(QPen(QColor(0, 0, 0, 40), 2));
        p.setClipRect(bar);
        // Diagonal stripes every 10 pixels start one bar height to the left of the bar so the
        // first stripe reaches its left edge; the clip keeps them inside the bar.
        for (int x = bar.left() - bar.height(); x < bar.right(); x += 10)
            p.drawLine(x, bar.bottom(), x + bar.height(), bar.top());
        p.setClipping(false);
    }
    p.setPen(Hairline(state == LookState::Disable ? kEdgeDisabled : kEdge));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Inner(r));
}

// Colour boxes: a frame around the well the program paints the colour into.
void Swatch(QPainter& p, const ControlSpec& control, LookState state, const PaintContext&)
{
    const QRect r = control.rect;
    // The well is the control's text rectangle when it has one, otherwise the rectangle inset by 4
    // on every side.
    const QRect well = control.textRect.value_or(r.adjusted(4, 4, -4, -4));
    p.fillRect(r, Rgb(kPanel));
    p.fillRect(well, Rgb(kInset));
    const QRgb edge = state == LookState::Down ? kInkDown
        : state == LookState::Over             ? kEdgeOver
        : state == LookState::Disable          ? kEdgeDisabled
                                               : kEdge;
    p.setBrush(Qt::NoBrush);
    p.setPen(Hairline(edge));
    p.drawRect(Inner(r));
    if (state == LookState::Down) {
        p.setPen(Hairline(kAccent));
        // The down state adds a second, red frame 1 pixel inside the outer one.
        p.drawRect(Inner(r.adjusted(1, 1, -1, -1)));
    }
}

// Cells of the standard colour grid carry their colour in the picture.
void Cell(QPainter& p, const ControlSpec& control, LookState state, const PaintContext& context)
{
    Swatch(p, control, state, context);
    // The colour is filled 3 pixels in, over the well that Swatch drew. Disabled, it is darkened
    // to a third of its brightness.
    const QRect well = control.rect.adjusted(3, 3, -3, -3);
    p.fillRect(well, state == LookState::Disable ? control.colour.darker(300) : control.colour);
}

void Nothing(QPainter&, const ControlSpec&, LookState, const PaintContext&) {}

QRect CapTop(const QRect& key)
{
    // The cap top is inset 3 pixels on the left and right, 2 at the top and 5 at the bottom, so
    // more of the side shows below it.
    return key.adjusted(3, 2, -3, -5);
}

// Legends are as large as their cap lets them be, up to these sizes (pixels).
constexpr int kLegendCharacterSize = 13;
constexpr int kLegendWordSize = 10;
constexpr int kLegendSmallestSize = 6;
constexpr int kLegendIconSize = 12;

// The largest size up to the legend's own whose lines all fit the area.
int LegendPixelSize(QFont font, const QStringList& lines, const QRect& area)
{
    // Only a single legend of one character may reach 13 pixels; anything else starts at 10. The
    // size drops one pixel at a time, and 6 is returned as the floor whether it fits or not.
    const int largest = lines.size() == 1 && lines.first().size() == 1 ? kLegendCharacterSize : kLegendWordSize;
    for (int size = largest; size > kLegendSmallestSize; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
            return metrics.horizontalAdvance(line) <= area.width();
        });
        // Every line's advance must fit the width, and the line height times the number of lines
        // must fit the height.
        if (fits && metrics.height() * lines.size() <= area.height())
            return size;
    }
    return kLegendSmallestSize;
}

// The legend centred on the cap top. The colour mask gets it too, in pure
// red, so the program can draw it in an ink that reads on the key's colour.
void KeyLegend(QPainter& p, const ControlSpec& key, QRgb ink, const PaintContext& context)
{
    if (key.legend.isEmpty())
        return;
    const QRect top = CapTop(key.rect).adjusted(1, 1, -1, -1);
    // A legend that starts with '@' names an icon. "@globe", for example, draws the globe 12
    // pixels square at the centre of the cap top, and an unknown name draws nothing.
    if (key.legend.startsWith(QLatin1Char('@'))) {
        QRect icon(0, 0, kLegendIconSize, kLegendIconSize);
        icon.moveCenter(top.center());
        DrawIcon(p, key.legend.mid(1), icon, Rgb(ink));
        return;
    }
    // Without a legend font, text legends are skipped while icon legends are still drawn.
    if (!context.legendFont)
        return;
    QFont font = *context.legendFont;
    // '|' separates lines: "Num|Lock" becomes two centred lines, sized together by
    // LegendPixelSize.
    const QStringList lines = key.legend.split(QLatin1Char('|'));
    font.setPixelSize(LegendPixelSize(font, lines, top));
    p.setFont(font);
    p.setPen(Rgb(ink));
    p.drawText(top, Qt::AlignCenter, lines.join(QLatin1Char('\n')));
}

struct KeyColours
{
    QRgb side;
    QRgb top;
    QRgb edge;
    QRgb legend;
};

// Like kStateColours, the rows are indexed by the LookState value.
constexpr KeyColours kKeyColours[] = {
    {kKeyCap, kKeyCapTop, 0xFF353A42, kLegend},          // normal
    {0xFF2A2E35, 0xFF363B44, kEdgeOver, 0xFFF0F2F5},     // over
    {0xFF3A1014, 0xFF4A141A, kAccentBright, 0xFFFFFFFF}, // down: selected or checked
    {0xFF1A1C20, 0xFF1D2024, 0xFF26292F, 0xFF5E646D},    // disable
};

// A keycap seen from above: the sloped sides and the lighter top the legend sits on.
void Key(QPainter& p, const ControlSpec& key, LookState state, const PaintContext& context)
{
    const KeyColours& colours = kKeyColours[static_cast<int>(state)];
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Hairline(colours.edge));
    p.setBrush(Rgb(colours.side));
    p.drawRoundedRect(Inner(key.rect), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(colours.top));
    // The cap top is drawn over the side with no pen, so only the outer hairline frames the key.
    p.drawRoundedRect(QRectF(CapTop(key.rect)), 2, 2);
    p.setRenderHint(QPainter::Antialiasing, false);
    KeyLegend(p, key, colours.legend, context);
}

// Indicator lamps: dark slots the program lights through the colour mask.
void Lamp(QPainter& p, const ControlSpec& lamp, LookState, const PaintContext&)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Hairline(kEdge));
    p.setBrush(Rgb(0xFF1C1F24));
    p.drawRoundedRect(Inner(lamp.rect), 2, 2);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void KeyMask(QPainter& p, const ControlSpec& key, const PaintContext& context)
{
    // Only the cap top is blacked out in the mask; the key's sides are left untouched.
    p.fillRect(CapTop(key.rect), Qt::black);
    KeyLegend(p, key, kMaskLegend, context);
}

void LampMask(QPainter& p, const ControlSpec& lamp, const PaintContext&)
{
    // Inset by 1 pixel, so the lamp's frame stays out of the mask.
    p.fillRect(lamp.rect.adjusted(1, 1, -1, -1), Qt::black);
}

using ControlPainter = void (*)(QPainter&, const ControlSpec&, LookState, const PaintContext&);
using MaskPainter = void (*)(QPainter&, const ControlSpec&, const PaintContext&);

struct KindLook
{
    std::string_view kind;
    ControlPainter paint;
    // True only for lamp: only lamps are kept when the control is hidden.
    bool keptWhenHidden;
    // Null for kinds that have no colour mask; PaintColourMask then draws nothing.
    MaskPainter colourMask;
    // Defaults to true; only marker sets it to false.
    bool takesClicks = true;
};

// Eighteen kinds. Only lamp is kept when hidden, only key and lamp paint a colour mask, and only
// marker takes no clicks.
constexpr KindLook kKinds[] = {
    {"push", Push, false, nullptr},
    {"dropdown", Dropdown, false, nullptr},
    {"icon", IconButton, false, nullptr},
    {"tab", Tab, false, nullptr},
    {"toggle", Toggle, false, nullptr},
    {"row", Row, false, nullptr},
    {"field", Field, false, nullptr},
    {"column", Column, false, nullptr},
    {"track", Track, false, nullptr},
    {"spin", Spin, false, nullptr},
    {"percent", Percent, false, nullptr},
    {"swatch", Swatch, false, nullptr},
    {"cell", Cell, false, nullptr},
    {"label", Nothing, false, nullptr},         // only a caption
    {"marker", Nothing, false, nullptr, false}, // marks where the program puts something
    {"key", Key, false, KeyMask},
    {"lamp", Lamp, true, LampMask},
    {"absent", Nothing, false, nullptr}, // a key this keyboard lacks
};

const KindLook* FindKind(const QString& kind)
{
    // Converted to Latin-1 for an exact, case-sensitive comparison with the ASCII kind names.
    const QByteArray key = kind.toLatin1();
    const std::string_view wanted(key.constData(), std::size_t(key.size()));
    const auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [&](const KindLook& look) { return look.kind == wanted; });
    return it == std::end(kKinds) ? nullptr : it;
}

// --- background

void Band(QPainter& p, const QRect& r)
{
    p.fillRect(r, Rgb(kBand));
    // The band's last pixel row is overdrawn with the rule colour as a 1-pixel bottom line.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Rgb(kRule));
}

// A red tick on the top-left corner of panels, the product's mark.
void CornerTick(QPainter& p, const QRect& r)
{
    // An L shape: an 18 × 2 bar along the top and a 2 × 12 bar down the left.
    p.fillRect(QRect(r.left(), r.top(), 18, 2), Rgb(kAccent));
    p.fillRect(QRect(r.left(), r.top(), 2, 12), Rgb(kAccent));
}

void Panel(QPainter& p, const QRect& r)
{
    p.fillRect(r, Rgb(kPanel));
    p.setPen(Hairline(kRule));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Inner(r));
    CornerTick(p, r);
}

void Inset(QPainter& p, const QRect& r)
{
    p.fillRect(r, Rgb(kInset));
    p.setPen(Hairline(kRule));
    p.setBrush(Qt::NoBrush);
    p.drawRect(Inner(r));
}

void Rule(QPainter& p, const QRect& r)
{
    p.fillRect(r, Rgb(kRule));
}

void Accent(QPainter& p, const QRect& r)
{
    p.fillRect(r, Rgb(kAccent));
}

void LogoMark(QPainter& p, const QRect& r)
{
    DrawIcon(p, QStringLiteral("logo"), r, Rgb(kAccent));
}

void Hatch(QPainter& p, const QRect& r)
{
    p.save();
    p.setClipRect(r);
    p.setPen(Hairline(0xFF181A1F));
    // Diagonal hairlines every 6 pixels run from the bottom up to the right. They start one height
    // to the left so the region's left edge is covered, and the clip trims them.
    for (int x = r.left() - r.height(); x < r.right(); x += 6)
        p.drawLine(x, r.bottom(), x + r.height(), r.top());
    p.restore();
}

// The keyboard's body: a dark slab with a bevelled edge.
void Case(QPainter& p, const QRect& r)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, Rgb(0xFF1D2025));
    body.setColorAt(1, Rgb(kKeyCase));
    p.setBrush(body);
    p.setPen(Hairline(kOutline));
    // The outer outline is rounded by 10. The second, dark line inset 4 pixels is rounded by 7 and
    // forms the bevel.
    p.drawRoundedRect(Inner(r), 10, 10);
    p.setPen(Hairline(0xFF0A0B0D));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(Inner(r.adjusted(4, 4, -4, -4)), 7, 7);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// A red stroke dividing two captions on one line.
void Slash(QPainter& p, const QRect& r)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Rgb(kAccent), 2));
    // The stroke runs from the bottom-left to the top-right of the region.
    p.drawLine(QPointF(r.left() + 1, r.bottom()), QPointF(r.right(), r.top() + 1));
}

// A yellow bar that marks a warning.
void Warning(QPainter& p, const QRect& r)
{
    p.fillRect(r, Rgb(kWarning));
}

using RegionPainter = void (*)(QPainter&, const QRect&);

struct RegionStyle
{
    std::string_view style;
    RegionPainter paint;
};

// FindRegion matches these style names exactly and case-sensitively.
constexpr RegionStyle kRegions[] = {
    {"band", Band},     {"panel", Panel}, {"inset", Inset}, {"rule", Rule},   {"accent", Accent},
    {"logo", LogoMark}, {"hatch", Hatch}, {"case", Case},   {"slash", Slash}, {"warning", Warning},
};

const RegionStyle* FindRegion(const QString& style)
{
    const QByteArray key = style.toLatin1();
    const std::string_view wanted(key.constData(), std::size_t(key.size()));
    const auto it = std::find_if(std::begin(kRegions), std::end(kRegions),
                                 [&](const RegionStyle& region) { return region.style == wanted; });
    return it == std::end(kRegions) ? nullptr : it;
}

// Window backgrounds: a framed top-level window, or a page that sits in a panel.
void FramedWindow(QPainter& p, QSize size)
{
    // The gradient runs over the full window height, from kWindowTop to kWindowBottom.
    QLinearGradient base(0, 0, 0, size.height());
    base.setColorAt(0, Rgb(kWindowTop));
    base.setColorAt(1, Rgb(kWindowBottom));
    p.fillRect(QRect(QPoint(), size), base);
}

// The outline and the red accent on the cut corner, drawn over the regions.
void FramedWindowEdge(QPainter& p, QSize size, int chamfer)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Hairline(kOutline));
    p.setBrush(Qt::NoBrush);
    const QPolygonF outline = WindowOutline(size, chamfer);
    QPolygonF inside;
    // Every outline point is pulled inside the window: left and top to 0.5, right and bottom to
    // width − 1.5 and height − 1.5. For example, a 400-wide window draws its right edge at x
    // 398.5.
    for (const QPointF& point : outline)
        inside << QPointF(std::clamp<qreal>(point.x(), 0.5, size.width() - 1.5),
                          std::clamp<qreal>(point.y(), 0.5, size.height() - 1.5));
    p.drawPolygon(inside);
    p.setPen(QPen(Rgb(kAccent), 2));
    // Two red strokes, 2 pixels wide: one along the top edge from just after the chamfer for 89
    // pixels, and one along the cut corner's diagonal.
    p.drawLine(QPointF(chamfer + 1, 1), QPointF(chamfer + 90, 1));
    p.drawLine(QPointF(1, chamfer + 1), QPointF(chamfer + 1, 1));
    p.setRenderHint(QPainter::Antialiasing, false);
}

void PagePanel(QPainter& p, QSize size)
{
    Panel(p, QRect(QPoint(), size));
}

void PlainPanel(QPainter& p, QSize size)
{
    p.fillRect(QRect(QPoint(), size), Rgb(kPanel));
}

} // namespace

bool IsControlKind(const QString& kind)
{
    return FindKind(kind) != nullptr;
}

void PaintControl(QPainter& painter, const ControlSpec& control, LookState state, const PaintContext& context)
{
    painter.save();
    // The lookup is used without a check, so control.kind must be a kind that IsControlKind
    // accepts.
    FindKind(control.kind)->paint(painter, control, state, context);
    painter.restore();
}

bool KeptWhenHidden(const ControlSpec& control)
{
    return FindKind(control.kind)->keptWhenHidden;
}

bool TakesClicks(const ControlSpec& control)
{
    return FindKind(control.kind)->takesClicks;
}

void PaintColourMask(QPainter& painter, const ControlSpec& control, const PaintContext& context)
{
    // Only key and lamp have a mask painter; for every other kind the mask is left as it is.
    if (const MaskPainter mask = FindKind(control.kind)->colourMask)
        mask(painter, control, context);
}

bool IsRegionStyle(const QString& style)
{
    return FindRegion(style) != nullptr;
}

void PaintRegion(QPainter& painter, const RegionSpec& region)
{
    painter.save();
    FindRegion(region.style)->paint(painter, region.rect);
    painter.restore();
}

QPolygonF WindowOutline(QSize size, int chamfer)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal c = chamfer;
    // The top-left and bottom-right corners are cut by the chamfer, the same pattern as
    // ButtonShape but on the window's full edges without the half-pixel inset.
    return QPolygonF(
        {QPointF(c, 0), QPointF(w, 0), QPointF(w, h - c), QPointF(w - c, h), QPointF(0, h), QPointF(0, c)});
}

bool IsWindowFill(const QString& fill)
{
    return fill == QLatin1String("window") || fill == QLatin1String("panel") || fill == QLatin1String("plain");
}

void PaintWindow(QPainter& painter, QSize size, const QString& fill)
{
    painter.save();
    // Any fill other than window or panel, including unknown names, paints the plain panel colour.
    if (fill == QLatin1String("window"))
        FramedWindow(painter, size);
    else if (fill == QLatin1String("panel"))
        PagePanel(painter, size);
    else
        PlainPanel(painter, size);
    painter.restore();
}

void PaintWindowEdge(QPainter& painter, QSize size, const QString& fill, int chamfer)
{
    // Only the framed window gets an outline and corner accent; panel and plain fills return here.
    if (fill != QLatin1String("window"))
        return;
    painter.save();
    FramedWindowEdge(painter, size, chamfer);
    painter.restore();
}

QRect DefaultTextRect(const ControlSpec& control)
{
    const QRect r = control.rect;
    if (control.kind == QLatin1String("toggle")) {
        // The text starts after the indicator, the gap and, with an icon, the full height. For
        // example, a 20-high toggle with an icon starts its text at 14 + 8 + 20 = 42.
        const int left = kIndicator + kIndicatorGap + (control.icon.isEmpty() ? 0 : r.height());
        return r.adjusted(left, 0, 0, 0);
    }
    if (control.kind == QLatin1String("row"))
        return r.adjusted(10 + kIndicator + kIndicatorGap, 0, -4, 0);
    // The icon counts as beside the text only in IconBox's left-aligned case; a centred icon
    // leaves the text rectangle at full width. For example, a 30-high push at least 54 wide has
    // its icon at 10 to 25 and text from 32.
    const bool iconBeside = !control.icon.isEmpty() && IconBox(control).left() == r.left() + 10;
    const int left = iconBeside ? IconBox(control).right() + 1 - r.left() + 6 : 0;
    // A dropdown keeps 31 pixels on the right clear, for its chevron and the divider drawn 30
    // pixels in.
    const int right = control.kind == QLatin1String("dropdown") ? 31 : 0;
    return r.adjusted(left, 0, -right, 0);
}

} // namespace j460::skingen
