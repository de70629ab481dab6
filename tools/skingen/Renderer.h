#pragma once

#include "Looks.h"
#include "SkinSource.h"

#include <QImage>

namespace j460::skingen {

// Draws the pictures of one skin from its source.
class SkinRenderer
{
public:
    SkinRenderer(const SkinSpec& skin, const PaintContext& context);

    // The whole window with every control in that state.
    QImage State(LookState state) const;
    // A control's rectangle cut from a state, the control drawn with another icon if given.
    QImage Cut(const CutSpec& cut) const;
    // The background without the controls, but with what stays where a control is hidden.
    QImage Hide() const;
    // White, black where live colours may tint.
    QImage ColourMask() const;
    // Black window, white where the window is cut away.
    QImage WindowMask() const;
    // "Normal" with the sample captions, to look at.
    QImage Preview() const;

private:
    QImage Background() const;
    QImage Draw(LookState state, const std::vector<ControlSpec>& controls) const;

    SkinSpec skin_;
    PaintContext context_;
};

// Track-bar thumbs, in the order up, down, left, right.
enum class ThumbDirection { Up, Down, Left, Right };
QImage Thumb(ThumbDirection direction, bool disabled);

// The grid of scroll-bar parts: 8 columns by 3 rows of 18-pixel cells.
QImage ScrollBarGrid();

// An icon in its ink on the colour the program keys out, with no blended
// edge pixels. The ink must be one IsKeyedIconInk knows.
bool IsKeyedIconInk(const QString& name);
QImage KeyedIcon(const KeyedIconSpec& spec);

// The program's mark, with the keyboard plugged in or not, drawn on a grid of
// kAppIconGrid × kAppIconGrid: the tray icons and the desktop's icons show the
// same picture.
inline constexpr int kAppIconGrid = 64;
void PaintAppIcon(QPainter& painter, bool plugged);
QImage AppIcon(bool plugged, int size = kAppIconGrid);

} // namespace j460::skingen
