#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace j460 {

// The nine values that switch the keyboard into download mode, sent in this
// order as 7-byte handshake reports. They belong to the keyboard's loader, so
// they are a setting read from a file shipped with the program: one value a
// line, 14 hexadecimal digits; blank lines and lines starting with "#" are
// comments.
using HandshakeValue = std::array<std::uint8_t, 7>;
using HandshakeValues = std::array<HandshakeValue, 9>;

inline constexpr char kHandshakeFileName[] = "firmware-handshake.txt";

// Nothing unless the text holds exactly nine well-formed values.
std::optional<HandshakeValues> ParseHandshakeValues(const QByteArray& text);
// Nothing when the file cannot be read or is not well-formed.
std::optional<HandshakeValues> ReadHandshakeValues(const QString& path);

} // namespace j460
