#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace j460 {

// The keys of the keyboard picture, by key list index; the index is also the
// entry of the keyboard's key position table.
inline constexpr int kKeyListSize = 126;
extern const std::array<std::string_view, kKeyListSize> kKeyList;

inline constexpr int kSpaceKeyIndex = 94;

// The second rectangle of Enter, acting as one key with it.
inline constexpr std::string_view kEnterExtensionName = "KEY_ENTER_EXT";

// Picture names this keyboard lacks: drawn as hidden overlays.
inline constexpr std::array<std::string_view, 9> kAbsentKeyNames = {
    "KEY_G6",          "KEY_G7",         "KEY_G8",         "KEY_G9",         "KEY_G10",
    "KEY_SCROLL_FUNC", "KEY_PREV_TRACK", "KEY_PLAY_PAUSE", "KEY_NEXT_TRACK",
};

// Indicator lamps in the order of the keyboard's indicator bytes.
inline constexpr std::array<std::string_view, 5> kIndicatorNames = {
    "STATE_LED_NUM_LOCK", "STATE_LED_CAPS_LOCK", "STATE_LED_SCROLL_LOCK", "STATE_LED_WIN_LOCK", "STATE_LED_BTL",
};

// Matrix codes of the macro keys 0..6.
inline constexpr std::array<int, 7> kMacroKeyMatrixCodes = {7, 15, 23, 31, 39, 8, 21};

// The key list index of a name, or -1.
int KeyListIndex(std::string_view name);

} // namespace j460
