#pragma once

#include "skin/SkinBitmap.h"
#include "skin/SkinRect.h"

#include <QImage>
#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace j460 {

// A picture of a skin (a state picture, or a window's drawn picture while it
// is not shown), held whole or only inside the area its controls draw from:
// the rest of a full-window picture is never read once the window's first
// look is made. Skin artwork is mostly flat: a stretch of one colour is held
// as that colour once, every other pixel as it is.
class SkinPicture
{
public:
    SkinPicture() = default;
    // Keeps every pixel as it is (the image shared), until Pack.
    explicit SkinPicture(const QImage& whole);
    // Keeps every pixel, packed.
    explicit SkinPicture(const PictureRows& whole);
    // Keeps the pixels inside area (clipped to the picture), packed, and nothing else.
    SkinPicture(const QImage& whole, const QRegion& area);
    SkinPicture(const PictureRows& whole, const QRegion& area);

    bool IsNull() const { return size_.isEmpty(); }
    QSize Size() const { return size_; }
    // The bytes the picture takes.
    std::size_t ByteCount() const;
    // The colour of a kept pixel; 0 for any other.
    ColorRef PixelAt(int x, int y) const;
    // The picture as an image: the kept pixels, black elsewhere; null for a null picture.
    QImage ToImage() const;
    // A picture that keeps every pixel is held as plain rows (quick to copy
    // from) until Pack, packed (small) until Unpack. A picture that keeps
    // only an area stays packed.
    void Pack();
    void Unpack();

    // Copies [from, to) of the row into the same place of target; pixels the
    // picture does not keep are left as they are.
    void CopyRowSpan(QImage& target, int row, int from, int to) const;
    // The same into line, the row's pixels in a picture width pixels wide.
    void CopyRowSpan(uchar* line, int width, int row, int from, int to) const;
    // Copies the block from of source to the position to; only kept pixels change.
    void Paste(QPoint to, const QImage& source, const SkinRect& from);

private:
    // A stretch of kept pixels of a row: of one colour (held once) or as they are.
    struct Span
    {
        int left = 0;
        int right = 0;
        std::uint32_t offset = 0; // of its first held pixel in pixels_
        bool flat = false;
    };
    void EncodeRun(const uchar* line, int left, int right);
    void Encode(const PictureRows& rows, const QRegion& area);
    void AddSpan(int left, int right, const uchar* pixels, bool flat);
    // Writes the kept pixels of [from, to) of the row into line, a whole row of pixels.
    void WriteRow(uchar* line, int row, int from, int to) const;

    // The kept spans of a row (0 <= row < height), in order.
    std::span<const Span> RowSpans(int row) const;
    // Calls visit(left, right, span) for every kept span of the row that meets [from, to), clipped to it.
    template <typename Visit>
    void ForEachSpan(int row, int from, int to, Visit visit) const;

    QSize size_;
    QImage whole_; // the rows as they are, when not packed
    bool keepsEveryPixel_ = true;
    std::vector<Span> spans_;
    std::vector<std::uint32_t> rowStarts_; // the first span of each row, then the end
    std::vector<uchar> pixels_;
};

// CopyArea from a skin picture: the rectangle, or its slanted trapezoid, from the same place.
void CopyArea(QImage& target, const SkinPicture& source, const SkinRect& rect, int slantLeft = 0, int slantRight = 0);

} // namespace j460
