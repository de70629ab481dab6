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
        return segments_.size() * sizeof(Segment) + (rowStarts_.size() + firstInBlock_.size()) * sizeof(std::size_t);
    }

    // Calls visit(segment) for each segment of the row that meets [from, to), clipped to it.
    template <typename Visit>
    void ForEachSegment(int row, int from, int to, Visit visit) const
    {
        if (row < 0 || row >= height_ || to <= from || from >= width_)
            return;
        from = std::max(from, 0);
        const std::size_t rowEnd = rowStarts_[static_cast<std::size_t>(row) + 1];
        std::size_t index = firstInBlock_[static_cast<std::size_t>(row * blocksPerRow_ + from / kBlockWidth)];
        while (index < rowEnd && segments_[index].right <= from)
            ++index;
        for (; index < rowEnd && segments_[index].left < to; ++index) {
            const Segment& segment = segments_[index];
            visit(Segment{std::max(segment.left, from), std::min(segment.right, to), segment.legend});
        }
    }

private:
    void IndexBlocks();

    // Columns per block of the index that finds a row's first segment at a column.
    static constexpr int kBlockWidth = 16;

    int width_ = 0;
    int height_ = 0;
    int blocksPerRow_ = 0;
    std::vector<Segment> segments_;
    std::vector<std::size_t> rowStarts_;    // of each row in segments_, and the end
    std::vector<std::size_t> firstInBlock_; // per row and block: its first segment ending past the block's left
};

} // namespace j460
