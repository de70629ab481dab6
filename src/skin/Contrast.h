#pragma once

#include "skin/SkinRect.h"

#include <span>

namespace j460 {

// The WCAG relative luminance of a colour (0 black .. 1 white).
double RelativeLuminance(ColorRef colour);

// The WCAG contrast ratio of two colours, 1 to 21; texts need 4.5.
double ContrastRatio(ColorRef a, ColorRef b);

// Black or white, whichever stands out more from the colour: at least 4.58:1 on any.
ColorRef ClearestInk(ColorRef background);

// The contrast texts need.
inline constexpr double kReadableContrast = 4.5;
// Below this a text is dim on purpose: an unavailable control's.
inline constexpr double kDimmedContrast = 3.0;
// What an unavailable control's caption is dimmed to: still legible, plainly not live.
inline constexpr double kDisabledContrast = 2.5;

// The ink itself when it reads at the ratio on every background, else the
// ink taken towards black or white (away from the backgrounds) just as far as that needs.
ColorRef ReadableInk(ColorRef ink, std::span<const ColorRef> backgrounds, double ratio = kReadableContrast);

// The ink itself when it reads at no more than the ratio on the background,
// else the ink taken towards the background just as far as that needs.
ColorRef DimmedInk(ColorRef ink, ColorRef background, double ratio = kDisabledContrast);

} // namespace j460
