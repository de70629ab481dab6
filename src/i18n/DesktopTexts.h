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
    Count,
};

// The text in the current list's language; English without a list.
QString DesktopTextOf(const Languages& languages, DesktopText text);

} // namespace j460
