#include "skin/SkinBitmap.h"

#include "skin/SkinLog.h"
#include "support/FileIo.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

namespace j460 {

bool IsJpegFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

bool IsAllowedPictureSize(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width <= kLargestPictureSide && height <= kLargestPictureSide
        && width * height <= kLargestPicturePixels;
}

QImage LoadBmpFile(const QString& path)
{
    QFile file(path);
    if (!OpenRegularFile(file) || file.size() > kLargestPictureFile)
        return {};
    QImageReader reader(&file, "bmp");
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

QImage LoadSkinBitmap(const QString& path, int maxWidth, int maxHeight)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImage image = IsJpegFileName(path) ? DecodeJpegFile(path) : LoadBmpFile(path);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    const int width = maxWidth > 0 ? std::min(maxWidth, image.width()) : image.width();
    const int height = maxHeight > 0 ? std::min(maxHeight, image.height()) : image.height();
    if (width != image.width() || height != image.height())
        image = image.copy(0, 0, width, height);
    return image.format() == kSkinImageFormat ? image : image.convertToFormat(kSkinImageFormat);
}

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

void CopyRowSpan(QImage& target, const QImage& source, int row, int from, int to)
{
    from = std::max(from, 0);
    to = std::min({to, target.width(), source.width()});
    if (to <= from)
        return;
    std::memcpy(target.scanLine(row) + 3 * from, source.constScanLine(row) + 3 * from,
                static_cast<std::size_t>(3 * (to - from)));
}

} // namespace

void CopyArea(QImage& target, const QImage& source, const SkinRect& rect, int slantLeft, int slantRight)
{
    if (target.isNull() || source.isNull() || rect.IsEmpty())
        return;
    const int top = std::max(rect.top, 0);
    const int bottom = std::min({rect.bottom, target.height(), source.height()});
    for (int row = top; row < bottom; ++row)
        CopyRowSpan(target, source, row, SlantedLeftEdge(rect, row, slantLeft),
                    SlantedRightEdge(rect, row, slantRight));
}

void CopyBlock(QImage& target, QPoint to, const QImage& source, const SkinRect& from)
{
    const SkinRect clippedFrom = from.Intersected(Bounds(source));
    const int dx = to.x() - from.left;
    const int dy = to.y() - from.top;
    const SkinRect area = clippedFrom.Moved(dx, dy).Intersected(Bounds(target));
    if (area.IsEmpty())
        return;
    const auto bytes = static_cast<std::size_t>(3 * area.Width());
    for (int row = area.top; row < area.bottom; ++row)
        std::memcpy(target.scanLine(row) + 3 * area.left,
                    source.constScanLine(row - dy) + 3 * (area.left - dx), bytes);
}

} // namespace j460
