/*
 * Reads the nine 7-byte handshake values from a text of hexadecimal lines, taking the text from a
 * size-bounded file on each call. Blank lines and lines starting with '#' are skipped; every other
 * line must be exactly 14 hexadecimal digits. A malformed line, a tenth value, or fewer than nine
 * values refuses the whole text.
 */
#include "firmware/HandshakeValues.h"

#include "support/FileIo.h"

#include <QList>

#include <algorithm>
#include <cctype>

namespace j460 {
namespace {

// Two digits per byte: 2 * 7 = 14 digits per value.
constexpr qsizetype kDigitsPerValue = 2 * std::tuple_size_v<HandshakeValue>;
// A file far larger than nine lines of comment and digits is not this file.
constexpr qint64 kLargestFile = 64 * 1024;

std::optional<HandshakeValue> ParseValue(const QByteArray& digits)
{
    // The cast through unsigned char keeps bytes above 0x7F from reaching isxdigit as negative
    // values.
    const auto isDigit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (digits.size() != kDigitsPerValue || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    // The digits were checked first, so fromHex yields exactly seven bytes.
    const QByteArray bytes = QByteArray::fromHex(digits);
    HandshakeValue value{};
    std::copy(bytes.begin(), bytes.end(), value.begin());
    return value;
}

} // namespace

std::optional<HandshakeValues> ParseHandshakeValues(const QByteArray& text)
{
    HandshakeValues values{};
    std::size_t count = 0;
    for (const QByteArray& rawLine : text.split('\n')) {
        // Trimming also drops a carriage return, so CRLF files parse.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const std::optional<HandshakeValue> value = ParseValue(line);
        // A tenth value is refused here, before it could be written past the array.
        if (!value || count == values.size())
            return std::nullopt;
        values[count++] = *value;
    }
    return count == values.size() ? std::optional(values) : std::nullopt;
}

std::optional<HandshakeValues> ReadHandshakeValues(const QString& path)
{
    const std::optional<QByteArray> text = ReadFileUpTo(path, kLargestFile);
    if (!text)
        return std::nullopt;
    return ParseHandshakeValues(*text);
}

} // namespace j460
