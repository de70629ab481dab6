/*
 * Holds a skin picture either as a whole QImage of three-byte pixels or as per-row spans over a
 * kept region, where a span is one stored colour for a long stretch or the raw pixels it covers.
 * Encode fills rowStarts_, spans_ and pixels_ together, and each span's offset points into
 * pixels_. Every reader checks whole_ first and falls back to the spans, so PixelAt, ToImage,
 * WriteRow and Paste give the same pixels in both forms. Pack turns a whole image into spans;
 * Unpack reverses it only when the kept region was the whole picture.
 */
#include "skin/SkinPicture.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace j460 {
namespace {

constexpr int kPixelBytes = 3;
// From this many pixels of one colour on, a stretch is held as its colour
// once. Shorter ones stay with the pixels around them, which a redraw then
// copies in one go: the keyboard picture's keys, redrawn at every poll, are
// made of short stretches.
constexpr int kFlatStretch = 64;

using Runs = std::vector<std::pair<int, int>>; // [left, right) of kept pixels of a row, sorted

// Lists each row's column ranges of the area inside the picture: a rect over rows 2 to 4 and
// columns 10 to 19 adds [10, 20) to rows 2, 3 and 4. Clipping first means every y indexes a row.
std::vector<Runs> RunsOf(const QRegion& area, QSize size)
{
    std::vector<Runs> runs(static_cast<std::size_t>(size.height()));
    for (const QRect& rect : area.intersected(QRect(QPoint(), size))) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            runs[static_cast<std::size_t>(y)].emplace_back(rect.left(), rect.right() + 1);
    }
    // Sorting by left edge gives the order that ForEachSpan's binary search and Paste's grouping
    // rely on.
    for (Runs& row : runs)
        std::ranges::sort(row);
    return runs;
}

// One pixel, then the pixels written so far copied after themselves: a few
// block copies instead of one per pixel.
void FillPixels(uchar* out, const uchar* pixel, int count)
{
    if (count <= 0)
        return;
    std::memcpy(out, pixel, kPixelBytes);
    const auto total = static_cast<std::size_t>(kPixelBytes * count);
    // Each pass doubles the filled bytes. For 5 pixels, total is 15: copies of 3, 6 and then 3
    // bytes fill it after the first pixel.
    for (std::size_t done = kPixelBytes; done < total;) {
        const std::size_t step = std::min(done, total - done);
        std::memcpy(out + done, out, step);
        done += step;
    }
}

} // namespace

SkinPicture::SkinPicture(const QImage& whole)
{
    if (whole.isNull())
        return;
    size_ = whole.size();
    whole_ = whole.format() == kSkinImageFormat ? whole : whole.convertToFormat(kSkinImageFormat);
}

SkinPicture::SkinPicture(const PictureRows& whole) : SkinPicture(whole, QRegion(QRect(QPoint(), whole.Size()))) {}

SkinPicture::SkinPicture(const QImage& whole, const QRegion& area) : SkinPicture(PictureRows(whole), area) {}

SkinPicture::SkinPicture(const PictureRows& whole, const QRegion& area)
{
    if (!whole.IsNull())
        Encode(whole, area);
}

void SkinPicture::Encode(const PictureRows& rows, const QRegion& area)
{
    size_ = rows.Size();
    // True only when the area leaves no pixel of the picture out.
    keepsEveryPixel_ = QRegion(QRect(QPoint(), size_)).subtracted(area).isEmpty();
    const std::vector<Runs> runs = RunsOf(area, size_);
    for (int y = 0; y < size_.height(); ++y) {
        // Row y owns spans [rowStarts_[y], rowStarts_[y + 1]).
        rowStarts_.push_back(static_cast<std::uint32_t>(spans_.size()));
        for (const auto& [left, right] : runs[static_cast<std::size_t>(y)])
            EncodeRun(rows.Row(y), left, right);
    }
    // The end marker gives the last row an upper bound in RowSpans.
    rowStarts_.push_back(static_cast<std::uint32_t>(spans_.size()));
    spans_.shrink_to_fit();
    pixels_.shrink_to_fit();
}

void SkinPicture::Pack()
{
    if (whole_.isNull())
        return;
    // Clearing whole_ before Encode leaves the picture in span form, which every reader then uses.
    const QImage rows = std::exchange(whole_, QImage());
    Encode(PictureRows(rows), QRegion(rows.rect()));
}

