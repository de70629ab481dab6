#pragma once

#include "skin/SkinRect.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace j460 {

// The fields of one "BUTTONPOS" value as the C library reads it.
struct ControlLine
{
    QString name;
    QByteArray flags;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int a = -32768; // -32768: absent
    int b = -32768;
    int c = -1;
    int d = -1;
};

// Reads "name,flags x,y,width,height[,A,B,C,D]"; nothing unless the name,
// the flags and the numbers up to the height were read.
std::optional<ControlLine> ParseControlLine(const QByteArray& value);

// Where a control line puts its control.
struct ControlGeometry
{
    SkinRect rect;
    SkinRect textRect;
    int slantLeft = 0;
    int slantRight = 0;
    bool once = false;
};

// Offsets, the clamp to the background and the slant or text rectangle of A..D.
// Nothing when the line has no name or no positive size.
std::optional<ControlGeometry> GeometryOfLine(const ControlLine& line, int offsetX, int offsetY, QSize background);

} // namespace j460
