#include "e2e/ScreenLook.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace j460::test {
namespace {

// At a glyph's edge the text differs from its background by more than this in
// some colour channel. A disabled text (0x808080 on the menus' 0x323232)
// differs by 78 at most, less where its anti-aliased strokes cover a pixel in part.
constexpr int kStrongContrast = 40;
// Left out all round: a window's own frame. A black box in a frame is flat.
constexpr int kFrameWidth = 2;
// The outline of a glyph, a word or a button is at most this many rows
// high; higher ones are frames and panels, and text lies inside them.
constexpr int kGlyphMaxHeight = 40;
// Lower runs of rows are rules and separators.
constexpr int kLineMinHeight = 5;

int Contrast(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

bool IsFlat(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(row, row + image.width(), [first](QRgb pixel) { return pixel != first; }))
            return false;
    }
    return true;
}

// The pixels that differ strongly from their left or upper neighbour: the
// outlines of what is drawn, wherever its background changes slowly.
std::vector<std::uint8_t> Outlines(const QImage& image)
{
    const int width = image.width();
    std::vector<std::uint8_t> outline(static_cast<std::size_t>(width * image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* above = y > 0 ? reinterpret_cast<const QRgb*>(image.constScanLine(y - 1)) : nullptr;
        for (int x = 0; x < width; ++x) {
            const bool left = x > 0 && Contrast(row[x], row[x - 1]) > kStrongContrast;
            const bool up = above && Contrast(row[x], above[x]) > kStrongContrast;
            outline[static_cast<std::size_t>(y * width + x)] = left || up;
        }
    }
    return outline;
}

struct RowSpan
{
    int top;
    int bottom;
};

// Follows one 8-connected outline from (x, y), clearing it; the rows it spans.
RowSpan TakeOutline(std::vector<std::uint8_t>& outline, int width, int height, int x, int y)
{
    RowSpan span{y, y};
    std::vector<std::pair<int, int>> pending{{x, y}};
    outline[static_cast<std::size_t>(y * width + x)] = 0;
    while (!pending.empty()) {
        const auto [px, py] = pending.back();
        pending.pop_back();
        span.top = std::min(span.top, py);
        span.bottom = std::max(span.bottom, py);
        for (int ny = std::max(py - 1, 0); ny <= std::min(py + 1, height - 1); ++ny) {
            for (int nx = std::max(px - 1, 0); nx <= std::min(px + 1, width - 1); ++nx) {
                std::uint8_t& pixel = outline[static_cast<std::size_t>(ny * width + nx)];
                if (pixel) {
                    pixel = 0;
                    pending.emplace_back(nx, ny);
                }
            }
        }
    }
    return span;
}

// The rows each outline of a glyph's height spans.
std::vector<RowSpan> GlyphRows(std::vector<std::uint8_t> outline, int width, int height)
{
    std::vector<RowSpan> glyphs;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!outline[static_cast<std::size_t>(y * width + x)])
                continue;
            const RowSpan span = TakeOutline(outline, width, height, x, y);
            if (span.bottom - span.top < kGlyphMaxHeight)
                glyphs.push_back(span);
        }
    }
    return glyphs;
}

// Lines of text: the runs of rows that glyphs cover, high enough.
int CountLines(const std::vector<RowSpan>& glyphs, int height)
{
    std::vector<bool> covered(static_cast<std::size_t>(height), false);
    for (const RowSpan& glyph : glyphs)
        std::fill(covered.begin() + glyph.top, covered.begin() + glyph.bottom + 1, true);
    int lines = 0;
    int run = 0;
    for (int y = 0; y <= height; ++y) {
        if (y < height && covered[static_cast<std::size_t>(y)]) {
            ++run;
            continue;
        }
        if (run >= kLineMinHeight)
            ++lines;
        run = 0;
    }
    return lines;
}

} // namespace

AreaLook LookAt(const QImage& screen, const QRect& area)
{
    const QRect inside = area.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth) & screen.rect();
    if (inside.isEmpty())
        return {};
    const QImage image = screen.copy(inside).convertToFormat(QImage::Format_RGB32);
    AreaLook look;
    look.flat = IsFlat(image);
    look.flatColour = look.flat ? image.pixel(0, 0) : 0;
    look.textLines = CountLines(GlyphRows(Outlines(image), image.width(), image.height()), image.height());
    return look;
}

} // namespace j460::test