void SkinPicture::Unpack()
{
    // A picture that leaves pixels out stays encoded, and so does one already whole or empty.
    if (!whole_.isNull() || IsNull() || !keepsEveryPixel_)
        return;
    whole_ = ToImage();
    spans_ = {};
    rowStarts_ = {};
    pixels_ = {};
}

std::size_t SkinPicture::ByteCount() const
{
    // Counts the storage of both forms, since only one of them is filled at a time.
    return static_cast<std::size_t>(whole_.sizeInBytes()) + pixels_.size() + spans_.size() * sizeof(Span)
        + rowStarts_.size() * sizeof(std::uint32_t);
}

// Splits [left, right) of the line into stretches of one colour and runs of other pixels.
void SkinPicture::EncodeRun(const uchar* line, int left, int right)
{
    for (int x = left; x < right;) {
        const uchar* pixel = line + kPixelBytes * x;
        int end = x + 1;
        while (end < right && std::memcmp(line + kPixelBytes * end, pixel, kPixelBytes) == 0)
            ++end;
        // 70 pixels of one colour and then 3 of another give a flat span [0, 70) holding 3 bytes,
        // then a raw span [70, 73) holding 9.
        AddSpan(x, end, pixel, end - x >= kFlatStretch);
        x = end;
    }
}

void SkinPicture::AddSpan(int left, int right, const uchar* pixels, bool flat)
{
    const std::size_t bytes = static_cast<std::size_t>(kPixelBytes * (flat ? 1 : right - left));
    // Spans from index rowStarts_.back() on belong to the current row, so a merge never joins two
    // rows.
    const bool rowHasSpans = spans_.size() > rowStarts_.back();
    // Touching raw spans merge because the previous span's bytes were the last appended, so its
    // bytes and the new ones stay contiguous in pixels_.
    if (!flat && rowHasSpans && !spans_.back().flat && spans_.back().right == left)
        spans_.back().right = right;
    else
        spans_.push_back({left, right, static_cast<std::uint32_t>(pixels_.size()), flat});
    pixels_.insert(pixels_.end(), pixels, pixels + bytes);
}

std::span<const SkinPicture::Span> SkinPicture::RowSpans(int row) const
{
    const std::uint32_t first = rowStarts_[static_cast<std::size_t>(row)];
    return {spans_.data() + first, rowStarts_[static_cast<std::size_t>(row) + 1] - first};
}

template <typename Visit>
void SkinPicture::ForEachSpan(int row, int from, int to, Visit visit) const
{
    if (row < 0 || row >= size_.height())
        return;
    // A row's spans are sorted and apart: the first that ends after from, then on while they start before to.
    const std::span<const Span> spans = RowSpans(row);
    // With spans [0, 5), [5, 80) and [90, 100), from 5 and to 95, the search starts at [5, 80) and
    // visits [5, 80) and [90, 95).
    for (auto span = std::ranges::upper_bound(spans, from, {}, &Span::right); span != spans.end() && span->left < to;
         ++span) {
        const int left = std::max(span->left, from);
        const int right = std::min(span->right, to);
        if (left < right)
            visit(left, right, *span);
    }
}

ColorRef SkinPicture::PixelAt(int x, int y) const
{
    if (!whole_.isNull())
        return PixelColor(whole_, x, y);
    // A pixel outside every kept span reads as 0.
    ColorRef colour = 0;
    ForEachSpan(y, x, x + 1, [&](int left, int, const Span& span) {
        // A flat span holds one pixel for its whole stretch, so only raw spans step into their
        // bytes by the column offset.
        const uchar* pixel = pixels_.data() + span.offset + (span.flat ? 0 : kPixelBytes * (left - span.left));
        colour = MakeColorRef(pixel[2], pixel[1], pixel[0]);
    });
    return colour;
}

QImage SkinPicture::ToImage() const
{
    // A picture already whole hands back its image, and an empty one a null image.
    if (IsNull() || !whole_.isNull())
        return whole_;
    QImage image(size_, kSkinImageFormat);
    if (image.isNull())
        return {};
    // Pixels left out of the kept region come out black.
    image.fill(Qt::black);
    for (int y = 0; y < size_.height(); ++y)
        CopyRowSpan(image, y, 0, size_.width());
    return image;
}

void SkinPicture::CopyRowSpan(QImage& target, int row, int from, int to) const
{
    if (row >= 0 && row < target.height())
        CopyRowSpan(target.scanLine(row), target.width(), row, from, to);
}

