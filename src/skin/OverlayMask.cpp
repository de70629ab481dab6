/*
 * Scans a mask picture into per-row segments, then indexes them: rowStarts_ marks where each row's
 * segments begin, and IndexBlocks records per 16-column block the first segment reaching past the
 * block's left, where ForEachSegment starts its scan.
 */
#include "skin/OverlayMask.h"

#include <limits>

namespace j460 {

OverlayMask::OverlayMask(const QImage& picture, int level)
{
    if (picture.isNull())
        return;
    // BGR888 gives three bytes per pixel, blue first, so pixel[2] is red.
    const QImage mask = picture.convertToFormat(QImage::Format_BGR888);
    width_ = std::min<int>(mask.width(), std::numeric_limits<std::uint16_t>::max());
    height_ = mask.height();
    rowStarts_.reserve(static_cast<std::size_t>(height_) + 1);
    for (int y = 0; y < height_; ++y) {
        rowStarts_.push_back(static_cast<std::uint32_t>(segments_.size()));
        const uchar* pixel = mask.constScanLine(y);
        for (int x = 0; x < width_; ++x, pixel += 3) {
            const bool darkRest = pixel[0] <= level && pixel[1] <= level; // blue and green
            const auto column = static_cast<std::uint16_t>(x);
            if (darkRest && pixel[2] <= level) {
                // A dark pixel extends the row's last segment only when that is a dark span ending
                // at x, so dark pixels 3, 4 and 5 make one segment [3, 6).
                const bool continues = segments_.size() > rowStarts_.back() && segments_.back().legend == 0
                    && segments_.back().right == x;
                if (continues)
                    ++segments_.back().right;
                else
                    segments_.push_back({column, static_cast<std::uint16_t>(x + 1), 0});
            } else if (darkRest) {
                segments_.push_back({column, static_cast<std::uint16_t>(x + 1), pixel[2]});
            }
        }
    }
    // The closing entry lets every row, the last included, read its end at y + 1.
    rowStarts_.push_back(static_cast<std::uint32_t>(segments_.size()));
    IndexBlocks();
}

void OverlayMask::IndexBlocks()
{
    blocksPerRow_ = (width_ + kBlockWidth - 1) / kBlockWidth;
    firstInBlock_.reserve(static_cast<std::size_t>(height_) * static_cast<std::size_t>(blocksPerRow_));
    for (int y = 0; y < height_; ++y) {
        std::uint32_t index = rowStarts_[static_cast<std::size_t>(y)];
        const std::uint32_t rowEnd = rowStarts_[static_cast<std::size_t>(y) + 1];
        for (int block = 0; block < blocksPerRow_; ++block) {
            // The index only moves forward within a row: for segments [0,5) and [20,40), block 1
            // (column 16) starts at [20,40).
            while (index < rowEnd && segments_[index].right <= block * kBlockWidth)
                ++index;
            firstInBlock_.push_back(index);
        }
    }
}

} // namespace j460
