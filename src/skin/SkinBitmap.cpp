/*
 * Reads skin pictures and offers 24-bit pixel operations on them. ReadSkinPicture takes a picture
 * from the start-up read-ahead or reads the file up to a size limit, decoding by file name as JPEG
 * or otherwise as BMP. An uncompressed 24-bit BMP is used in place: PictureRows points into the
 * file's bytes with a signed stride, and other BMPs are decoded by QImageReader after a header
 * size check. PictureRows converts decoded images to kSkinImageFormat, crops by shrinking only its
 * size, and copies rows out in ToImage. The pixel helpers assume three bytes per pixel in blue,
 * green, red order.
 */
#include "skin/SkinBitmap.h"

#include "skin/PictureReadAhead.h"
#include "skin/SkinLog.h"
#include "support/FileIo.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace j460 {

bool IsJpegFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

// Products are formed in qint64, so huge claimed sides cannot overflow. Example: 4096 x 2304
// passes, while 4096 x 4096 exceeds the pixel cap.
bool IsAllowedPictureSize(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kLargestPictureSide && height <= kLargestPictureSide
        && width * height <= kLargestPicturePixels;
}

namespace {

QImage ReadBmpImage(QIODevice* device, const QString& path)
{
    // The size comes from the header before anything is decoded; an unreadable header gives an
    // invalid size, which is refused.
    QImageReader reader(device, "bmp");
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!IsAllowedPictureSize(size.width(), size.height())) {
        qCDebug(lcSkin) << "BMP of no allowed size:" << path << size;
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        qCDebug(lcSkin) << "not a readable BMP:" << path << reader.errorString();
    return image;
}

// The rows of a BMP of uncompressed 24-bit pixels where the file holds them;
// nothing for any other BMP.
std::optional<PictureRows> PlainBmpRows(const QByteArray& file)
{
    // The compression field occupies bytes 30 to 33, so 34 bytes cover every field read below.
    constexpr qsizetype kHeaderEnd = 34; // up to and with the compression field
    constexpr quint32 kSmallestInfoHeader = 40;
    if (file.size() < kHeaderEnd || !file.startsWith("BM"))
        return std::nullopt;
    const auto* header = reinterpret_cast<const uchar*>(file.constData());
    const quint32 offset = qFromLittleEndian<quint32>(header + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(header + 14);
    const qint32 width = qFromLittleEndian<qint32>(header + 18);
    const qint32 height = qFromLittleEndian<qint32>(header + 22);
    const quint16 bits = qFromLittleEndian<quint16>(header + 28);
    const quint32 compression = qFromLittleEndian<quint32>(header + 30);
    if (infoSize < kSmallestInfoHeader || bits != 24 || compression != 0)
        return std::nullopt;
    const qint64 rows = height < 0 ? -qint64{height} : qint64{height};
    if (!IsAllowedPictureSize(width, rows))
        return std::nullopt;
    // BMP rows are padded to four bytes. Example: width 5 gives 15 bytes, and (15 + 3) / 4 * 4 =
    // 16.
    const qint64 stride = (qint64{width} * 3 + 3) / 4 * 4;
    // Pixel data must begin after the 14-byte file header and the info header, and every row must
    // lie inside the file.
    if (offset < 14 + qint64{infoSize} || offset + stride * rows > file.size())
        return std::nullopt;
    // Rows go bottom-up unless the height is negative.
    const qint64 first = height < 0 ? offset : offset + stride * (rows - 1);
    return PictureRows(file, QSize(width, static_cast<int>(rows)), first, height < 0 ? stride : -stride);
}

PictureRows BmpRows(const QByteArray& file)
{
    if (std::optional<PictureRows> rows = PlainBmpRows(file))
        return *std::move(rows);
    // Any other BMP (other depths, compression or a malformed header) is decoded fully and
    // converted.
    return PictureRows(DecodeBmp(file));
}

} // namespace

PictureRows::PictureRows(QImage image)
{
    // A null or unconvertible image leaves the default rows, whose empty size makes IsNull true.
    if (!image.isNull() && image.format() != kSkinImageFormat)
        image = image.convertToFormat(kSkinImageFormat);
    if (image.isNull())
        return;
    image_ = std::move(image);
    size_ = image_.size();
    first_ = image_.constBits();
    stride_ = image_.bytesPerLine();
}

PictureRows::PictureRows(QByteArray file, QSize size, qsizetype first, qsizetype stride)
    : file_(std::move(file)), size_(size), stride_(stride)
{
    first_ = reinterpret_cast<const uchar*>(file_.constData()) + first;
}

// Only the size shrinks; first_ and stride_ stay, so the rows still index the full data, and a
// non-positive maximum keeps that side.
void PictureRows::Crop(int maxWidth, int maxHeight)
{
    if (maxWidth > 0)
        size_.setWidth(std::min(maxWidth, size_.width()));
    if (maxHeight > 0)
        size_.setHeight(std::min(maxHeight, size_.height()));
}

QImage PictureRows::ToImage() const
{
    // The held image is returned only when uncropped; file rows and cropped images are copied row
    // by row, 3 * width bytes each.
    if (!image_.isNull() && image_.size() == size_)
        return image_;
    QImage image(size_, kSkinImageFormat);
    if (image.isNull())
        return {};
    for (int y = 0; y < size_.height(); ++y)
        std::memcpy(image.scanLine(y), Row(y), static_cast<std::size_t>(3 * size_.width()));
    return image;
}

QImage LoadBmpFile(const QString& path)
{
    QFile file(path);
    // The file-size cap is checked before any header is read.
    if (!OpenRegularFile(file) || file.size() > kLargestPictureFile)
        return {};
    return ReadBmpImage(&file, path);
}

QImage DecodeBmp(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return ReadBmpImage(&buffer, QStringLiteral("(bytes)"));
}

PictureRows DecodeSkinPicture(const QByteArray& file, bool jpeg)
{
    return jpeg ? PictureRows(DecodeJpeg(file)) : BmpRows(file);
}

PictureRows ReadSkinPictureFile(const QString& path)
{
    // An empty path gives null rows without a log line.
    const std::optional<QByteArray> bytes = path.isEmpty() ? std::nullopt : ReadFileUpTo(path, kLargestPictureFile);
    PictureRows rows = bytes ? DecodeSkinPicture(*bytes, IsJpegFileName(path)) : PictureRows();
    if (rows.IsNull() && !path.isEmpty())
        qCDebug(lcSkin) << "no readable picture:" << path;
    return rows;
}

PictureRows ReadSkinPicture(const QString& path, int maxWidth, int maxHeight)
{
    std::optional<PictureRows> readAhead;
    if (PictureReadAhead* ahead = CurrentPictureReadAhead())
        readAhead = ahead->Take(path);
    PictureRows rows = readAhead ? *std::move(readAhead) : ReadSkinPictureFile(path);
    rows.Crop(maxWidth, maxHeight);
    return rows;
}

QImage LoadSkinBitmap(const QString& path, int maxWidth, int maxHeight)
{
    return ReadSkinPicture(path, maxWidth, maxHeight).ToImage();
}

// Out-of-range points read as 0; the bytes are blue, green, red, so they are reversed into
// MakeColorRef's red, green, blue order.
ColorRef PixelColor(const QImage& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0;
    const uchar* pixel = image.constScanLine(y) + 3 * x;
    return MakeColorRef(pixel[2], pixel[1], pixel[0]);
}

void SetPixelColor(QImage& image, int x, int y, ColorRef colour)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    uchar* pixel = image.scanLine(y) + 3 * x;
    pixel[0] = static_cast<uchar>(BlueOf(colour));
    pixel[1] = static_cast<uchar>(GreenOf(colour));
    pixel[2] = static_cast<uchar>(RedOf(colour));
}

