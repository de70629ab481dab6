#pragma once

#include "skin/SkinRect.h"

#include <QImage>
#include <QString>

namespace j460 {

// Every skin picture is kept as 24-bit rows in blue, green, red byte order.
inline constexpr QImage::Format kSkinImageFormat = QImage::Format_BGR888;

// Skins are drawn for screens: the largest window's pictures are 1080 x 740,
// and none can use more than a 4K screen, with a margin. A file that claims
// more is refused before its pixels are allocated or decoded (a few hundred
// bytes of JPEG can claim 64 megapixels and seconds of decoding).
inline constexpr int kLargestPictureSide = 4096;
inline constexpr qint64 kLargestPicturePixels = qint64{4096} * 2304;
inline constexpr qint64 kLargestPictureFile = 256 * 1024 * 1024;
bool IsAllowedPictureSize(qint64 width, qint64 height);

// The pixel rows of a decoded skin picture in kSkinImageFormat. The rows of a
// plain 24-bit BMP are those of the file as read: nothing is converted or copied.
class PictureRows
{
public:
    PictureRows() = default;
    explicit PictureRows(QImage image);
    // Rows inside the file's bytes: the top one starts at first, each next one stride bytes on.
    PictureRows(QByteArray file, QSize size, qsizetype first, qsizetype stride);

    bool IsNull() const { return size_.isEmpty(); }
    QSize Size() const { return size_; }
    // What it holds: the whole file's bytes, or the decoded image's.
    qint64 ByteCount() const { return image_.isNull() ? file_.size() : image_.sizeInBytes(); }
    const uchar* Row(int y) const { return first_ + stride_ * y; }
    // Keeps the top-left part, no larger than a positive maximum.
    void Crop(int maxWidth, int maxHeight);
    QImage ToImage() const;

private:
    QByteArray file_;
    QImage image_;
    QSize size_;
    const uchar* first_ = nullptr;
    qsizetype stride_ = 0;
};

// Reads a skin picture: ".jpg"/".jpeg" (any case) through the JPEG decoder,
// anything else through the BMP reader. A positive maximum crops the picture
// to its top-left part. A missing, unreadable or empty picture gives null rows.
// A picture the start-up's read-ahead has read already is taken from it.
PictureRows ReadSkinPicture(const QString& path, int maxWidth = 0, int maxHeight = 0);
// The file's picture as read from the disk, uncropped.
PictureRows ReadSkinPictureFile(const QString& path);
// The same from the file's bytes: a JPEG or a BMP file's.
PictureRows DecodeSkinPicture(const QByteArray& file, bool jpeg);

// ReadSkinPicture as an image of its own.
QImage LoadSkinBitmap(const QString& path, int maxWidth = 0, int maxHeight = 0);

// Decodes a JPEG file's bytes favouring speed (fast integer DCT, plain upsampling).
QImage DecodeJpeg(const QByteArray& file);

// Reads a BMP file (or its bytes) of an allowed size as it stands (its depth
// kept); a null image otherwise.
QImage LoadBmpFile(const QString& path);
QImage DecodeBmp(const QByteArray& file);

bool IsJpegFileName(const QString& path);

ColorRef PixelColor(const QImage& image, int x, int y);
void SetPixelColor(QImage& image, int x, int y, ColorRef colour);

// A picture's rows found from its first: loops over many rows take them
// here, where scanLine would check at every row whether the picture is shared.
template <typename Byte>
class ImageRows
{
public:
    explicit ImageRows(Byte* first, qsizetype stride) : first_(first), stride_(stride) {}
    Byte* Row(int y) const { return first_ + stride_ * y; }

private:
    Byte* first_;
    qsizetype stride_;
};

// Detaches a shared picture once, for the rows written after.
inline ImageRows<uchar> WritableRows(QImage& image)
{
    return ImageRows<uchar>(image.bits(), image.bytesPerLine());
}

inline ImageRows<const uchar> ReadableRows(const QImage& image)
{
    return ImageRows<const uchar>(image.constBits(), image.bytesPerLine());
}

// Copies the rectangle from the same place in source to target. With a slant
// the copy is the trapezoid whose bottom edge is the rectangle and whose top
// edge is shifted by (slantLeft, slantRight). Parts outside either picture are skipped.
void CopyArea(QImage& target, const QImage& source, const SkinRect& rect, int slantLeft = 0, int slantRight = 0);

// Copies a source rectangle to a target position, clipped to both pictures.
void CopyBlock(QImage& target, QPoint to, const QImage& source, const SkinRect& from);

// Fills the rectangle (clipped to the picture) with one colour.
void FillArea(QImage& image, const SkinRect& rect, ColorRef colour);

// Row edges of a slanted rectangle: the left and right edge of a row, rounded half up.
int SlantedLeftEdge(const SkinRect& rect, int row, int slantLeft);
int SlantedRightEdge(const SkinRect& rect, int row, int slantRight);

} // namespace j460
