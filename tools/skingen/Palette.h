#pragma once

#include <QColor>

namespace j460::skingen {

// The colours of the product. Captions are drawn by the program in grey,
// light grey and white over these, so every face a caption sits on is
// near-black.
namespace palette {

inline constexpr QRgb kWindowTop = 0xFF121419;
inline constexpr QRgb kWindowBottom = 0xFF0A0B0D;
inline constexpr QRgb kBand = 0xFF15171C;
inline constexpr QRgb kPanel = 0xFF0F1114;
inline constexpr QRgb kInset = 0xFF08090B;
inline constexpr QRgb kFace = 0xFF1A1D22;
inline constexpr QRgb kFaceOver = 0xFF242830;
inline constexpr QRgb kFaceDown = 0xFF3A1014;
inline constexpr QRgb kFaceDisabled = 0xFF121316;

inline constexpr QRgb kEdge = 0xFF2C3038;
inline constexpr QRgb kEdgeLight = 0xFF4A505B;
inline constexpr QRgb kEdgeOver = 0xFF7A818C;
inline constexpr QRgb kEdgeDisabled = 0xFF202227;
inline constexpr QRgb kRule = 0xFF23262D;
inline constexpr QRgb kOutline = 0xFF3C414B;

inline constexpr QRgb kInk = 0xFF8C939E;
inline constexpr QRgb kInkOver = 0xFFE4E7EB;
inline constexpr QRgb kInkDown = 0xFFFFFFFF;
inline constexpr QRgb kInkDisabled = 0xFF3A3E45;

inline constexpr QRgb kAccent = 0xFFE3212B;
inline constexpr QRgb kAccentBright = 0xFFFF4A52;
inline constexpr QRgb kAccentDark = 0xFF5A0E12;
inline constexpr QRgb kWarning = 0xFFF2C21B;

inline constexpr QRgb kKeyCase = 0xFF16181C;
inline constexpr QRgb kKeyCap = 0xFF202328;
inline constexpr QRgb kKeyCapTop = 0xFF262A30;
inline constexpr QRgb kLegend = 0xFFB4BAC3;

inline constexpr QRgb kMaskKeep = 0xFF000000;   // any colour but the white key colour
inline constexpr QRgb kMaskLegend = 0xFFFF0000; // a key legend in the colour mask
inline constexpr QRgb kMaskCut = 0xFFFFFFFF;
// The program makes this colour transparent around thumbs and row icons.
inline constexpr QRgb kKeyedOut = 0xFFFF00FF;

} // namespace palette

inline QColor Rgb(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

} // namespace j460::skingen
