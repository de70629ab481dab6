/*
 * Keeps a tray-menu check item in step with the desktop's autostart entry: the item is hidden
 * where autostart is unavailable, re-reads the entry each time the menu opens, and ticking writes
 * the new state and then reads it back.
 */
#include "mainwindow/AutostartItem.h"

#include "mainwindow/TrayIcon.h"
#include "support/KeyNames.h"

#include <QAction>
#include <QMenu>

namespace j460 {

AutostartItem::AutostartItem(TrayIcon& tray, platform::DesktopAutostart autostart)
    : QObject(&tray), autostart_(std::move(autostart)), item_(tray.AddCheckItem())
{
    item_->setVisible(autostart_.Available());
    Refresh();
    // The entry may have been removed, or hidden, through the desktop's own settings meanwhile.
    connect(tray.Menu(), &QMenu::aboutToShow, this, &AutostartItem::Refresh);
    connect(item_, &QAction::triggered, this, &AutostartItem::Ticked);
}

void AutostartItem::SetCaption(const QString& caption)
{
    item_->setText(EscapeMenuText(caption));
}

void AutostartItem::Refresh()
{
    item_->setChecked(autostart_.IsOn());
}

void AutostartItem::Ticked(bool on)
{
    autostart_.SetOn(on);
    // The tick is read back from the entry rather than taken from the click, so it shows what the
    // entry holds after the write.
    Refresh();
}

} // namespace j460
