#pragma once

#include "skin/SkinRect.h"

#include <QByteArray>
#include <QRegion>
#include <QString>

#include <optional>
#include <vector>

class QImage;

namespace j460 {

// The window shape from a mask BMP of 8, 15/16, 24 or 32 bits per pixel:
// every pixel that differs from the key colour belongs to the window, as
// one-pixel-high rectangles. The picture's last column never belongs to it.
// Nothing when the file cannot be read or has another depth.
std::optional<QRegion> BuildMaskRegion(const QString& path, ColorRef keyColour);
// The same from a mask file's bytes.
std::optional<QRegion> BuildMaskRegion(const QByteArray& file, ColorRef keyColour);

// Runs of pixels that differ from the key colour, row by row, over the first
// `columns` columns of the picture. Pixels are compared as precisely as the
// file stores them: 16 bits and less in 5-6-5 form with sixBitGreen, else 5-5-5.
std::vector<QRect> MaskRuns(const QImage& mask, int bitsPerPixel, bool sixBitGreen, ColorRef keyColour, int columns);

// The picture without its pixels of the key colour (colour keying).
QRegion KeyedOutRegion(const QImage& picture, ColorRef keyColour);

} // namespace j460