void SkinPicture::CopyRowSpan(uchar* line, int width, int row, int from, int to) const
{
    // Clamping to [0, width) keeps writes inside the line, and a reversed range writes nothing.
    WriteRow(line, row, std::max(from, 0), std::min(to, width));
}

void SkinPicture::WriteRow(uchar* line, int row, int from, int to) const
{
    if (!whole_.isNull()) {
        // In whole form the range is also cut to the held image's width.
        to = std::min(to, whole_.width());
        if (row >= 0 && row < whole_.height() && from < to)
            std::memcpy(line + kPixelBytes * from, whole_.constScanLine(row) + kPixelBytes * from,
                        static_cast<std::size_t>(kPixelBytes * (to - from)));
        return;
    }
    ForEachSpan(row, from, to, [&](int left, int right, const Span& span) {
        const uchar* held = pixels_.data() + span.offset;
        if (span.flat)
            FillPixels(line + kPixelBytes * left, held, right - left);
        else
            std::memcpy(line + kPixelBytes * left, held + kPixelBytes * (left - span.left),
                        static_cast<std::size_t>(kPixelBytes * (right - left)));
    });
}

// The rows the block lands on are held anew; the others keep their spans.
void SkinPicture::Paste(QPoint to, const QImage& source, const SkinRect& from)
{
    if (!whole_.isNull()) {
        CopyBlock(whole_, to, source, from);
        return;
    }
    // The block moves by dx and dy: from at (10, 10) pasted to (0, 4) gives dx -10 and dy -6, so
    // source row y - dy lands on row y.
    const SkinRect clipped = from.Intersected({0, 0, source.width(), source.height()});
    const int dx = to.x() - from.left;
    const int dy = to.y() - from.top;
    const SkinRect area = clipped.Moved(dx, dy).Intersected({0, 0, size_.width(), size_.height()});
    if (area.IsEmpty())
        return;
    std::vector<uchar> line(static_cast<std::size_t>(kPixelBytes * size_.width()));
    SkinPicture pasted;
    pasted.size_ = size_;
    for (int y = 0; y < size_.height(); ++y) {
        pasted.rowStarts_.push_back(static_cast<std::uint32_t>(pasted.spans_.size()));
        const std::span<const Span> spans = RowSpans(y);
        const auto begin = spans.begin();
        const auto end = spans.end();
        // Rows the block misses copy their spans unchanged into the new picture.
        if (y < area.top || y >= area.bottom) {
            for (auto span = begin; span != end; ++span)
                pasted.AddSpan(span->left, span->right, pixels_.data() + span->offset, span->flat);
            continue;
        }
        // The row is decoded in full, then the block's columns are overwritten with source pixels
        // before re-encoding.
        WriteRow(line.data(), y, 0, size_.width());
        std::memcpy(line.data() + kPixelBytes * area.left,
                    source.constScanLine(y - dy) + kPixelBytes * (area.left - dx),
                    static_cast<std::size_t>(kPixelBytes * area.Width()));
        // Touching spans form one group, encoded again as a whole: spans [0, 64), [64, 70) and
        // [80, 90) give groups [0, 70) and [80, 90). Pasted pixels in columns the row did not keep
        // are not stored.
        int runLeft = begin == end ? 0 : begin->left;
        for (auto span = begin; span != end; ++span) {
            const bool runEnds = span + 1 == end || (span + 1)->left != span->right;
            if (!runEnds)
                continue;
            pasted.EncodeRun(line.data(), runLeft, span->right);
            if (span + 1 != end)
                runLeft = (span + 1)->left;
        }
    }
    // Closes the last row as Encode does, so the new picture keeps the same row layout.
    pasted.rowStarts_.push_back(static_cast<std::uint32_t>(pasted.spans_.size()));
    *this = std::move(pasted);
}

void CopyArea(QImage& target, const SkinPicture& source, const SkinRect& rect, int slantLeft, int slantRight)
{
    if (target.isNull() || source.IsNull() || rect.IsEmpty())
        return;
    // Rows are cut to the target and the source picture; columns come from the slanted edges of
    // each row.
    const int top = std::max(rect.top, 0);
    const int bottom = std::min({rect.bottom, target.height(), source.Size().height()});
    if (top >= bottom)
        return;
    const ImageRows<uchar> rows = WritableRows(target);
    for (int row = top; row < bottom; ++row)
        source.CopyRowSpan(rows.Row(row), target.width(), row, SlantedLeftEdge(rect, row, slantLeft),
                           SlantedRightEdge(rect, row, slantRight));
}

} // namespace j460
