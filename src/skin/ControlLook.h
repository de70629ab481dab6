#pragma once

#include "skin/SkinRect.h"

#include <QString>

namespace j460 {

class TSkin;

// The caption colours the skins share, red in the low byte.
namespace colour {
inline constexpr ColorRef kGrey = 0x808080;  // a button at rest
inline constexpr ColorRef kLight = 0xC0C0C0; // a button under the mouse
inline constexpr ColorRef kWhite = 0xFFFFFF; // a pressed button; plain texts
inline constexpr ColorRef kDark = 0x4B4B4B;  // a disabled button
inline constexpr ColorRef kRed = 0x0000FF;
inline constexpr ColorRef kYellow = 0x00FFFF;
} // namespace colour

// How a window shows one control of its skin: the caption's place, size and
// colours in the normal, over, down and disabled looks, and its flags.
struct ControlLook
{
    enum Flag : unsigned {
        kStatic = 1, // drawn disabled, so it cannot be clicked
        kMultiLine = 2,
        kAutoFit = 4,
        kHidden = 8,
        kDisabled = 16,   // a button that starts disabled
        kPageButton = 32, // a check button of the page group
    };

    const char* name;
    int alignment; // -1 left, 0 centre, 1 right
    int size;      // points
    bool bold;
    ColorRef normal, over, down, disabled;
    unsigned flags;
};

// The control's caption with its look.
void SetLabelWithLook(TSkin& skin, const ControlLook& look, const QString& caption);
// The same for a control of another name (the rows of a list share one look).
void SetLabelWithLook(TSkin& skin, const QString& name, const ControlLook& look, const QString& caption);

} // namespace j460
