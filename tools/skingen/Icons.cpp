/*
 * Draws a fixed set of named line icons with QPainter. Each icon is a plain function that draws on
 * a 24 × 24 grid, and kIcons maps names to those functions. DrawIcon finds the name, scales the
 * grid into the largest square that fits the box, centres it, and sets a 1.8-unit square-capped
 * pen in the ink with no brush before it calls the icon. The helpers draw lines, open polylines,
 * filled polygons and dots, and they restore the painter after changing the brush, so later
 * strokes in the same icon are only outlined.
 */
#include "Icons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <string_view>

namespace j460::skingen {
namespace {

// Each icon draws on a 24 × 24 grid with the pen and brush already set to its ink.
using IconPainter = void (*)(QPainter&);

void Line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2)
{
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Polyline(QPainter& p, std::initializer_list<QPointF> points)
{
    // The elements of an initializer_list are stored contiguously, so its begin pointer can go
    // straight to drawPolyline.
    p.drawPolyline(points.begin(), int(points.size()));
}

void Filled(QPainter& p, std::initializer_list<QPointF> points)
{
    // The brush takes the pen colour and the pen stays on, so the polygon is filled and outlined
    // in the same ink; restore brings back the empty brush.
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(points.begin(), int(points.size()));
    p.restore();
}

void Dot(QPainter& p, qreal x, qreal y, qreal r)
{
    p.save();
    p.setBrush(p.pen().color());
    // Without a pen the dot's radius is exact instead of being widened by half the 1.8 pen width,
    // 0.9 units.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x, y), r, r);
    p.restore();
}

void Minimise(QPainter& p)
{
    Line(p, 6, 16, 18, 16);
}

void Close(QPainter& p)
{
    Line(p, 6.5, 6.5, 17.5, 17.5);
    Line(p, 17.5, 6.5, 6.5, 17.5);
}

void Globe(QPainter& p)
{
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    // A narrower ellipse of the same height draws the meridians; the three horizontal lines are
    // the equator and two parallels.
    p.drawEllipse(QPointF(12, 12), 3.8, 8.5);
    Line(p, 3.5, 12, 20.5, 12);
    Line(p, 5, 7.5, 19, 7.5);
    Line(p, 5, 16.5, 19, 16.5);
}

void Link(QPainter& p)
{
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    // The diagonal and the corner polyline together form an arrow pointing to the upper right
    // inside the circle.
    Polyline(p, {{9, 15}, {15, 9}});
    Polyline(p, {{10.5, 9}, {15, 9}, {15, 13.5}});
}

void Help(QPainter& p)
{
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    QPainterPath hook;
    hook.moveTo(9.2, 9.6);
    // Two cubic curves draw the hook of the question mark, from the upper left over the top and
    // down to its foot at (12, 14); the dot goes below it.
    hook.cubicTo(9.2, 6.4, 14.8, 6.4, 14.8, 9.6);
    hook.cubicTo(14.8, 11.6, 12, 11.8, 12, 14);
    p.drawPath(hook);
    Dot(p, 12, 17, 1.2);
}

void Update(QPainter& p)
{
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. This arc
    // runs 250 degrees from 40 degrees, leaving a gap on the right between 290 and 40 degrees, and
    // the filled arrowhead sits near that gap.
    p.drawArc(QRectF(4, 4, 16, 16), 40 * 16, 250 * 16);
    Filled(p, {{17.8, 3.4}, {19.6, 9.6}, {13.4, 8.6}});
    Line(p, 12, 8.5, 12, 15);
    Polyline(p, {{9.2, 12.5}, {12, 15.3}, {14.8, 12.5}});
}

void Badge(QPainter& p)
{
    // A solid disc of radius 10 that almost fills the grid, as a background for a count.
    Dot(p, 12, 12, 10);
}

void ChevronLeft(QPainter& p)
{
    Polyline(p, {{14.5, 5.5}, {8, 12}, {14.5, 18.5}});
}
void ChevronRight(QPainter& p)
{
    Polyline(p, {{9.5, 5.5}, {16, 12}, {9.5, 18.5}});
}
void ChevronDown(QPainter& p)
{
    Polyline(p, {{6, 9.5}, {12, 15.5}, {18, 9.5}});
}
void ChevronUp(QPainter& p)
{
    Polyline(p, {{6, 14.5}, {12, 8.5}, {18, 14.5}});
}

void Profile(QPainter& p)
{
    p.drawEllipse(QPointF(12, 8.5), 3.6, 3.6);
    QPainterPath body;
    body.moveTo(4.5, 20);
    // The head is a small circle; the shoulders are one cubic curve from (4.5, 20) to (19.5, 20)
    // that bulges up to about y 15.
    body.cubicTo(4.5, 13.5, 19.5, 13.5, 19.5, 20);
    p.drawPath(body);
}

void Tray(QPainter& p)
{
    Polyline(p, {{4, 14}, {4, 19.5}, {20, 19.5}, {20, 14}});
}

void Import(QPainter& p)
{
    Tray(p);
    // Import and export share the open tray. Only the direction of the shaft and the end that
    // carries the arrowhead differ: the arrow points down into the tray for import and up out of
    // it for export.
    Line(p, 12, 3.5, 12, 14.5);
    Polyline(p, {{7.5, 10}, {12, 14.5}, {16.5, 10}});
}

void Export(QPainter& p)
{
    Tray(p);
    Line(p, 12, 14.5, 12, 3.5);
    Polyline(p, {{7.5, 8}, {12, 3.5}, {16.5, 8}});
}

void Reset(QPainter& p)
{
    // The arc runs 290 degrees from 120 degrees, which leaves a 70-degree gap at the top between
    // 50 and 120 degrees. The arrowhead is filled at the upper left.
    p.drawArc(QRectF(4.5, 4.5, 15, 15), 120 * 16, 290 * 16);
    Filled(p, {{3.2, 5.2}, {9.6, 5.2}, {5.8, 10.6}});
}

void Factory(QPainter& p)
{
    // The polyline ends at its starting point, so the sawtooth roof and walls form a closed
    // outline without drawPolygon.
    Polyline(p, {{3.5, 20}, {3.5, 10}, {9, 13}, {9, 10}, {14.5, 13}, {14.5, 4}, {20.5, 4}, {20.5, 20}, {3.5, 20}});
    Line(p, 8, 16.5, 10, 16.5);
    Line(p, 14, 16.5, 16, 16.5);
}

void LightSync(QPainter& p)
{
    Dot(p, 12, 12, 2.4);
    // Two pairs of 100-degree arcs, centred on the right (-50 to 50) and on the left (130 to 230),
    // at radii 5 and 9 around the dot.
    p.drawArc(QRectF(7, 7, 10, 10), -50 * 16, 100 * 16);
    p.drawArc(QRectF(7, 7, 10, 10), 130 * 16, 100 * 16);
    p.drawArc(QRectF(3, 3, 18, 18), -50 * 16, 100 * 16);
    p.drawArc(QRectF(3, 3, 18, 18), 130 * 16, 100 * 16);
}

void Folder(QPainter& p)
{
    Polyline(p, {{3.5, 18.5}, {3.5, 5.5}, {9.5, 5.5}, {11.5, 8}, {20.5, 8}, {20.5, 18.5}, {3.5, 18.5}});
    // The line at y 11 separates the folder's flap from its body.
    Line(p, 3.5, 11, 20.5, 11);
}

void Plus(QPainter& p)
{
    Line(p, 12, 5, 12, 19);
    Line(p, 5, 12, 19, 12);
}

void Trash(QPainter& p)
{
    Line(p, 4.5, 6.5, 19.5, 6.5);
    Polyline(p, {{9.5, 6.5}, {9.5, 4}, {14.5, 4}, {14.5, 6.5}});
    Polyline(p, {{6.5, 6.5}, {7.5, 20}, {16.5, 20}, {17.5, 6.5}});
    Line(p, 10.5, 10, 10.5, 16.5);
    // Trash and trash-all share the bin. Trash has two upright strokes inside it, trash-all a
    // cross.
    Line(p, 13.5, 10, 13.5, 16.5);
}

void TrashAll(QPainter& p)
{
    Line(p, 4.5, 6.5, 19.5, 6.5);
    Polyline(p, {{9.5, 6.5}, {9.5, 4}, {14.5, 4}, {14.5, 6.5}});
    Polyline(p, {{6.5, 6.5}, {7.5, 20}, {16.5, 20}, {17.5, 6.5}});
    Line(p, 9.5, 10.5, 14.5, 15.5);
    Line(p, 14.5, 10.5, 9.5, 15.5);
}

void Copy(QPainter& p)
{
    p.drawRect(QRectF(8.5, 8.5, 11, 11));
    // The front square is drawn in full; the polyline draws only the parts of the back square that
    // stick out above and to the left of it.
    Polyline(p, {{15.5, 8.5}, {15.5, 4.5}, {4.5, 4.5}, {4.5, 15.5}, {8.5, 15.5}});
}

void Record(QPainter& p)
{
    p.drawEllipse(QPointF(12, 12), 8, 8);
    Dot(p, 12, 12, 4.6);
}

void Stop(QPainter& p)
{
    p.drawEllipse(QPointF(12, 12), 8, 8);
    // The same state handling as Dot, but for a square, so the stop mark keeps its exact 7-unit
    // side.
    p.save();
    p.setBrush(p.pen().color());
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(8.5, 8.5, 7, 7));
    p.restore();
}

void ArrowUp(QPainter& p)
{
    Line(p, 12, 19, 12, 5);
    Polyline(p, {{6.5, 10.5}, {12, 5}, {17.5, 10.5}});
}

void ArrowDown(QPainter& p)
{
    Line(p, 12, 5, 12, 19);
    Polyline(p, {{6.5, 13.5}, {12, 19}, {17.5, 13.5}});
}

void ArrowLeft(QPainter& p)
{
    Line(p, 19, 12, 5, 12);
    Polyline(p, {{10.5, 6.5}, {5, 12}, {10.5, 17.5}});
}

void ArrowRight(QPainter& p)
{
    Line(p, 5, 12, 19, 12);
    Polyline(p, {{13.5, 6.5}, {19, 12}, {13.5, 17.5}});
}

void Clock(QPainter& p)
{
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    Polyline(p, {{12, 6.5}, {12, 12}, {16, 14.5}});
}

// Two glasses meeting at the neck; the sand has run into the lower one.
void Hourglass(QPainter& p)
{
    Line(p, 5, 3.5, 19, 3.5);
    Line(p, 5, 20.5, 19, 20.5);
    Line(p, 7, 3.5, 17, 20.5);
    Line(p, 17, 3.5, 7, 20.5);
    // The two diagonals cross at the centre as the neck; the filled triangle is the sand at the
    // bottom of the lower glass.
    Filled(p, {{12, 15}, {15.5, 20.5}, {8.5, 20.5}});
}

void Insert(QPainter& p)
{
    Line(p, 4, 6, 13, 6);
    Line(p, 4, 12, 10, 12);
    Line(p, 4, 18, 13, 18);
    Line(p, 17, 8.5, 17, 15.5);
    // Three lines of text on the left and a plus sign on the right.
    Line(p, 13.5, 12, 20.5, 12);
}

void Keyboard(QPainter& p)
{
    p.drawRoundedRect(QRectF(2.5, 6.5, 19, 11), 1.5, 1.5);
    // Four dots stand for keys along the upper row, and the line below is the space bar.
    for (qreal x : {6.0, 9.5, 13.0, 16.5})
        Dot(p, x, 10, 0.9);
    Line(p, 7.5, 14, 16.5, 14);
}

void Mouse(QPainter& p)
{
    p.drawRoundedRect(QRectF(7, 3.5, 10, 17), 5, 5);
    Line(p, 12, 3.5, 12, 9);
}

void MousePad(QPainter& p)
{
    p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 2, 2);
    p.drawRoundedRect(QRectF(13, 8, 5, 8), 2.5, 2.5);
}

