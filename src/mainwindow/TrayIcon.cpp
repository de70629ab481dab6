/*
 * Builds the tray icon and its menu: Config as the default action, a separator, Check Update,
 * another separator, and Exit. Menu clicks and double clicks reach the handlers only while the
 * icon is enabled, and a double click also needs Config enabled. Messages go to the tray balloon
 * when a tray shows the icon, and to the notifier otherwise.
 */
#include "mainwindow/TrayIcon.h"

#include "support/KeyNames.h"

#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>

namespace j460 {
namespace {

constexpr int kTextConfig = 5;
constexpr int kTextExit = 6;
constexpr int kTextCheckUpdate = 214;

QIcon LoadIcon(const QString& path)
{
    // A missing file gives a null icon, which SetTrayIcon and the constructor treat as unusable.
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

} // namespace

TrayIcon::TrayIcon(const QString& iconFolder, Handlers handlers, std::unique_ptr<platform::DesktopNotifier> notifier,
                   QObject* parent)
    : QObject(parent), menu_(std::make_unique<QMenu>()), tray_(std::make_unique<QSystemTrayIcon>()),
      notifier_(std::move(notifier)), normalIcon_(LoadIcon(iconFolder + QStringLiteral("Icon.ico"))),
      unplugIcon_(LoadIcon(iconFolder + QStringLiteral("IconUnplug.ico"))), handlers_(std::move(handlers))
{
    // Adjacent separators are not collapsed, so HideCheckUpdate hides its own separator and leaves
    // exactly one between Config and Exit.
    menu_->setSeparatorsCollapsible(false);
    config_ = menu_->addAction(QString());
    menu_->setDefaultAction(config_);
    updateSeparator_ = menu_->addSeparator();
    checkUpdate_ = menu_->addAction(QString());
    menu_->addSeparator();
    exit_ = menu_->addAction(QString());
    // Check Update starts disabled until SetCheckUpdateEnabled turns it on.
    checkUpdate_->setEnabled(false);
    connect(config_, &QAction::triggered, this, [this] {
        // enabled_ starts false, so menu clicks do nothing until SetEnabled(true).
        if (enabled_ && handlers_.config)
            handlers_.config();
    });
    connect(exit_, &QAction::triggered, this, [this] {
        if (enabled_ && handlers_.exit)
            handlers_.exit();
    });
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            DoubleClicked();
    });
    // Without a loaded normal icon, no icon is set.
    if (!normalIcon_.isNull())
        tray_->setIcon(normalIcon_);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::ShowMessage(const QString& message)
{
    lastMessage_ = message;
    // The message is titled with the current tooltip and is kept in lastMessage_ either way.
    if (QSystemTrayIcon::isSystemTrayAvailable() && tray_->isVisible())
        tray_->showMessage(tray_->toolTip(), message);
    else
        notifier_->Notify(tray_->toolTip(), message);
}

void TrayIcon::SetHint(const QString& hint)
{
    tray_->setToolTip(hint);
}

void TrayIcon::Show()
{
    tray_->show();
}

bool TrayIcon::IsShown() const
{
    return tray_->isVisible();
}

void TrayIcon::AttachMenu()
{
    tray_->setContextMenu(menu_.get());
    menuAttached_ = true;
}

void TrayIcon::SetTrayIcon(bool normal)
{
    if (normalIcon_.isNull())
        return;
    // For example, normal false with no unplug icon keeps the normal icon and reports that the
    // icon is not showing unplugged.
    showsUnplugged_ = !normal && !unplugIcon_.isNull();
    tray_->setIcon(showsUnplugged_ ? unplugIcon_ : normalIcon_);
}

void TrayIcon::SetConfigEnabled(bool enabled)
{
    config_->setEnabled(enabled);
}

bool TrayIcon::ConfigEnabled() const
{
    return config_->isEnabled();
}

void TrayIcon::HideCheckUpdate()
{
    updateSeparator_->setVisible(false);
    checkUpdate_->setVisible(false);
}

QAction* TrayIcon::AddCheckItem()
{
    auto* item = new QAction(menu_.get());
    item->setCheckable(true);
    // Each new item goes just above Exit, so repeated calls stack in call order.
    menu_->insertAction(exit_, item);
    return item;
}

void TrayIcon::SetCheckUpdateEnabled(bool enabled)
{
    checkUpdate_->setEnabled(enabled);
}

void TrayIcon::SetCaptions(const std::function<QString(int)>& textById)
{
    config_->setText(EscapeMenuText(textById(kTextConfig)));
    checkUpdate_->setText(EscapeMenuText(textById(kTextCheckUpdate)));
    exit_->setText(EscapeMenuText(textById(kTextExit)));
}

void TrayIcon::DoubleClicked()
{
    if (enabled_ && config_->isEnabled() && handlers_.config)
        handlers_.config();
}

} // namespace j460
