/*
 * Converts fixed-size record fields to and from QString, one little-endian 16-bit unit per
 * character, with no surrogate or encoding checks.
 */
#include "support/Utf16Text.h"

#include "support/Checksum.h"

#include <algorithm>

namespace j460 {

QString ReadUtf16Field(std::span<const std::uint8_t> field)
{
    std::size_t units = 0;
    // Counts whole units only: a 5-byte field 'A',0,'B',0,x reads as "AB", and the odd byte is
    // ignored.
    while (2 * units + 1 < field.size() && ReadLe16(&field[2 * units]) != 0)
        ++units;
    QString text(static_cast<qsizetype>(units), Qt::Uninitialized);
    for (std::size_t i = 0; i < units; ++i)
        text[static_cast<qsizetype>(i)] = QChar(ReadLe16(&field[2 * i]));
    return text;
}

bool Utf16FieldEquals(std::span<const std::uint8_t> field, QStringView text)
{
    qsizetype units = 0;
    for (; 2 * static_cast<std::size_t>(units) + 1 < field.size(); ++units) {
        const char16_t unit = ReadLe16(&field[2 * static_cast<std::size_t>(units)]);
        if (unit == 0)
            break;
        if (units >= text.size() || text[units].unicode() != unit)
            return false;
    }
    // Equal only if the text ran out too: the field "AB" against "ABC" stops at 2 units and is not
    // equal.
    return units == text.size();
}

void WriteUtf16Field(std::span<std::uint8_t> field, const QString& text, std::size_t maxUnits)
{
    // Zeroing first supplies the terminator and padding; a text as long as the field gets no
    // terminator.
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    const std::size_t units = std::min({static_cast<std::size_t>(text.size()), maxUnits, field.size() / 2});
    for (std::size_t i = 0; i < units; ++i)
        WriteLe16(&field[2 * i], text.at(static_cast<qsizetype>(i)).unicode());
}

} // namespace j460
