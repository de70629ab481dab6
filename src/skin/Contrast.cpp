#include "skin/Contrast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace j460 {
namespace {

constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kWhite = 0xFFFFFF;

// The light of each of the 256 levels of a channel, worked out once: legends
// and captions ask for it at every key colour.
double Linear(int level)
{
    static const std::array<double, 256> light = [] {
        std::array<double, 256> levels{};
        for (std::size_t n = 0; n < levels.size(); ++n) {
            const double c = static_cast<double>(n) / 255.0;
            levels[n] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return levels;
    }();
    return light[static_cast<std::size_t>(level)];
}

// The first of the colours from the ink towards the target, in even steps,
// that passes; the target when none does.
template <typename Passes>
ColorRef FirstOnTheWay(ColorRef ink, ColorRef target, Passes passes)
{
    constexpr int kSteps = 32;
    for (int step = 0; step < kSteps; ++step) {
        const auto mix = [step](int from, int to) { return from + (to - from) * step / kSteps; };
        const ColorRef colour = MakeColorRef(mix(RedOf(ink), RedOf(target)), mix(GreenOf(ink), GreenOf(target)),
                                             mix(BlueOf(ink), BlueOf(target)));
        if (passes(colour))
            return colour;
    }
    return target;
}

} // namespace

double RelativeLuminance(ColorRef colour)
{
    return 0.2126 * Linear(RedOf(colour)) + 0.7152 * Linear(GreenOf(colour)) + 0.0722 * Linear(BlueOf(colour));
}

double ContrastRatio(ColorRef a, ColorRef b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ColorRef ClearestInk(ColorRef background)
{
    return ContrastRatio(background, kBlack) >= ContrastRatio(background, kWhite) ? kBlack : kWhite;
}

ColorRef ReadableInk(ColorRef ink, std::span<const ColorRef> backgrounds, double ratio)
{
    if (backgrounds.empty())
        return ink;
    return FirstOnTheWay(ink, ClearestInk(backgrounds.front()), [&](ColorRef colour) {
        return std::ranges::all_of(backgrounds, [&](ColorRef b) { return ContrastRatio(colour, b) >= ratio; });
    });
}

ColorRef DimmedInk(ColorRef ink, ColorRef background, double ratio)
{
    return FirstOnTheWay(ink, background, [&](ColorRef colour) { return ContrastRatio(colour, background) <= ratio; });
}

} // namespace j460