void Headset(QPainter& p)
{
    // The headband is the upper half of a circle, from 0 to 180 degrees; the two rounded
    // rectangles are the ear cups at its ends.
    p.drawArc(QRectF(4.5, 4, 15, 15), 0, 180 * 16);
    p.drawRoundedRect(QRectF(3.5, 12, 4, 7), 1.5, 1.5);
    p.drawRoundedRect(QRectF(16.5, 12, 4, 7), 1.5, 1.5);
}

void Speaker(QPainter& p)
{
    p.drawRoundedRect(QRectF(6, 3, 12, 18), 1.5, 1.5);
    p.drawEllipse(QPointF(12, 14.5), 3.5, 3.5);
    Dot(p, 12, 7.2, 1.3);
}

void Chassis(QPainter& p)
{
    p.drawRoundedRect(QRectF(6.5, 2.5, 11, 19), 1.5, 1.5);
    Line(p, 9, 6, 15, 6);
    Line(p, 9, 8.5, 15, 8.5);
    Dot(p, 12, 16.5, 1.6);
}

void Fan(QPainter& p)
{
    p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    // The blades are the same curve rotated by 0, 120 and 240 degrees about the centre. save and
    // restore undo the translate and rotate before the next blade.
    for (int blade = 0; blade < 3; ++blade) {
        p.save();
        p.translate(12, 12);
        p.rotate(120.0 * blade);
        QPainterPath path;
        path.moveTo(0, 0);
        path.cubicTo(1, -4, 5, -6, 6, -3);
        p.drawPath(path);
        p.restore();
    }
    Dot(p, 12, 12, 1.4);
}

