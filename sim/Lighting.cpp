/*
 * Computes each key's colour from the settings bytes and a millisecond clock, then fills the key
 * colour report. The report holds a red, a green and a blue plane over the matrix cells, listed
 * column by column, followed by one byte per indicator lamp.
 */
#include "sim/Lighting.h"

#include "sim/KeyMatrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace j460::sim {
namespace {

constexpr int kBrightnessByte = 0;
constexpr int kColourByte = 2;
constexpr int kSpeedByte = 3;
constexpr int kModeByte = 5;
constexpr int kFirstEffectByte = 6;
constexpr int kUserLightingByte = 10;
constexpr int kMaxBrightness = 5;
constexpr int kMaxSpeed = 5;
constexpr int kMovingEffects = 7; // 0..6 move; 7 stays; 8..15 one colour each
constexpr int kConstantlyBright = 7;
constexpr int kMultiColour = 8;

// The basic colours, indexed by settings byte 2; effects 8 to 15 show entries 0 to 7.
constexpr std::array<KeyColour, 8> kColours = {{
    {255, 0, 0},
    {255, 85, 0},
    {255, 255, 0},
    {0, 255, 0},
    {0, 255, 255},
    {0, 0, 255},
    {255, 0, 255},
    {255, 255, 255},
}};
// Effects whose basic colour the keyboard takes; the others show a rainbow.
constexpr std::array<bool, kMovingEffects> kTakesColour = {true, false, true, true, true, true, true};

// Bytes past the span read as 0.
std::uint8_t Setting(std::span<const std::uint8_t> settings, int index)
{
    return static_cast<std::size_t>(index) < settings.size() ? settings[static_cast<std::size_t>(index)] : 0;
}

// A hue 0..1 at full saturation.
KeyColour Rainbow(double hue)
{
    // Wraps the hue into 0..1 and spreads it over 0..6. At hue 0, red gives |0-3|-1 = 2, clamped
    // to 1 (255), while green and blue give 0.
    const double h = (hue - std::floor(hue)) * 6.0;
    const auto channel = [h](double offset) {
        const double d = std::fabs(std::fmod(h + offset, 6.0) - 3.0) - 1.0;
        return static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(d, 0.0, 1.0)));
    };
    return {channel(0.0), channel(4.0), channel(2.0)};
}

KeyColour Scaled(KeyColour colour, double factor)
{
    const auto scale = [factor](std::uint8_t value) {
        // The factor is clamped to 0..1, so a channel never exceeds its value.
        return static_cast<std::uint8_t>(std::lround(value * std::clamp(factor, 0.0, 1.0)));
    };
    return {scale(colour.red), scale(colour.green), scale(colour.blue)};
}

// Where a key lies along the direction an effect moves: across the columns
// for even effects, down the rows for odd ones, from 0 to 1.
double Position(int effect, int code)
{
    const int row = code / kMatrixColumns;
    const int column = code % kMatrixColumns;
    return effect % 2 == 0 ? column / double(kMatrixColumns) : row / double(kMatrixRows);
}

} // namespace

KeyColour KeyColourAt(std::span<const std::uint8_t> settings, int code, std::uint32_t nowMs)
{
    // Brightness 0 to 5 maps to 0 to 1, with larger bytes counted as 5.
    const double brightness = std::min<int>(Setting(settings, kBrightnessByte), kMaxBrightness)
        / double(kMaxBrightness);
    // The mode is clamped to 3, so the effect comes from one of bytes 6 to 9, low nibble only.
    const int mode = std::min<int>(Setting(settings, kModeByte), 3);
    const int effect = Setting(settings, kFirstEffectByte + mode) & 0x0F;
    const int basic = Setting(settings, kColourByte);
    // User lighting overrides every effect with white at the set brightness.
    if (Setting(settings, kUserLightingByte) != 0)
        return Scaled(kColours.back(), brightness);
    if (effect > kConstantlyBright)
        return Scaled(kColours[static_cast<std::size_t>(effect - kConstantlyBright - 1)], brightness);
    const double position = Position(effect, code);
    if (effect == kConstantlyBright)
        return Scaled(Rainbow(position), brightness);

    const int speed = std::min<int>(Setting(settings, kSpeedByte), kMaxSpeed);
    // Speed 0 gives a 4000 ms period and speed 5 gives 1000 ms.
    const double periodMs = 4000.0 - 600.0 * speed;
    const double phase = std::fmod(nowMs / periodMs, 1.0);
    // A basic colour of 8 or more, or an effect that ignores colours, gives a moving rainbow at
    // full brightness; otherwise a cosine wave pulses the basic colour.
    const bool ownColour = kTakesColour[static_cast<std::size_t>(effect)] && basic < kMultiColour;
    const KeyColour colour = ownColour ? kColours[static_cast<std::size_t>(basic)] : Rainbow(position + phase);
    const double wave = 0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * (position - phase));
    return Scaled(colour, brightness * (ownColour ? wave : 1.0));
}

void FillKeyColours(std::span<const std::uint8_t> settings, const LockState& locks, std::uint32_t nowMs,
                    std::span<std::uint8_t> data)
{
    // A buffer too small for the three planes and the lamps is left untouched.
    if (data.size() < kMatrixCells * 3 + kIndicatorCount)
        return;
    for (int code = 0; code < kMatrixCells; ++code) {
        const KeyColour colour = KeyColourAt(settings, code, nowMs);
        // The report lists the cells column by column.
        const int cell = code / kMatrixColumns + kMatrixRows * (code % kMatrixColumns);
        const auto at = static_cast<std::size_t>(cell);
        data[at] = colour.red;
        data[kMatrixCells + at] = colour.green;
        data[2 * kMatrixCells + at] = colour.blue;
    }
    // The last lamp is lit whenever brightness is not zero.
    const std::array<bool, kIndicatorCount> lit = {locks.numLock, locks.capsLock, locks.scrollLock, locks.winLock,
                                                   Setting(settings, kBrightnessByte) != 0};
    for (std::size_t lamp = 0; lamp < lit.size(); ++lamp)
        data[kMatrixCells * 3 + lamp] = lit[lamp] ? 1 : 0;
}

} // namespace j460::sim
