#pragma once

#include "skin/SkinRect.h"
#include "support/SystemHelpers.h"

#include <QString>

#include <cstdint>

class QWidget;

namespace j460 {

class TSkin;

// Lays the program's own controls over named skin controls. The face is the
// main window's font face.
class ControlPlacer
{
public:
    // Colour arguments: a colour, or kFromSkin for the skin control's own.
    static constexpr std::uint32_t kFromSkin = kNoColour;

    explicit ControlPlacer(QString mainFace) : mainFace_(std::move(mainFace)) {}

    // Over the skin control's text rectangle, with its normal caption look;
    // the skin control is disabled so it does not react underneath. Edits take
    // the height of their text, centred. A missing skin or control hides the
    // control and fails.
    bool PlaceControl(TSkin* skin, const QString& name, QWidget* control, bool focus,
                      std::uint32_t textColour = kFromSkin, std::uint32_t background = kFromSkin) const;
    // As PlaceControl, the background taken from the skin's picture at
    // (x, y) inside the control.
    bool PlaceControlAtPixelColor(TSkin* skin, const QString& name, QWidget* control, int x, int y, bool focus) const;
    // Gives the control its rectangle and colours, shows it in front.
    static void LayOut(const QRect& rect, QWidget* control, bool focus, ColorRef textColour, ColorRef background);

private:
    QString mainFace_;
};

} // namespace j460