void Hub(QPainter& p)
{
    p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
    for (qreal x : {7.0, 12.0, 17.0})
        p.drawRect(QRectF(x - 1.5, 11.5, 3, 3));
    // Three square ports sit in the body, and a cable rises from its top edge.
    Line(p, 12, 9, 12, 4);
}

void ColourRgb(QPainter& p)
{
    p.drawEllipse(QPointF(12, 8.5), 5, 5);
    p.drawEllipse(QPointF(8.5, 14.5), 5, 5);
    // Three overlapping circles arranged like the red, green and blue of a colour diagram.
    p.drawEllipse(QPointF(15.5, 14.5), 5, 5);
}

void ColourSingle(QPainter& p)
{
    p.drawEllipse(QPointF(12, 12), 7, 7);
    Dot(p, 12, 12, 3.5);
}

void Append(QPainter& p)
{
    p.drawRect(QRectF(4.5, 4.5, 15, 15));
    Line(p, 12, 8, 12, 16);
    Line(p, 8, 12, 16, 12);
}

void Logo(QPainter& p)
{
    // A single filled polygon; with the Filled helper it is outlined in the same ink as well.
    Filled(p, {{2, 4}, {8, 4}, {12, 13}, {16, 4}, {22, 4}, {13.5, 21}, {10.5, 21}});
}

