// A skin picture as a skin names it: decoded, cropped, and for BMP files also
// taken as a window mask, all from the input's bytes. J460_PICTURE_NAME picks
// the decoder by extension.
#include "FuzzSupport.h"

#include "skin/MaskRegion.h"
#include "skin/SkinBitmap.h"

using namespace j460;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // From memory and decoded once: reading the file is the loader's only step around these.
    const QByteArray file = fuzz::AsByteArray(data, size);
    const bool jpeg = IsJpegFileName(QStringLiteral(J460_PICTURE_NAME));
    PictureRows rows = DecodeSkinPicture(file, jpeg);
    if (!rows.IsNull()) {
        rows.ToImage();
        rows.Crop(7, 5);
        rows.ToImage();
    }
    if (!jpeg)
        BuildMaskRegion(file, 0xFFFFFF);
    return 0;
}
