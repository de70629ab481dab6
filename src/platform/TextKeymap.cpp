#include "platform/TextKeymap.h"

#include "platform/TextKeysyms.h"

#include <unordered_map>

namespace j460::platform {
namespace {

constexpr std::uint32_t kFirstXkbCode = 9; // 8 is evdev's 0, a key no keyboard has
constexpr std::uint32_t kEvdevOffset = 8;

QByteArray KeymapText(const std::vector<std::uint32_t>& keysyms)
{
    QByteArray codes;
    QByteArray symbols;
    for (std::size_t i = 0; i < keysyms.size(); ++i) {
        const QByteArray code = QByteArray::number(static_cast<qulonglong>(kFirstXkbCode + i));
        codes += "  <K" + code + "> = " + code + ";\n";
        symbols += "  key <K" + code + "> { [ 0x" + QByteArray::number(keysyms[i], 16) + " ] };\n";
    }
    return "xkb_keymap {\n"
           "xkb_keycodes \"j460\" {\n  minimum = 8;\n  maximum = 255;\n"
        + codes
        + "};\n"
          "xkb_types \"j460\" {\n  type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; };\n};\n"
          "xkb_compatibility \"j460\" {\n};\n"
          "xkb_symbols \"j460\" {\n"
        + symbols
        + "};\n"
          "};\n";
}

} // namespace

std::vector<KeymapPart> KeymapPartsOfText(const QString& text, int keysPerKeymap)
{
    std::vector<KeymapPart> parts;
    std::vector<std::uint32_t> keysyms;
    std::unordered_map<std::uint32_t, std::uint32_t> keyOf;
    KeymapPart part;
    const auto finishPart = [&] {
        part.keymap = KeymapText(keysyms);
        parts.push_back(std::move(part));
        part = {};
        keysyms.clear();
        keyOf.clear();
    };
    for (const std::uint32_t keysym : KeysymsOfText(text)) {
        if (!keyOf.contains(keysym)) {
            if (static_cast<int>(keysyms.size()) == keysPerKeymap)
                finishPart();
            keyOf.emplace(keysym, kFirstXkbCode + keysyms.size() - kEvdevOffset);
            keysyms.push_back(keysym);
        }
        part.keys.push_back(keyOf.at(keysym));
    }
    if (!part.keys.empty())
        finishPart();
    return parts;
}

} // namespace j460::platform
