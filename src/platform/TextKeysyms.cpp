#include "platform/TextKeysyms.h"

#include <QList>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace j460::platform {
namespace {

constexpr std::uint32_t kNoSymbol = XKB_KEY_NoSymbol;
constexpr std::uint32_t kUnicodeKeysyms = 0x01000000;

std::uint32_t KeysymOf(char32_t c)
{
    switch (c) {
    case U'\n': return XKB_KEY_Return;
    case U'\t': return XKB_KEY_Tab;
    default: break;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return kNoSymbol;
    return c < 0x100 ? c : kUnicodeKeysyms | c;
}

} // namespace

std::vector<std::uint32_t> KeysymsOfText(const QString& text)
{
    std::vector<std::uint32_t> keysyms;
    for (const char32_t c : QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).toUcs4()) {
        if (const std::uint32_t keysym = KeysymOf(c); keysym != kNoSymbol)
            keysyms.push_back(keysym);
    }
    return keysyms;
}

} // namespace j460::platform
