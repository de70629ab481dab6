#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace j460::platform {

// A part of a text with the keymap that types it: each key of the keymap
// types one of the part's characters, whatever script, alone (no modifier).
struct KeymapPart
{
    QByteArray keymap;               // XKB keymap text
    std::vector<std::uint32_t> keys; // the keys to strike, in order, as evdev key codes (XKB code − 8)
};

// The keys one keymap has for characters: XKB codes 9 to 255, the range every
// program understands (X11 ones under XWayland too).
constexpr int kKeysPerKeymap = 247;

// The text in parts, each with a keymap holding exactly its characters; a
// text with more different characters than a keymap has keys is typed in
// several parts, in order.
std::vector<KeymapPart> KeymapPartsOfText(const QString& text, int keysPerKeymap = kKeysPerKeymap);

} // namespace j460::platform