struct NamedIcon
{
    std::string_view name;
    IconPainter paint;
};

// Find matches names exactly and case-sensitively and returns the first entry with that name.
constexpr NamedIcon kIcons[] = {
    {"minimise", Minimise},
    {"close", Close},
    {"globe", Globe},
    {"link", Link},
    {"help", Help},
    {"update", Update},
    {"badge", Badge},
    {"chevron-left", ChevronLeft},
    {"chevron-right", ChevronRight},
    {"chevron-down", ChevronDown},
    {"chevron-up", ChevronUp},
    {"profile", Profile},
    {"import", Import},
    {"export", Export},
    {"reset", Reset},
    {"factory", Factory},
    {"lightsync", LightSync},
    {"folder", Folder},
    {"plus", Plus},
    {"trash", Trash},
    {"trash-all", TrashAll},
    {"copy", Copy},
    {"record", Record},
    {"stop", Stop},
    {"arrow-up", ArrowUp},
    {"arrow-down", ArrowDown},
    {"arrow-left", ArrowLeft},
    {"arrow-right", ArrowRight},
    {"clock", Clock},
    {"hourglass", Hourglass},
    {"insert", Insert},
    {"keyboard", Keyboard},
    {"mouse", Mouse},
    {"mousepad", MousePad},
    {"headset", Headset},
    {"speaker", Speaker},
    {"chassis", Chassis},
    {"fan", Fan},
    {"hub", Hub},
    {"rgb", ColourRgb},
    {"single", ColourSingle},
    {"append", Append},
    {"logo", Logo},
};

const NamedIcon* Find(const QString& name)
{
    // The name is converted to Latin-1 to compare with the ASCII names. Characters outside Latin-1
    // become '?', and no icon name contains '?'.
    const QByteArray key = name.toLatin1();
    const auto it = std::find_if(std::begin(kIcons), std::end(kIcons), [&](const NamedIcon& icon) {
        return icon.name == std::string_view(key.constData(), std::size_t(key.size()));
    });
    return it == std::end(kIcons) ? nullptr : it;
}

} // namespace

bool IsIcon(const QString& name)
{
    return Find(name) != nullptr;
}

bool DrawIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& ink)
{
    const NamedIcon* icon = Find(name);
    if (!icon)
        return false;
    // A box that is not square gets the largest centred square. For example, a 40 × 20 box gives
    // side 20, an origin 10 pixels in from its left edge and a scale of 20/24.
    const qreal side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    painter.scale(side / 24.0, side / 24.0);
    // The pen width is in grid units and scales with the icon: 1.8 pixels at side 24 and 0.9 at
    // side 12.
    painter.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    icon->paint(painter);
    // Restoring here keeps the transform, pen and brush from reaching the caller.
    painter.restore();
    return true;
}

} // namespace j460::skingen
