/*
 * Supplies the keyboard's key layout for three feature reports. One table lists each key of the
 * program's key list with its matrix code. From it, the fill functions derive the matrix size
 * report, a forward table from list index to code, and the reverse table from code to list index.
 */
#include "sim/KeyMatrix.h"

#include <algorithm>

namespace j460::sim {

// clang-format off
const std::array<MatrixKey, kListedKeys> kMatrixKeys = {{
    {"KEY_ESC", 0}, {"KEY_F1", 1}, {"KEY_F2", 2}, {"KEY_F3", 3},
    {"KEY_F4", 4}, {"KEY_F5", 5}, {"KEY_F6", 6}, {"KEY_F7", 9},
    {"KEY_F8", 10}, {"KEY_F9", 11}, {"KEY_F10", 12}, {"KEY_F11", 13},
    {"KEY_F12", 14}, {"KEY_PRINTSCREEN", 16}, {"KEY_SCROLLLOCK", 17}, {"KEY_PAUSEBREAK", 18},
    {"KEY_GRAVE_ACCENT", 32}, {"KEY_1", 33}, {"KEY_2", 34}, {"KEY_3", 35},
    {"KEY_4", 36}, {"KEY_5", 37}, {"KEY_6", 38}, {"KEY_7", 46},
    {"KEY_8", 47}, {"KEY_9", 48}, {"KEY_0", 49}, {"KEY_DASH", 50},
    {"KEY_EQU", 51}, {"KEY_BACKSPACE", 52}, {"KEY_INSERT", 19}, {"KEY_HOME", 20},
    {"KEY_PAGEUP", 22}, {"KEY_NUMLOCK", 102}, {"KEY_NDIV", 103}, {"KEY_NMUL", 104},
    {"KEY_NSUB", 105}, {"KEY_TAB", 53}, {"KEY_Q", 54}, {"KEY_W", 55},
    {"KEY_E", 56}, {"KEY_R", 57}, {"KEY_T", 58}, {"KEY_Y", 59},
    {"KEY_U", 60}, {"KEY_I", 61}, {"KEY_O", 62}, {"KEY_P", 63},
    {"KEY_LBRACKETS", 64}, {"KEY_RBRACKETS", 65}, {"KEY_BACK_OBLIQUELINE", 66}, {"KEY_DELETE", 24},
    {"KEY_END", 25}, {"KEY_PAGEDOWN", 26}, {"KEY_N7", 106}, {"KEY_N8", 107},
    {"KEY_N9", 108}, {"KEY_NADD", 109}, {"KEY_CAPSLOCK", 67}, {"KEY_A", 68},
    {"KEY_S", 69}, {"KEY_D", 70}, {"KEY_F", 71}, {"KEY_G", 72},
    {"KEY_H", 73}, {"KEY_J", 74}, {"KEY_K", 75}, {"KEY_L", 76},
    {"KEY_SEMICOLON", 77}, {"KEY_QUOTATION_MARK", 78}, {"KEY_ENTER", 79}, {"KEY_N4", 110},
    {"KEY_N5", 111}, {"KEY_N6", 112}, {"KEY_LSHIFT", 80}, {"KEY_Z", 81},
    {"KEY_X", 82}, {"KEY_C", 83}, {"KEY_V", 84}, {"KEY_B", 85},
    {"KEY_N", 86}, {"KEY_M", 87}, {"KEY_COMMA", 88}, {"KEY_DOT", 89},
    {"KEY_OBLIQUELINE", 90}, {"KEY_RSHIFT", 91}, {"KEY_UP", 27}, {"KEY_N1", 113},
    {"KEY_N2", 114}, {"KEY_N3", 115}, {"KEY_NENTER", 116}, {"KEY_LCTRL", 92},
    {"KEY_LWIN", 93}, {"KEY_LALT", 94}, {"KEY_SPACE", 95}, {"KEY_RALT", 96},
    {"KEY_FN", 40}, {"KEY_APP", 97}, {"KEY_RWIN", 98}, {"KEY_RCTRL", 99},
    {"KEY_LEFT", 28}, {"KEY_DOWN", 29}, {"KEY_RIGHT", 30}, {"KEY_N0", 117},
    {"KEY_NDOT", 118}, {"KEY_NONUS_BACK_OBLIQUELINE", 100}, {"KEY_BACK_OBLIQUELINE1", 101}, {"KEY_WIN_LOCK", 41},
    {"KEY_KEY_LOCK", 42}, {"KEY_MUTE", 43}, {"KEY_BACK_NONUS_PRIME", 44}, {"KEY_K56", 45},
    {"KEY_G1", 7}, {"KEY_G2", 15}, {"KEY_G3", 23}, {"KEY_G4", 31},
    {"KEY_G5", 39}, {"KEY_G6", 8}, {"KEY_G7", 21}, {"KEY_G8", -1},
    {"KEY_G9", -1}, {"KEY_G10", -1}, {"KEY_SCROLL_FUNC", -1}, {"KEY_PREV_TRACK", -1},
    {"KEY_PLAY_PAUSE", -1}, {"KEY_NEXT_TRACK", -1},
}};
// clang-format on

void FillMatrixDescription(std::span<std::uint8_t> data)
{
    // A buffer shorter than six bytes is left untouched, and bytes 0 and 1 keep what the caller
    // passed.
    if (data.size() < 6)
        return;
    data[2] = kMatrixColumns;
    data[3] = kMatrixRows;
    data[4] = kAuxiliaryColumns;
    data[5] = kAuxiliaryRows;
}

void FillKeyPositions(std::span<std::uint8_t> data)
{
    // Each entry is the code plus one, so a key the keyboard lacks (-1) reads 0 and a real code 0
    // reads 1. KEY_F7, at index 7 with code 9, gives byte 10. Bytes past the 126 listed keys stay
    // 0.
    std::ranges::fill(data, 0);
    for (std::size_t key = 0; key < kMatrixKeys.size() && key < data.size(); ++key)
        data[key] = static_cast<std::uint8_t>(kMatrixKeys[key].code + 1);
}

void FillAuxiliaryTable(std::span<std::uint8_t> data)
{
    // This is the reverse of the position report: 0xFF marks a code no key has, and each code in
    // range gets the list index of its key, so code 9 gets 7 for KEY_F7.
    std::ranges::fill(data, 0xFF);
    for (std::size_t key = 0; key < kMatrixKeys.size(); ++key) {
        const int code = kMatrixKeys[key].code;
        // Keys with code -1, and codes past the buffer's end, are skipped; a later key with the
        // same code would overwrite an earlier one.
        if (code >= 0 && static_cast<std::size_t>(code) < data.size())
            data[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(key);
    }
}

} // namespace j460::sim
