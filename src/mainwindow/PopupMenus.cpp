/*
 * Helpers for plain QMenus opened from skin controls. Each item keeps an integer tag in its data
 * and an escaped caption. One handler can be attached to every leaf item, including those in
 * submenus, and OpenPopupWithCallback attaches it before opening the menu at the named control.
 */
#include "mainwindow/PopupMenus.h"

#include "skin/Skin.h"
#include "skin/SkinnedPopupMenus.h"
#include "support/KeyNames.h"

#include <QAction>
#include <QMenu>

namespace j460 {

QAction* AddMenuItem(QMenu* menu, const QString& caption, MenuTag tag)
{
    QAction* item = menu->addAction(EscapeMenuText(caption));
    item->setData(tag);
    return item;
}

void SetMenuItem(QMenu* menu, int index, const QString& caption, bool isDefault)
{
    const QList<QAction*> items = menu->actions();
    // An index outside the menu's items changes nothing.
    if (index < 0 || index >= items.size())
        return;
    QAction* item = items[index];
    item->setText(EscapeMenuText(caption));
    if (isDefault)
        menu->setDefaultAction(item);
    else if (menu->defaultAction() == item)
        menu->setDefaultAction(nullptr);
}

MenuTag TagOf(const QAction* item)
{
    // A null item, or one without tag data, gives 0.
    return item ? item->data().toInt() : 0;
}

bool AttachClickHandler(QMenu* menu, const MenuClickHandler& handler)
{
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        if (QMenu* submenu = item->menu()) {
            AttachClickHandler(submenu, handler);
            continue;
        }
        // Earlier triggered connections are dropped, so attaching again never makes one click call
        // two handlers.
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        QObject::connect(item, &QAction::triggered, item, [item, handler] { handler(item, TagOf(item)); });
    }
    return ArePopupMenusSkinned();
}

bool OpenPopupAtControl(QMenu* menu, TSkin& skin, const QString& control, bool beside)
{
    const TSkinButton* anchor = skin.FindButton(control);
    if (!menu || !anchor)
        return false;
    OpenPopupAtControl(menu, skin, *anchor, beside);
    return true;
}

bool OpenPopupWithCallback(QMenu* menu, TSkin& skin, const QString& control, bool beside,
                           const MenuClickHandler& callback)
{
    if (!menu)
        return false;
    AttachClickHandler(menu, callback);
    return OpenPopupAtControl(menu, skin, control, beside);
}

} // namespace j460
