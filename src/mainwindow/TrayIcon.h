#pragma once

#include "platform/DesktopNotifier.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace j460 {

// The program's place in the notification area: its icon (normal, or
// unplugged while no keyboard is available) and its menu "Config",
// "Check Update" and "Exit". Desktops without a tray show no icon; the
// program stays reachable by starting it again, and its messages become
// desktop notifications.
class TrayIcon : public QObject
{
public:
    struct Handlers
    {
        std::function<void()> config; // "Config" and a double click
        std::function<void()> exit;
    };

    // Loads "Icon.ico" and "IconUnplug.ico" from the folder when they exist;
    // the notifier carries the messages where no tray shows the icon.
    TrayIcon(const QString& iconFolder, Handlers handlers, std::unique_ptr<platform::DesktopNotifier> notifier,
             QObject* parent = nullptr);
    ~TrayIcon() override;

    // The normal icon when loaded and not empty (else nothing).
    const QIcon& NormalIcon() const { return normalIcon_; }

    void SetHint(const QString& hint);
    void Show();
    bool IsShown() const;
    // Until the menu is attached a click on the icon offers nothing.
    void AttachMenu();
    bool MenuAttached() const { return menuAttached_; }
    QMenu* Menu() const { return menu_.get(); }

    // A disabled icon ignores its clicks.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    // The normal icon, or the unplugged one when normal is false and that
    // icon exists; without a usable normal icon nothing changes.
    void SetTrayIcon(bool normal);
    bool ShowsUnplugged() const { return showsUnplugged_; }

    void SetConfigEnabled(bool enabled);
    bool ConfigEnabled() const;
    // "Check Update" and the separator above it stay hidden for the whole run.
    void HideCheckUpdate();
    // A check item of this desktop's own, above "Exit"; the menu owns it.
    QAction* AddCheckItem();
    void SetCheckUpdateEnabled(bool enabled);

    // Captions from the text table: "Config" 5, "Check Update" 214, "Exit" 6.
    void SetCaptions(const std::function<QString(int)>& textById);

    // What a double click on the icon does.
    void DoubleClicked();

    // A message from the icon, titled with its hint; on a desktop without a
    // tray a desktop notification. The last one shown stays readable.
    void ShowMessage(const QString& message);
    const QString& LastMessage() const { return lastMessage_; }

private:
    std::unique_ptr<QMenu> menu_;
    QAction* config_;
    QAction* updateSeparator_;
    QAction* checkUpdate_;
    QAction* exit_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<platform::DesktopNotifier> notifier_;
    QIcon normalIcon_;
    QIcon unplugIcon_;
    Handlers handlers_;
    bool enabled_ = false;
    bool menuAttached_ = false;
    bool showsUnplugged_ = false;
    QString lastMessage_;
};

} // namespace j460
