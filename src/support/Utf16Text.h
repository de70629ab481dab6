#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

namespace j460 {

// Texts in records are UTF-16 code units, little-endian, zero-terminated and
// zero-padded within a fixed field.

// The text up to the first zero unit, or the whole field when it has none.
QString ReadUtf16Field(std::span<const std::uint8_t> field);

// Whether the field holds exactly the text, as ReadUtf16Field would read it,
// without making the text.
bool Utf16FieldEquals(std::span<const std::uint8_t> field, QStringView text);

// Stores at most maxUnits units of text and zeroes the rest of the field.
void WriteUtf16Field(std::span<std::uint8_t> field, const QString& text, std::size_t maxUnits);

} // namespace j460
