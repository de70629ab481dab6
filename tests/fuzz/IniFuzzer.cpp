// An INI file as a skin or the settings bring it: every section and key read,
// the "BUTTONPOS" lines parsed, placed and drawn, and one key written back.
#include "FuzzSupport.h"

#include "skin/SkinBitmap.h"
#include "skin/SkinControlLine.h"
#include "support/IniFile.h"

#include <cstdlib>

using namespace j460;

namespace {

void PlaceAndDraw(const ControlGeometry& geometry)
{
    static const QImage source(64, 48, kSkinImageFormat);
    static QImage target(64, 48, kSkinImageFormat);
    CopyArea(target, source, geometry.rect, geometry.slantLeft, geometry.slantRight);
    CopyArea(target, source, geometry.textRect);
    FillArea(target, geometry.textRect, 0);
}

void ReadControlLines(const IniFile& ini)
{
    const int offsetX = ini.ReadInteger(QStringLiteral("SCREEN"), QStringLiteral("OffsetX"), 0);
    const int offsetY = ini.ReadInteger(QStringLiteral("SCREEN"), QStringLiteral("OffsetY"), 0);
    for (const IniFile::Entry& entry : ini.Entries(QStringLiteral("BUTTONPOS"))) {
        const std::optional<ControlLine> line = ParseControlLine(entry.second.toUtf8());
        if (!line)
            continue;
        if (const auto geometry = GeometryOfLine(*line, offsetX, offsetY, QSize(64, 48)))
            PlaceAndDraw(*geometry);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::AsByteArray(data, size);
    IniFile ini = IniFile::FromBytes(bytes);
    if (ini.Bytes() != bytes)
        std::abort(); // a file read and not written must come back byte for byte
    for (const QString& section : ini.Sections()) {
        for (const IniFile::Entry& entry : ini.Entries(section))
            ini.ReadInteger(section, entry.first, 0);
    }
    ReadControlLines(ini);
    ini.WriteInteger(QStringLiteral("Setting"), QStringLiteral("ActiveProfile"), 3);
    if (IniFile::FromBytes(ini.Bytes()).ReadInteger(QStringLiteral("Setting"), QStringLiteral("ActiveProfile"), -1)
        != 3)
        std::abort(); // the key written must read back
    return 0;
}
