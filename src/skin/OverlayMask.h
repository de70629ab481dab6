#pragma once

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace j460 {

// A skin's colour mask as runs: per row, in order, the spans it marks dark
// (the pixels colour overlays tint) and the single pixels it marks as a key's
// legend, with how much of the pixel the legend covers. Overlays walk these
// instead of testing every pixel of a key.
class OverlayMask
{
public:
    struct Segment
    {
        int left = 0;
        int right = 0;   // exclusive
        int legend = 0;  // 0: a dark span; else a legend pixel's coverage (1..255)
    };

    OverlayMask() = default;
    // Dark is every channel at most level; a legend pixel is red above it
    // with green and blue at most it.
    OverlayMask(const QImage& picture, int level);

    bool IsNull() const { return rowStarts_.empty(); }
    // The bytes the runs take.
    std::size_t ByteCount() const
    {
        return segments_.size() * sizeof(Segment) + rowStarts_.size() * sizeof(std::size_t);
    }

    // Calls visit(segment) for each segment of the row that meets [from, to), clipped to it.
    template <typename Visit>
    void ForEachSegment(int row, int from, int to, Visit visit) const
    {
        if (row < 0 || static_cast<std::size_t>(row) + 1 >= rowStarts_.size())
            return;
        const auto begin = segments_.begin() + static_cast<std::ptrdiff_t>(rowStarts_[static_cast<std::size_t>(row)]);
        const auto end = segments_.begin() + static_cast<std::ptrdiff_t>(rowStarts_[static_cast<std::size_t>(row) + 1]);
        for (auto segment = std::upper_bound(begin, end, from, [](int x, const Segment& s) { return x < s.right; });
             segment != end && segment->left < to; ++segment)
            visit(Segment{std::max(segment->left, from), std::min(segment->right, to), segment->legend});
    }

private:
    std::vector<Segment> segments_;
    std::vector<std::size_t> rowStarts_; // of each row in segments_, and the end
};

} // namespace j460
