#pragma once

#include "skin/SkinRect.h"

#include <QString>

#include <array>
#include <cstdint>

namespace j460 {

class TSkin;

// Control kinds; the number is the kind byte.
enum class SkinKind : std::uint8_t {
    PushButton = 0, // push button or label
    CheckButton = 1,
    ColorBox = 2,
    ColorOverlay = 3,
    Spin = 4,
    TrackBar = 5,
    PercentBar = 6,
    Picture = 7,
};

// One clickable area of a control (the control itself or a sub-area).
struct SkinPart
{
    SkinRect rect;
    bool pressed = false;  // went down inside and is still down
    bool hot = false;      // mouse over it
    bool captured = false; // holds the press
    bool event = false;    // a click or value change waits to be dispatched

    bool AnyFlag() const { return pressed || hot || captured || event; }
};

enum SkinFontStyle : std::uint8_t {
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
    kStyleStrikeOut = 8,
};

// How a caption looks in one state.
struct SkinLook
{
    int size = 8;           // points
    std::uint8_t style = 0; // SkinFontStyle bits
    ColorRef colour = 0;

    bool operator==(const SkinLook&) const = default;
};

enum SkinLookIndex : int { kLookNormal = 0, kLookOver = 1, kLookDown = 2, kLookDisabled = 3 };
inline constexpr int kLookCount = 4;

// Which part of a control holds the press.
enum class SkinPartId : std::uint8_t { None, Main, SpinValue, SpinUp, SpinDown, Thumb, Track };

inline constexpr int kNoSlantValue = -32768;

// One control of a skin: a named rectangle of the skin file with its state.
// The skin owns and changes it; everyone else reads it.
struct TSkinButton
{
    QString caption;
    SkinKind kind = SkinKind::PushButton;
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    SkinPartId capturedPart = SkinPartId::None;
    QString hint;
    bool showHint = false;
    bool hintFromCaption = false;
    int radioGroup = -1;
    QString name;
    int alignment = -1; // negative left, 0 centred, positive right
    bool multiLine = false;
    std::array<SkinLook, kLookCount> looks{};
    SkinPart main;
    bool changed = false;

    std::uint32_t fillColour = 0;
    bool whiteReplace = false;
    bool rainbow = false;

    int spinMin = -1;
    int spinMax = -1;
    int spinValue = -1;
    bool spinShowNumber = true;
    SkinPart spinValuePart;
    SkinPart spinUp;
    SkinPart spinDown;

    int trackMin = -1;
    int trackMax = -1;
    int trackPos = -1;
    bool trackReversed = false;
    bool trackVertical = false;
    bool useThumb = true;
    int thumbIndex = 0;
    QPoint thumbPoint;
    SkinPart thumb;
    SkinPart track;

    int percentMin = 0;
    int percentMax = 100;
    int percentThreshold = 0;
    int percentValue = -1;
    bool percentShowText = false;
    bool percentReversed = false;

    SkinRect extraArea;
    QString partnerName;
    TSkinButton* partner = nullptr;
    bool extendHit = false;

    SkinRect textRect;
    int slantLeft = 0;
    int slantRight = 0;
    int overlayStrength = -1;
    SkinRect pictureSource;
    QString picturePath;
    SkinRect homeRect;

    bool autoFit = false;
    bool drawHidden = false;
    bool once = false;
    bool onceArmed = true;
    bool noHoverLook = false;
    bool hintWhenClipped = true;
    bool hintWhenDisabled = false; // a disabled control that says why when the mouse is over it
    bool coversLegend = false;     // its caption is drawn on a plain face, over the legend its pictures print
    bool captionClipped = false;
    std::array<QString, kLookCount> imageFiles;
};

// Enabled and, for a once-control, armed.
inline bool IsUsable(const TSkinButton& button)
{
    return button.enabled && (!button.once || button.onceArmed);
}

} // namespace j460