void FillArea(QImage& image, const SkinRect& rect, ColorRef colour)
{
    const SkinRect area = rect.Intersected({0, 0, image.width(), image.height()});
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            SetPixelColor(image, x, y, colour);
    }
}

// The offset shrinks towards the bottom. Example: top 0, bottom 10, slantLeft 4: row 0 gives left
// + 4, row 5 gives left + 2, and row 9 gives 0.4, which rounds to left + 0.
int SlantedLeftEdge(const SkinRect& rect, int row, int slantLeft)
{
    if (slantLeft == 0)
        return rect.left;
    return rect.left + DivRoundHalfUp(static_cast<long long>(rect.bottom - row) * slantLeft, rect.Height());
}

int SlantedRightEdge(const SkinRect& rect, int row, int slantRight)
{
    if (slantRight == 0)
        return rect.right;
    return rect.right + DivRoundHalfUp(static_cast<long long>(rect.bottom - row) * slantRight, rect.Height());
}

namespace {

SkinRect Bounds(const QImage& image)
{
    return {0, 0, image.width(), image.height()};
}

} // namespace

void CopyArea(QImage& target, const QImage& source, const SkinRect& rect, int slantLeft, int slantRight)
{
    if (target.isNull() || source.isNull() || rect.IsEmpty())
        return;
    // Rows are clipped to the top of the pictures and to the shorter of the two, columns to the
    // narrower, and each row's slanted edges are clipped again in the loop.
    const int top = std::max(rect.top, 0);
    const int bottom = std::min({rect.bottom, target.height(), source.height()});
    const int width = std::min(target.width(), source.width());
    if (top >= bottom)
        return;
    // The target first: detaching it leaves a source that shared its pixels as it was.
    const ImageRows<uchar> targetRows = WritableRows(target);
    const ImageRows<const uchar> sourceRows = ReadableRows(source);
    for (int row = top; row < bottom; ++row) {
        const int from = std::max(SlantedLeftEdge(rect, row, slantLeft), 0);
        const int to = std::min(SlantedRightEdge(rect, row, slantRight), width);
        if (from < to)
            std::memcpy(targetRows.Row(row) + 3 * from, sourceRows.Row(row) + 3 * from,
                        static_cast<std::size_t>(3 * (to - from)));
    }
}

void CopyBlock(QImage& target, QPoint to, const QImage& source, const SkinRect& from)
{
    const SkinRect clippedFrom = from.Intersected(Bounds(source));
    // The offset comes from the unclipped source corner, so clipping the source never shifts where
    // the kept pixels land.
    const int dx = to.x() - from.left;
    const int dy = to.y() - from.top;
    const SkinRect area = clippedFrom.Moved(dx, dy).Intersected(Bounds(target));
    if (area.IsEmpty())
        return;
    const ImageRows<uchar> targetRows = WritableRows(target);
    const ImageRows<const uchar> sourceRows = ReadableRows(source);
    const auto bytes = static_cast<std::size_t>(3 * area.Width());
    for (int row = area.top; row < area.bottom; ++row)
        std::memmove(targetRows.Row(row) + 3 * area.left, sourceRows.Row(row - dy) + 3 * (area.left - dx), bytes);
}

} // namespace j460
