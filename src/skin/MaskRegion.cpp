#include "skin/MaskRegion.h"

#include "skin/SkinLog.h"
#include "skin/SkinBitmap.h"
#include "support/Checksum.h"
#include "support/FileIo.h"

#include <QFile>
#include <QImage>

namespace j460 {
namespace {

// Where the BMP headers keep the bit count, the compression and, for
// bit-field pictures, the green mask.
constexpr int kBitCountOffset = 28;
constexpr int kCompressionOffset = 30;
constexpr int kGreenMaskOffset = 58;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kGreenMask565 = 0x07E0;

// How the mask file stores its pixels: its depth, and for 16 bits whether
// green has six bits (5-6-5) or five (5-5-5, the plain 16-bit form).
struct MaskFormat
{
    int bitsPerPixel = 0;
    bool sixBitGreen = false;
};

std::optional<MaskFormat> MaskFormatOf(QByteArrayView head)
{
    if (head.size() < kCompressionOffset + 4 || !head.startsWith("BM"))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
    MaskFormat format;
    format.bitsPerPixel = ReadLe16(bytes + kBitCountOffset);
    format.sixBitGreen = ReadLe32(bytes + kCompressionOffset) == kBitFields && head.size() >= kGreenMaskOffset + 4
        && ReadLe32(bytes + kGreenMaskOffset) == kGreenMask565;
    return format;
}

std::optional<MaskFormat> ReadMaskFormat(const QString& path)
{
    QFile file(path);
    if (!OpenRegularFile(file))
        return std::nullopt;
    return MaskFormatOf(file.read(kGreenMaskOffset + 4));
}

bool IsMaskDepth(int bitsPerPixel)
{
    return bitsPerPixel == 8 || bitsPerPixel == 15 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// Pixels compared at the file's precision: 16-bit files in 5-6-5 or 5-5-5 form.
QRgb ComparableColour(QRgb rgb, int bitsPerPixel, bool sixBitGreen)
{
    rgb &= 0xFFFFFF;
    if (bitsPerPixel > 16)
        return rgb;
    const int greenBits = sixBitGreen ? 6 : 5;
    return (qRed(rgb) >> 3) << 11 | (qGreen(rgb) >> (8 - greenBits)) << 5 | (qBlue(rgb) >> 3);
}

// Row by row, the runs of the first `columns` pixels where isInside(row, column) holds.
template <typename IsInside>
std::vector<QRect> RunsWhere(int height, int columns, IsInside isInside)
{
    std::vector<QRect> runs;
    runs.reserve(static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        int start = -1;
        for (int x = 0; x < columns; ++x) {
            const bool inside = isInside(row, x);
            if (inside && start < 0)
                start = x;
            else if (!inside && start >= 0) {
                runs.emplace_back(start, row, x - start, 1);
                start = -1;
            }
        }
        if (start >= 0)
            runs.emplace_back(start, row, columns - start, 1);
    }
    return runs;
}

// The runs of 24-bit rows (blue, green, red), taken by rows.Row(y), that
// differ from the key colour.
template <typename Rows>
std::vector<QRect> RunsBesideKey(const Rows& rows, int height, int columns, ColorRef keyColour)
{
    const uchar key[3] = {static_cast<uchar>(BlueOf(keyColour)), static_cast<uchar>(GreenOf(keyColour)),
                          static_cast<uchar>(RedOf(keyColour))};
    return RunsWhere(height, columns, [&](int row, int x) {
        const uchar* pixel = rows.Row(row) + 3 * x;
        return pixel[0] != key[0] || pixel[1] != key[1] || pixel[2] != key[2];
    });
}

} // namespace

std::vector<QRect> MaskRuns(const QImage& mask, int bitsPerPixel, bool sixBitGreen, ColorRef keyColour, int columns)
{
    const QRgb key = ComparableColour(qRgb(RedOf(keyColour), GreenOf(keyColour), BlueOf(keyColour)), bitsPerPixel,
                                      sixBitGreen);
    const QImage pixels = mask.convertToFormat(QImage::Format_RGB32);
    const ImageRows<const uchar> rows = ReadableRows(pixels);
    return RunsWhere(pixels.height(), std::min(columns, pixels.width()), [&](int row, int x) {
        const auto* line = reinterpret_cast<const QRgb*>(rows.Row(row));
        return ComparableColour(line[x], bitsPerPixel, sixBitGreen) != key;
    });
}

namespace {

QRegion RegionOfRuns(const std::vector<QRect>& runs)
{
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
    return region;
}

} // namespace

QRegion KeyedOutRegion(const QImage& picture, ColorRef keyColour)
{
    if (picture.format() != kSkinImageFormat)
        return RegionOfRuns(MaskRuns(picture, 24, false, keyColour, picture.width()));
    return RegionOfRuns(RunsBesideKey(ReadableRows(picture), picture.height(), picture.width(), keyColour));
}

namespace {

// The region of a mask of that format; readRows gives a 24-bit mask's rows,
// readImage any other depth's picture.
template <typename ReadRows, typename ReadImage>
std::optional<QRegion> MaskRegionOf(const std::optional<MaskFormat>& format, ColorRef keyColour, ReadRows readRows,
                                    ReadImage readImage)
{
    if (!format || !IsMaskDepth(format->bitsPerPixel)) {
        qCDebug(lcSkin) << "mask not taken: no BMP of a mask's depth";
        return std::nullopt;
    }
    // The walk closes an open run at the last column, which itself never counts.
    if (format->bitsPerPixel == 24) {
        // Compared as the file holds them, without converting a pixel.
        const PictureRows rows = readRows();
        if (rows.IsNull())
            return std::nullopt;
        return RegionOfRuns(RunsBesideKey(rows, rows.Size().height(), rows.Size().width() - 1, keyColour));
    }
    const QImage mask = readImage();
    if (mask.isNull())
        return std::nullopt;
    return RegionOfRuns(MaskRuns(mask, format->bitsPerPixel, format->sixBitGreen, keyColour, mask.width() - 1));
}

} // namespace

std::optional<QRegion> BuildMaskRegion(const QString& path, ColorRef keyColour)
{
    return MaskRegionOf(
        ReadMaskFormat(path), keyColour, [&path] { return ReadSkinPicture(path); },
        [&path] { return LoadBmpFile(path); });
}

std::optional<QRegion> BuildMaskRegion(const QByteArray& file, ColorRef keyColour)
{
    return MaskRegionOf(
        MaskFormatOf(file), keyColour, [&file] { return DecodeSkinPicture(file, false); },
        [&file] { return DecodeBmp(file); });
}

} // namespace j460
