#pragma once

#include "skin/SkinRect.h"

#include <QImage>
#include <QRegion>

#include <cstddef>
#include <vector>

namespace j460 {

// A state picture of a skin (normal, over, down, disabled, hidden), held
// whole or only inside the area its controls draw from: the rest of a
// full-window picture is never read once the window's first look is made.
class SkinPicture
{
public:
    SkinPicture() = default;
    // Keeps every pixel, sharing the image.
    explicit SkinPicture(const QImage& whole) : size_(whole.size()), whole_(whole) {}
    // Keeps the pixels inside area (clipped to the picture) and nothing else.
    SkinPicture(const QImage& whole, const QRegion& area);

    bool IsNull() const { return size_.isEmpty(); }
    QSize Size() const { return size_; }
    // The bytes of pixels held.
    std::size_t ByteCount() const { return whole_.isNull() ? pixels_.size() : static_cast<std::size_t>(whole_.sizeInBytes()); }
    // The picture when it is kept whole, else a null image.
    const QImage& Whole() const { return whole_; }

    // Copies [from, to) of the row into the same place of target; pixels the
    // picture does not keep are left as they are.
    void CopyRowSpan(QImage& target, int row, int from, int to) const;
    // Copies the block from of source to the position to; only kept pixels change.
    void Paste(QPoint to, const QImage& source, const SkinRect& from);

private:
    struct Span
    {
        int left = 0;
        int right = 0;
        std::size_t offset = 0; // of its first pixel in pixels_
    };

    // Calls visit(x, pixel) for every kept run of the row that meets [from, to), clipped to it.
    template <typename Visit>
    void ForEachRun(int row, int from, int to, Visit visit) const;

    QSize size_;
    QImage whole_;
    std::vector<std::vector<Span>> rows_;
    std::vector<uchar> pixels_;
};

// CopyArea from a state picture: the rectangle, or its slanted trapezoid, from the same place.
void CopyArea(QImage& target, const SkinPicture& source, const SkinRect& rect, int slantLeft = 0,
              int slantRight = 0);

} // namespace j460
