// The keymaps a text is typed with on Wayland, read back as a compositor
// reads them (libxkbcommon).
#include "platform/TextKeymap.h"

#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using j460::platform::KeymapPart;
using j460::platform::KeymapPartsOfText;

// What a part's keys type under its keymap; "!" for a key that types nothing.
QString TypedBy(const KeymapPart& part)
{
    const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
        xkb_context_new(
            static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)),
        &xkb_context_unref);
    const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
        xkb_keymap_new_from_string(context.get(), part.keymap.constData(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                   XKB_KEYMAP_COMPILE_NO_FLAGS),
        &xkb_keymap_unref);
    if (!keymap)
        return QStringLiteral("(keymap refused)");
    const std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()), &xkb_state_unref);
    QString typed;
    for (const std::uint32_t key : part.keys) {
        char utf8[16] = {};
        const int size = xkb_state_key_get_utf8(state.get(), key + 8, utf8, sizeof utf8);
        typed += size > 0 ? QString::fromUtf8(utf8, size) : QStringLiteral("!");
    }
    return typed;
}

QString TypedByAll(const std::vector<KeymapPart>& parts)
{
    QString typed;
    for (const KeymapPart& part : parts)
        typed += TypedBy(part);
    return typed;
}

TEST(TextKeymap, EveryCharacterOfAMixedTextGetsAKeyOfItsOwn)
{
    const QString text = QStringLiteral("Hi Привет 你好 🎮👋🏽 Ünïcödé 1+1=2 \"quoted\" \\ Hi");
    const std::vector<KeymapPart> parts = KeymapPartsOfText(text);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(TypedBy(parts.front()), text);
    // One key per different character: "H" of both "Hi"s is the same key.
    EXPECT_EQ(parts.front().keys.front(), parts.front().keys[parts.front().keys.size() - 2]);
}

// Control characters type nothing; a line break is the Return key's.
TEST(TextKeymap, ControlCharactersAreLeftOutAndLineBreaksAreReturn)
{
    const std::vector<KeymapPart> parts = KeymapPartsOfText(QStringLiteral("a\r\nb\x01\tc"));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(TypedBy(parts.front()), QStringLiteral("a\rb\tc"));
}

TEST(TextKeymap, ATextWithMoreCharactersThanAKeymapHasKeysIsTypedInParts)
{
    QString text;
    for (char32_t c = U'\u4E00'; c < U'\u4E00' + 600; ++c)
        text += QString::fromUcs4(&c, 1);
    text += text.left(10) + QStringLiteral("😀 end");
    const std::vector<KeymapPart> parts = KeymapPartsOfText(text);
    ASSERT_EQ(parts.size(), 3u);
    for (const KeymapPart& part : parts)
        EXPECT_LE(part.keys.size(), static_cast<std::size_t>(j460::platform::kKeysPerKeymap));
    EXPECT_EQ(TypedByAll(parts), text);
}

TEST(TextKeymap, AnEmptyTextHasNoPart)
{
    EXPECT_TRUE(KeymapPartsOfText(QString()).empty());
    EXPECT_TRUE(KeymapPartsOfText(QStringLiteral("\x01\x02")).empty());
}

} // namespace
