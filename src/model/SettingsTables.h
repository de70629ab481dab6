#pragma once

#include <array>
#include <cstdint>

namespace j460 {

inline constexpr int kEffectCount = 16;
inline constexpr int kMaxBrightness = 5;
inline constexpr int kMaxEffectSpeed = 5;
inline constexpr int kMultiColour = 8;
inline constexpr int kMaxRepeatDelay = 3;
inline constexpr int kMaxRepeatSpeed = 31;

// One byte per backlight effect: bit 7 the speed applies, bit 6 the basic
// colour applies (bit 5, set for effects 0 and 3, has no use).
inline constexpr std::array<std::uint8_t, kEffectCount> kEffectCapabilities = {
    0xE0, 0x80, 0xC0, 0xE0, 0xC0, 0xC0, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Whether speed and basic colour apply to an effect; with user lighting on,
// speed never does.
constexpr bool EffectSpeedApplies(int effect, bool userLighting)
{
    return !userLighting && effect >= 0 && effect < kEffectCount
        && (kEffectCapabilities[static_cast<std::size_t>(effect)] & 0x80);
}
constexpr bool EffectColourApplies(int effect)
{
    return effect >= 0 && effect < kEffectCount && (kEffectCapabilities[static_cast<std::size_t>(effect)] & 0x40);
}

// The names of the effects in effect order, as text numbers: seven moving
// effects, "Constantly bright", then the eight single colours.
inline constexpr std::array<int, kEffectCount> kEffectNameTexts = {
    275, 266, 269, 280, 270, 279, 281, 268, 255, 256, 257, 258, 262, 259, 261, 263,
};

// The names of basic colours 0..7, as text numbers (8, multicolour, has none).
inline constexpr std::array<int, kMultiColour> kBasicColourNameTexts = {255, 256, 257, 258, 262, 259, 261, 263};

// Basic colours 0..7 as shown (red in the low byte); 8 is multicolour and
// has no single colour.
inline constexpr std::array<std::uint32_t, 8> kBasicColours = {
    0x0000FF, 0x0055FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF,
};

// The overlay strength a brightness level is previewed with: levels 4 and 5 alike.
constexpr int BrightnessFactor(int level)
{
    constexpr std::array<int, 5> kFactors = {0, 60, 80, 100, 120};
    return kFactors[static_cast<std::size_t>(level < 0 ? 0 : level > 4 ? 4 : level)];
}

// The key repeat as the performance page shows it: seconds of delay and keys a second.
constexpr double RepeatDelaySeconds(int delay)
{
    return (delay * 250 + 250) * 0.001;
}
constexpr double RepeatKeysPerSecond(int speed)
{
    return speed * 27.5 / 31 + 2.5;
}

} // namespace j460
