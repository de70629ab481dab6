#pragma once

#include "skin/SkinRect.h"

#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace j460 {

class TSkin;
struct TSkinButton;

// The colours every popup menu of the program is drawn in.
struct PopupMenuStyle
{
    ColorRef frame = 0x808080;
    ColorRef background = 0x323232;
    ColorRef text = 0xC0C0C0;
    ColorRef disabledText = 0x808080;
    ColorRef defaultText = 0xFFFFFF;
    ColorRef highlightText = 0x0000FF;
    ColorRef selectionFrame = 0x808080;
    ColorRef selectionFill = 0x646464;
};

// Draws every popup menu opened anywhere in the program in these colours from
// now on. The image and translucency options are not offered (never used).
// 1 on success, 0 when menus keep their standard look.
int SkinPopupMenus(const PopupMenuStyle& style);
void UnskinPopupMenus();
bool ArePopupMenusSkinned();

// Called with 1 before and 0 after every top-level popup menu.
void SetMenuTrackingNotifier(std::function<void(int)> notifier);
// The next top-level popup menu is at least this wide; cleared after it.
void SetNextMenuWidth(int width);

// Opens the menu under a skin control (its extra area when it has one), or
// beside it, and waits for the choice; the skin stops hovering first.
// Items are at least control width - 19 wide and 19 pixels high meanwhile.
QAction* OpenPopupAtControl(QMenu* menu, TSkin& skin, const TSkinButton& control, bool beside);

} // namespace j460
