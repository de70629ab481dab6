#include "skin/SkinPicture.h"

#include "skin/SkinBitmap.h"

#include <algorithm>
#include <cstring>

namespace j460 {
namespace {

constexpr int kPixelBytes = 3;

} // namespace

SkinPicture::SkinPicture(const QImage& whole, const QRegion& area)
{
    if (whole.isNull())
        return;
    size_ = whole.size();
    rows_.resize(static_cast<std::size_t>(size_.height()));
    // The region's rectangles do not overlap; a row's runs are sorted and
    // runs that touch are joined.
    std::vector<std::vector<std::pair<int, int>>> runs(rows_.size());
    for (const QRect& rect : area.intersected(whole.rect())) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            runs[static_cast<std::size_t>(y)].emplace_back(rect.left(), rect.right() + 1);
    }
    for (std::size_t y = 0; y < runs.size(); ++y) {
        std::ranges::sort(runs[y]);
        const uchar* line = whole.constScanLine(static_cast<int>(y));
        for (const auto& [left, right] : runs[y]) {
            std::vector<Span>& spans = rows_[y];
            if (!spans.empty() && spans.back().right == left)
                spans.back().right = right;
            else
                spans.push_back({left, right, pixels_.size()});
            pixels_.insert(pixels_.end(), line + kPixelBytes * left, line + kPixelBytes * right);
        }
    }
    pixels_.shrink_to_fit();
}

template <typename Visit>
void SkinPicture::ForEachRun(int row, int from, int to, Visit visit) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    // A row's runs are sorted and apart: the first that ends after from, then on while they start before to.
    const std::vector<Span>& spans = rows_[static_cast<std::size_t>(row)];
    auto span = std::ranges::upper_bound(spans, from, {}, &Span::right);
    for (; span != spans.end() && span->left < to; ++span) {
        const int left = std::max(span->left, from);
        const int right = std::min(span->right, to);
        if (left < right)
            visit(left, right, span->offset + static_cast<std::size_t>(kPixelBytes * (left - span->left)));
    }
}

void SkinPicture::CopyRowSpan(QImage& target, int row, int from, int to) const
{
    if (row >= target.height())
        return;
    from = std::max(from, 0);
    to = std::min(to, target.width());
    if (to <= from)
        return;
    uchar* line = target.scanLine(row);
    if (!whole_.isNull()) {
        if (row < whole_.height() && from < whole_.width())
            std::memcpy(line + kPixelBytes * from, whole_.constScanLine(row) + kPixelBytes * from,
                        static_cast<std::size_t>(kPixelBytes * (std::min(to, whole_.width()) - from)));
        return;
    }
    ForEachRun(row, from, to, [&](int left, int right, std::size_t offset) {
        std::memcpy(line + kPixelBytes * left, pixels_.data() + offset,
                    static_cast<std::size_t>(kPixelBytes * (right - left)));
    });
}

void SkinPicture::Paste(QPoint to, const QImage& source, const SkinRect& from)
{
    if (!whole_.isNull()) {
        CopyBlock(whole_, to, source, from);
        return;
    }
    const SkinRect clipped = from.Intersected({0, 0, source.width(), source.height()});
    const int dx = to.x() - from.left;
    const int dy = to.y() - from.top;
    const SkinRect area = clipped.Moved(dx, dy);
    for (int row = area.top; row < area.bottom; ++row) {
        const uchar* line = source.constScanLine(row - dy);
        ForEachRun(row, area.left, area.right, [&](int left, int right, std::size_t offset) {
            std::memcpy(pixels_.data() + offset, line + kPixelBytes * (left - dx),
                        static_cast<std::size_t>(kPixelBytes * (right - left)));
        });
    }
}

void CopyArea(QImage& target, const SkinPicture& source, const SkinRect& rect, int slantLeft, int slantRight)
{
    if (target.isNull() || source.IsNull() || rect.IsEmpty())
        return;
    const int top = std::max(rect.top, 0);
    const int bottom = std::min({rect.bottom, target.height(), source.Size().height()});
    for (int row = top; row < bottom; ++row)
        source.CopyRowSpan(target, row, SlantedLeftEdge(rect, row, slantLeft), SlantedRightEdge(rect, row, slantRight));
}

} // namespace j460
