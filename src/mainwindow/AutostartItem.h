#pragma once

#include "platform/Autostart.h"

#include <QObject>

class QAction;

namespace j460 {

class TrayIcon;

// "Start with the desktop" in the tray menu: ticked while the desktop starts
// the program in the tray at login; ticking writes the autostart entry,
// unticking removes it. Off until the user ticks it; hidden where there is no
// autostart folder.
class AutostartItem : public QObject
{
public:
    AutostartItem(TrayIcon& tray, platform::DesktopAutostart autostart);

    void SetCaption(const QString& caption);
    QAction* Item() const { return item_; }

private:
    void Refresh();
    void Ticked(bool on);

    platform::DesktopAutostart autostart_;
    QAction* item_;
};

} // namespace j460
