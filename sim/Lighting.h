#pragma once

#include <cstdint>
#include <span>

namespace j460::sim {

// The lock lamps: num, caps and scroll as the host sets them, win lock as
// the keyboard's own key toggles it.
struct LockState
{
    bool numLock = false;
    bool capsLock = false;
    bool scrollLock = false;
    bool winLock = false;
};

// The colour of one key: red, green, blue.
struct KeyColour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// What key code shows at nowMs under the 15 settings bytes: the effect of
// the key mode in use, its basic colour (or a rainbow for multicolour and
// the effects without one), brightness, and speed for the moving effects.
KeyColour KeyColourAt(std::span<const std::uint8_t> settings, int code, std::uint32_t nowMs);

// Feature report 0x13: red, green and blue planes of the matrix (each
// column-major), then the five indicators: num, caps, scroll, win lock and
// the backlight itself.
void FillKeyColours(std::span<const std::uint8_t> settings, const LockState& locks, std::uint32_t nowMs,
                    std::span<std::uint8_t> data);

} // namespace j460::sim
