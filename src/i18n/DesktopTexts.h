#pragma once

#include "i18n/Language.h"

#include <QString>

namespace j460 {

// What the program has to say on a Linux desktop beyond the text table, in
// the table's three languages.
enum class DesktopText : int {
    NoProgramOpensAddress, // %1: the address
    StartWithDesktop,      // the tray's check item: start in the tray at login
    // What screen readers call the buttons that show only an icon.
    CloseWindow,
    MinimiseWindow,
    Help,
    PreviousDevice,
    NextDevice,
    Browse,
    AddToUserColours,
    DelayOnOff,
    DeviceKeyboard,
    DeviceMouse,
    DeviceMousePad,
    DeviceHeadset,
    DeviceSpeaker,
    DeviceChassis,
    DeviceFan,
    DeviceHub,
    NotSupported,      // the hint of a control this keyboard has no setting for
    KeyboardUnplugged, // the main window's status line while the keyboard is away
    SecondsUnit,       // after the repeat delay
    KeysPerSecondUnit, // after the repeat speed
    MacroHint,         // what a key does: %1 the macro's name
    LaunchHint,        // %1 the program
    TextHint,          // %1 the text typed
    FireHint,          // %1 the key or button, %2 strokes a second
    FireTimesHint,     // the same, %3 the number of strokes
    UserColoursFull,   // the hint of the light-sync "+" with every user colour taken
    Count,
};

// The text in the current list's language; English without a list.
QString DesktopTextOf(const Languages& languages, DesktopText text);

} // namespace j460
