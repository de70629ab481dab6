#pragma once

#include "SkinSource.h"

#include <QFont>
#include <QPolygonF>

#include <optional>

class QPainter;

namespace j460::skingen {

// What the painters share: the font of the key legends (none: caps stay blank).
struct PaintContext
{
    std::optional<QFont> legendFont;
};

// A control kind: how it looks in each state, whether it stays drawn where the
// program hides it, whether it takes clicks, and which of its pixels the live
// colours may tint.
bool IsControlKind(const QString& kind);
void PaintControl(QPainter& painter, const ControlSpec& control, LookState state, const PaintContext& context);
bool KeptWhenHidden(const ControlSpec& control);
bool TakesClicks(const ControlSpec& control);
void PaintColourMask(QPainter& painter, const ControlSpec& control, const PaintContext& context);

// Decorations of the background.
bool IsRegionStyle(const QString& style);
void PaintRegion(QPainter& painter, const RegionSpec& region);

// The window's outline: its rectangle with the chamfered corners cut off.
QPolygonF WindowOutline(QSize size, int chamfer);
bool IsWindowFill(const QString& fill);
void PaintWindow(QPainter& painter, QSize size, const QString& fill);
// The window's frame, drawn once the regions are in.
void PaintWindowEdge(QPainter& painter, QSize size, const QString& fill, int chamfer);

// The rectangle a caption goes in when the control line gives none.
QRect DefaultTextRect(const ControlSpec& control);

} // namespace j460::skingen
