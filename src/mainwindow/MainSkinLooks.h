#pragma once

#include "skin/SkinRect.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace j460 {

class TSkin;

// How one control of "skin_main.ini" looks.
struct ControlLook
{
    enum Flag : unsigned {
        kStatic = 1,      // drawn disabled, so it cannot be clicked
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

// Every control the main window gives a look, in the order they are set.
std::span<const ControlLook> MainControlLooks();
const ControlLook* FindMainControlLook(const QString& name);

// Sets each control's look with an empty caption; "Device Image" becomes a picture.
void ApplyMainControlLooks(TSkin& skin);
// The control's caption with its look.
void SetLabelWithLook(TSkin& skin, const ControlLook& look, const QString& caption);

// The controls a click is dispatched on, in table order.
const QStringList& MainClickTable();

inline constexpr int kPageButtonCount = 4;
// "Page1".."Page4".
QString PageButtonName(int index);
const QStringList& PageButtonNames();

} // namespace j460
