#include "firmware/BuiltinFirmware.h"

#include "firmware/BuiltinFirmwareData.h"
#include "firmware/FirmwareImage.h"
#include "firmware/TestFirmware.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace j460 {
namespace {

// The embedded HEX text as bytes from address 0 up to the last byte that is
// not filler; the filler comes back when the image is loaded.
std::vector<std::uint8_t> DecodeBuiltinHex()
{
    const auto text = QByteArray::fromRawData(builtin_firmware::kHexText,
                                              static_cast<qsizetype>(builtin_firmware::kHexTextSize));
    const std::optional<QStringList> lines = SplitHexText(text);
    FirmwareImage image;
    if (!lines || !image.ParseHexLines(*lines))
        return {};
    const auto bytes = image.Bytes();
    const auto last = std::find_if(bytes.rbegin(), bytes.rend(), [](std::uint8_t byte) { return byte != 0xFF; });
    return {bytes.begin(), last.base()};
}

} // namespace

const std::optional<BuiltinFirmware>& BuildBuiltinFirmware()
{
    static const std::vector<std::uint8_t> data = DecodeBuiltinHex();
    static const std::optional<BuiltinFirmware> image = builtin_firmware::kFileName[0] == '\0'
        ? std::nullopt
        : std::optional(BuiltinFirmware{QString::fromLatin1(builtin_firmware::kFileName), data});
    return image;
}

const BuiltinFirmware& EmulatorTestFirmware()
{
    static const std::vector<std::uint8_t> data = MakeTestFirmwareData();
    static const BuiltinFirmware image{QString::fromLatin1(kTestFirmwareName), data};
    return image;
}

} // namespace j460
