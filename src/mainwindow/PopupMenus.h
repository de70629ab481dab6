#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace j460 {

class TSkin;

// The tag a menu item carries.
using MenuTag = int;
// Called with the chosen item and its tag.
using MenuClickHandler = std::function<void(QAction* sender, MenuTag tag)>;

// Appends an item; the caption is escaped so it shows as written.
QAction* AddMenuItem(QMenu* menu, const QString& caption, MenuTag tag);
// Caption and default (bold) mark of item index, when it exists.
void SetMenuItem(QMenu* menu, int index, const QString& caption, bool isDefault);
MenuTag TagOf(const QAction* item);

// Every leaf item, in submenus too, gets the handler as its one click
// handler. True when menus are drawn by the skin.
bool AttachClickHandler(QMenu* menu, const MenuClickHandler& handler);

// Opens the menu under the skin control (or beside it) and waits; false when
// the control does not exist.
bool OpenPopupAtControl(QMenu* menu, TSkin& skin, const QString& control, bool beside);
// As OpenPopupAtControl, every leaf item calling back when chosen.
bool OpenPopupWithCallback(QMenu* menu, TSkin& skin, const QString& control, bool beside,
                           const MenuClickHandler& callback);

} // namespace j460
