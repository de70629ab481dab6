#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstdint>

namespace j460 {

// A rectangle the way skin files and the drawing code count: right and bottom
// exclusive. Inverted rectangles (right < left) are empty and stay so.
struct SkinRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    constexpr bool operator==(const SkinRect&) const = default;

    constexpr SkinRect Intersected(const SkinRect& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    constexpr SkinRect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }

    QRect ToQRect() const { return IsEmpty() ? QRect() : QRect(left, top, Width(), Height()); }
    static SkinRect FromQRect(const QRect& rect)
    {
        return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    }
};

// Colours as the skin files and the rest of the program write them: red in
// the low byte, then green, then blue.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(int red, int green, int blue)
{
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(ColorRef colour)
{
    return colour & 0xFF;
}
constexpr int GreenOf(ColorRef colour)
{
    return (colour >> 8) & 0xFF;
}
constexpr int BlueOf(ColorRef colour)
{
    return (colour >> 16) & 0xFF;
}
constexpr ColorRef InvertColorRef(ColorRef colour)
{
    return (colour ^ 0xFFFFFFu) & 0xFFFFFFu;
}
inline QColor ToQColor(ColorRef colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Integer division rounded half up, as the skin geometry rounds (num may be negative).
constexpr int DivRoundHalfUp(long long num, long long den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const long long twice = 2 * num + den;
    const long long q = twice / (2 * den);
    return static_cast<int>((twice % (2 * den) != 0 && twice < 0) ? q - 1 : q);
}

} // namespace j460
