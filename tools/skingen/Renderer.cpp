/*
 * Paints every picture a skin needs from its parsed source. SkinRenderer holds its own copy of the
 * spec and context, and each state picture, cut and hidden view goes through Draw, which repaints
 * the whole background and then the chosen controls over it. The two masks start from a plain
 * white canvas instead of the background. Free functions make the pictures shared between skins:
 * track-bar thumbs turned from one upward drawing, the scroll-bar part grid, icons flattened onto
 * the key colour, and the program's mark drawn on its 64-unit grid and scaled to the asked size.
 */
#include "Renderer.h"

#include "Icons.h"
#include "Palette.h"

#include <QHash>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <optional>

namespace j460::skingen {
namespace {

using namespace palette;

// RGB32 has no alpha channel, so every picture built on this starts fully opaque in the given
// colour.
QImage Blank(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Sample captions: left-aligned for options and rows, centred elsewhere.
void PaintSample(QPainter& p, const ControlSpec& control)
{
    if (control.sample.isEmpty())
        return;
    QFont font(QStringLiteral("Arial"));
    // Points to pixels at 96 per inch, rounded to nearest: the default 10 pt gives (960 + 36) / 72
    // = 13 px.
    font.setPixelSize((control.samplePoints * 96 + 36) / 72);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    const bool left = control.kind == QLatin1String("toggle") || control.kind == QLatin1String("row");
    // Without a text rectangle of its own the caption uses DefaultTextRect; left-aligned captions
    // are moved 4 px in from the left edge.
    const QRect area = control.textRect.value_or(DefaultTextRect(control)).adjusted(left ? 4 : 0, 0, 0, 0);
    // A literal backslash-n in the source text becomes a line break; replace edits in place, so it
    // works on a copy and the spec's text stays as written.
    p.drawText(area, (left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextWordWrap,
               QString(control.sample).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
}

// How each thumb is made from the upward one.
struct ThumbTurn
{
    bool flip;
    int degrees;
};

// Indexed by ThumbDirection. Up is kept, Down is the upward picture flipped top to bottom, and
// Left and Right are it turned a quarter turn anticlockwise and clockwise, giving 18×12 pictures
// from the 12×18 one.
constexpr ThumbTurn kThumbTurns[] = {{false, 0}, {true, 0}, {false, -90}, {false, 90}};

} // namespace

SkinRenderer::SkinRenderer(const SkinSpec& skin, const PaintContext& context) : skin_(skin), context_(context) {}

QImage SkinRenderer::Background() const
{
    // Order matters: the window fill goes first, the regions over it, and the edge last, so no
    // region covers the window's border.
    QImage image = Blank(skin_.size, kPanel);
    QPainter painter(&image);
    PaintWindow(painter, skin_.size, skin_.fill);
    for (const RegionSpec& region : skin_.regions)
        PaintRegion(painter, region);
    PaintWindowEdge(painter, skin_.size, skin_.fill, skin_.chamfer);
    return image;
}

QImage SkinRenderer::Draw(LookState state, const std::vector<ControlSpec>& controls) const
{
    // Each call paints a fresh background; controls are drawn in list order, so a later one covers
    // an earlier one where they overlap.
    QImage image = Background();
    QPainter painter(&image);
    for (const ControlSpec& control : controls)
        PaintControl(painter, control, state, context_);
    return image;
}

QImage SkinRenderer::State(LookState state) const
{
    return Draw(state, skin_.controls);
}

QImage SkinRenderer::Cut(const CutSpec& cut) const
{
    // Works on a copy so the icon swap reaches only this picture; every control with the cut's
    // name takes the icon, and the rectangle copied out is that of the last match.
    std::vector<ControlSpec> controls = skin_.controls;
    QRect rect;
    for (ControlSpec& control : controls) {
        if (control.name != cut.control)
            continue;
        if (!cut.icon.isEmpty())
            control.icon = cut.icon;
        rect = control.rect;
    }
    return Draw(cut.state, controls).copy(rect);
}

QImage SkinRenderer::Hide() const
{
    std::vector<ControlSpec> kept;
    // Only controls that KeptWhenHidden accepts are drawn, always in the Normal state, over the
    // full background.
    std::copy_if(skin_.controls.begin(), skin_.controls.end(), std::back_inserter(kept),
                 [](const ControlSpec& control) { return KeptWhenHidden(control); });
    return Draw(LookState::Normal, kept);
}

QImage SkinRenderer::ColourMask() const
{
    // White stays wherever PaintColourMask leaves a pixel untouched.
    QImage image = Blank(skin_.size, 0xFFFFFFFF);
    QPainter painter(&image);
    for (const ControlSpec& control : skin_.controls)
        PaintColourMask(painter, control, context_);
    return image;
}

QImage SkinRenderer::WindowMask() const
{
    QImage image = Blank(skin_.size, kMaskCut);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Rgb(kMaskKeep));
    // Only the inside of WindowOutline is black and kept; everything outside it, such as chamfered
    // corners, stays white and is cut away.
    painter.drawPolygon(WindowOutline(skin_.size, skin_.chamfer));
    return image;
}

QImage SkinRenderer::Preview() const
{
    // Samples go on after every control, so no control covers a caption.
    QImage image = State(LookState::Normal);
    QPainter painter(&image);
    for (const ControlSpec& control : skin_.controls)
        PaintSample(painter, control);
    return image;
}

// The thumb points away from the groove; its key colour surrounds it and is
// what the program reads at the picture's edge.
QImage Thumb(ThumbDirection direction, bool disabled)
{
    QImage up = Blank(QSize(12, 18), kKeyedOut);
    QPainter painter(&up);
    const QPoint shape[] = {{1, 5}, {5, 1}, {6, 1}, {10, 5}, {10, 16}, {1, 16}};
    painter.setPen(Rgb(disabled ? 0xFF4A4F57 : 0xFFF0F2F5));
    painter.setBrush(Rgb(disabled ? 0xFF33373D : 0xFFC4C9D1));
    painter.drawPolygon(shape, 6);
    // The 2×7 stripe down the middle is accent red, or a dim grey when disabled.
    painter.fillRect(QRect(5, 7, 2, 7), Rgb(disabled ? 0xFF26292E : kAccent));
    // The painter must finish before the picture is mirrored and transformed, so the copy that is
    // turned holds all the painting.
    painter.end();
    const ThumbTurn& turn = kThumbTurns[static_cast<int>(direction)];
    return up.mirrored(false, turn.flip).transformed(QTransform().rotate(turn.degrees));
}

namespace {

constexpr int kCell = 18;
constexpr QRgb kScrollFaces[] = {kPanel, kFaceOver, kFaceDown};
constexpr QRgb kScrollInks[] = {kInk, kInkOver, kAccentBright};
constexpr QRgb kScrollThumbs[] = {0xFF3A3F48, 0xFF5A616C, kAccent};

// Paints one 18-pixel cell. The row picks the colour set from the three tables of the same index,
// and part is the column within its half: 0 and 1 are arrows, 2 is a thumb and 3 is bare track.
// Parts 2 and 3 sit on the inset colour.
void ScrollCell(QPainter& p, QPoint cell, int row, int part, bool vertical)
{
    const QRect box(cell.x() * kCell, cell.y() * kCell, kCell, kCell);
    p.fillRect(box, Rgb(part == 3 || part == 2 ? kInset : kScrollFaces[row]));
    if (part < 2) {
        // arrows[vertical][part]: column 5 is part 1 of the horizontal half, so it draws
        // chevron-right.
        static const char* const arrows[2][2] = {{"chevron-left", "chevron-right"}, {"chevron-up", "chevron-down"}};
        DrawIcon(p, QLatin1String(arrows[vertical][part]), box.adjusted(2, 2, -2, -2), Rgb(kScrollInks[row]));
    } else if (part == 2) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Rgb(kScrollThumbs[row]));
        // The body is inset 5 px across the bar and 1 px along it, which gives an 8×16 rounded bar
        // in a vertical cell.
        const QRectF body = vertical ? QRectF(box).adjusted(5, 1, -5, -1) : QRectF(box).adjusted(1, 5, -1, -5);
        p.drawRoundedRect(body, 3, 3);
        // All 24 cells share this painter, so antialiasing is switched back off after each thumb.
        p.setRenderHint(QPainter::Antialiasing, false);
    }
}

} // namespace

QImage ScrollBarGrid()
{
    QImage image = Blank(QSize(8 * kCell, 3 * kCell), kInset);
    QPainter painter(&image);
    // Columns 0–3 are the vertical parts and 4–7 the horizontal ones; each row repeats the eight
    // in its own colours.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 8; ++column)
            ScrollCell(painter, QPoint(column, row), row, column % 4, column < 4);
    return image;
}

namespace {

// The inks a keyed icon may take, named for their part rather than their hue.
std::optional<QRgb> KeyedIconInk(const QString& name)
{
    static const QHash<QString, QRgb> inks = {
        {QStringLiteral("light"), kLegend},
        {QStringLiteral("quiet"), kInk},
        {QStringLiteral("accent"), kAccentBright},
    };
    const auto it = inks.find(name);
    return it == inks.end() ? std::nullopt : std::optional<QRgb>(*it);
}

// Every pixel the antialiased icon covers at least half becomes the ink, every
// other the key colour: a blend of the two would stay as a magenta fringe.
QImage Flattened(const QImage& icon, QRgb ink)
{
    QImage flat(icon.size(), QImage::Format_RGB32);
    for (int y = 0; y < icon.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(icon.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(flat.scanLine(y));
        // Thresholds at half coverage: alpha 128 becomes the ink and alpha 127 becomes the key
        // colour; the result has no alpha channel.
        for (int x = 0; x < icon.width(); ++x)
            to[x] = qAlpha(from[x]) >= 128 ? ink : kKeyedOut;
    }
    return flat;
}

} // namespace

bool IsKeyedIconInk(const QString& name)
{
    return KeyedIconInk(name).has_value();
}

QImage KeyedIcon(const KeyedIconSpec& spec)
{
    QImage icon(spec.size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // The optional is read without a check, so the spec's ink must be one that IsKeyedIconInk
    // accepts.
    const QRgb ink = *KeyedIconInk(spec.ink);
    QPainter painter(&icon);
    // Drawn on a transparent ARGB picture, so Flattened can judge coverage by alpha alone.
    DrawIcon(painter, spec.icon, QRectF(QPointF(), spec.size), Rgb(ink));
    painter.end();
    return Flattened(icon, ink);
}

void PaintAppIcon(QPainter& painter, bool plugged)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Unplugged, the plate and logo take dimmer colours and a diagonal bar is drawn across the
    // mark.
    painter.setPen(QPen(Rgb(plugged ? kOutline : 0xFF2A2D33), 2));
    painter.setBrush(Rgb(plugged ? kBand : 0xFF101114));
    const QPointF plate[] = {{12, 2}, {62, 2}, {62, 52}, {52, 62}, {2, 62}, {2, 12}};
    painter.drawPolygon(plate, 6);
    DrawIcon(painter, QStringLiteral("logo"), QRectF(10, 10, 44, 44), Rgb(plugged ? kAccent : 0xFF5A5F68));
    if (!plugged) {
        painter.setPen(QPen(Rgb(0xFF8C939E), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(14, 50), QPointF(50, 14));
    }
}

QImage AppIcon(bool plugged, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Maps the 64-unit grid onto size pixels: size 32 scales by 0.5, so the plate corner at
    // (62,52) lands at (31,26).
    painter.scale(size / qreal(kAppIconGrid), size / qreal(kAppIconGrid));
    PaintAppIcon(painter, plugged);
    return image;
}

} // namespace j460::skingen
