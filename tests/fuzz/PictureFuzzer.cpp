// A skin picture as a skin names it: decoded, cropped, and for BMP files also
// taken as a window mask. J460_PICTURE_NAME picks the decoder by extension.
#include "FuzzSupport.h"

#include "skin/MaskRegion.h"
#include "skin/SkinBitmap.h"

using namespace j460;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::ScratchFile(QStringLiteral(J460_PICTURE_NAME), fuzz::AsByteArray(data, size));
    const QImage picture = LoadSkinBitmap(path);
    if (!picture.isNull())
        LoadSkinBitmap(path, 7, 5);
    if (!IsJpegFileName(path))
        BuildMaskRegion(path, 0xFFFFFF);
    return 0;
}
