#include "support/Utf16Text.h"

#include "support/Checksum.h"

#include <algorithm>

namespace j460 {

QString ReadUtf16Field(std::span<const std::uint8_t> field)
{
    QString text;
    for (std::size_t offset = 0; offset + 1 < field.size(); offset += 2) {
        const char16_t unit = ReadLe16(&field[offset]);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

void WriteUtf16Field(std::span<std::uint8_t> field, const QString& text, std::size_t maxUnits)
{
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    const std::size_t units = std::min({static_cast<std::size_t>(text.size()), maxUnits, field.size() / 2});
    for (std::size_t i = 0; i < units; ++i)
        WriteLe16(&field[2 * i], text.at(static_cast<qsizetype>(i)).unicode());
}

} // namespace j460
