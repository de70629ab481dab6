// Intel HEX text as a firmware file brings it, then the checks of the image
// and of the file name.
#include "FuzzSupport.h"

#include "firmware/FirmwareImage.h"

using namespace j460;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = fuzz::AsByteArray(data, size);
    const std::optional<QStringList> lines = SplitHexText(text);
    if (!lines)
        return 0;
    FirmwareImage image;
    if (image.ParseHexLines(*lines)) {
        image.CheckFirmwareImage(QString::fromLatin1(kFirmwareIdent), 0x0303);
        image.CheckFirmwareImage(QString(), 0);
    }
    int version = 0;
    int checksum = 0;
    ParseFirmwareFileName(lines->value(0), version, checksum);
    return 0;
}
