#include "skin/SkinControlLine.h"

#include <algorithm>
#include <cstdio>

namespace j460 {
namespace {

constexpr int kAbsent = -32768;
// Name and flags are at most 259 characters; longer ones end the line.
constexpr int kFieldSize = 260;
constexpr char kLinePattern[] = "%259[^,],%259[^0-9]%d,%d,%d,%d,%d,%d,%d,%d";
constexpr int kFieldsUpToHeight = 6;
constexpr char kOnceFlag[] = "ONCE,";
// Far beyond any picture, and small enough that the drawing and hit tests
// can add coordinates and slants without leaving int.
constexpr long long kCoordinateLimit = 1 << 24;

// A coordinate summed in a wider type, clamped to what the drawing handles.
int Coordinate(long long value)
{
    return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

} // namespace

std::optional<ControlLine> ParseControlLine(const QByteArray& value)
{
    char name[kFieldSize] = {};
    char flags[kFieldSize] = {};
    ControlLine line;
    const int fields = std::sscanf(value.constData(), kLinePattern, name, flags, &line.x, &line.y, &line.width,
                                   &line.height, &line.a, &line.b, &line.c, &line.d);
    if (fields < kFieldsUpToHeight)
        return std::nullopt;
    line.name = QString::fromUtf8(name);
    line.flags = QByteArray(flags);
    return line;
}

namespace {

void ApplySlant(const ControlLine& line, ControlGeometry& geometry)
{
    const int a = Coordinate(line.a);
    const int b = line.b == kAbsent ? a : Coordinate(line.b);
    geometry.slantLeft = a;
    geometry.slantRight = b;
    if (a > 0)
        geometry.textRect.left += a;
    if (b < 0)
        geometry.textRect.right += b;
}

void ApplyTextRect(const ControlLine& line, ControlGeometry& geometry)
{
    const SkinRect& rect = geometry.rect;
    // Within the control rectangle, so the sums fit in int once taken.
    if (line.c > 0 && line.a >= rect.left && 0LL + line.a + line.c <= rect.right) {
        geometry.textRect.left = line.a;
        geometry.textRect.right = line.a + line.c;
    }
    if (line.d > 0 && line.b >= rect.top && 0LL + line.b + line.d <= rect.bottom) {
        geometry.textRect.top = line.b;
        geometry.textRect.bottom = line.b + line.d;
    }
}

} // namespace

std::optional<ControlGeometry> GeometryOfLine(const ControlLine& line, int offsetX, int offsetY, QSize background)
{
    if (line.name.isEmpty() || line.width <= 0 || line.height <= 0)
        return std::nullopt;
    ControlGeometry geometry;
    SkinRect& rect = geometry.rect;
    rect.left = Coordinate(0LL + line.x + offsetX);
    rect.top = Coordinate(0LL + line.y + offsetY);
    rect.right = Coordinate(0LL + rect.left + line.width);
    rect.bottom = Coordinate(0LL + rect.top + line.height);
    if (rect.right >= background.width())
        rect.right = background.width() - 1;
    if (rect.bottom >= background.height())
        rect.bottom = background.height() - 1;
    geometry.textRect = rect;
    geometry.once = line.flags.contains(kOnceFlag);

    if (line.a == kAbsent)
        return geometry;
    const bool slanted = line.c < 0 && line.d < 0;
    if (slanted)
        ApplySlant(line, geometry);
    else
        ApplyTextRect(line, geometry);
    return geometry;
}

} // namespace j460
