#pragma once

#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace j460 {

// A skin's colour mask as runs: per row, in order, the spans it marks dark
// (the pixels colour overlays tint) and the single pixels it marks as a key's
// legend, with how much of the pixel the legend covers. Overlays walk these
// instead of testing every pixel of a key.
class OverlayMask
{
public:
    OverlayMask() = default;
    // Dark is every channel at most level; a legend pixel is red above it
    // with green and blue at most it. Columns from 65535 on are not kept.
    OverlayMask(const QImage& picture, int level);

    bool IsNull() const { return rowStarts_.empty(); }

    // Calls visit(left, right, legend) for each segment of the row that meets
    // [from, to), clipped to it; legend is 0 for a dark span, else the
    // coverage (1..255) of a legend pixel.
    template <typename Visit>
    void ForEachSegment(int row, int from, int to, Visit visit) const
    {
        if (row < 0 || row >= height_ || to <= from || from >= width_)
            return;
        from = std::max(from, 0);
        const std::size_t rowEnd = rowStarts_[static_cast<std::size_t>(row) + 1];
        const int block = row * blocksPerRow_ + from / kBlockWidth;
        std::size_t index = firstInBlock_[static_cast<std::size_t>(block)];
        while (index < rowEnd && segments_[index].right <= from)
            ++index;
        for (; index < rowEnd && segments_[index].left < to; ++index) {
            const Segment& segment = segments_[index];
            visit(std::max<int>(segment.left, from), std::min<int>(segment.right, to), segment.legend);
        }
    }

private:
    // Small, so that the rows a key covers stay in the cache between frames.
    struct Segment
    {
        std::uint16_t left = 0;
        std::uint16_t right = 0; // exclusive
        std::uint8_t legend = 0;
    };

    void IndexBlocks();

    // Columns per block of the index that finds a row's first segment at a column.
    static constexpr int kBlockWidth = 16;

    int width_ = 0;
    int height_ = 0;
    int blocksPerRow_ = 0;
    std::vector<Segment> segments_;
    std::vector<std::uint32_t> rowStarts_;    // of each row in segments_, and the end
    std::vector<std::uint32_t> firstInBlock_; // per row and block: its first segment ending past the block's left
};

} // namespace j460
