// The yardstick of bench/desktop: a bare Qt 6 tray program with a tray icon,
// its menu and a hidden window, nothing else.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

// Draws a blue disc inset 2 pixels from each edge of a transparent 22 by 22 pixmap, so the icon
// needs no image file.
QIcon TrayMark()
{
    QPixmap mark(22, 22);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setBrush(QColor(0x20, 0x90, 0xE0));
    painter.drawEllipse(mark.rect().adjusted(2, 2, -2, -2));
    return QIcon(mark);
}

void ShowWindow(QWidget& window)
{
    // Showing alone can leave an already open window behind others; raising and activating bring
    // it to the front with focus.
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Without this, closing the window would quit the program; here only the menu's Exit ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Tray Window"));
    window.resize(640, 400);

    QMenu menu;
    QObject::connect(menu.addAction(QStringLiteral("Show")), &QAction::triggered, [&window] { ShowWindow(window); });
    QObject::connect(menu.addAction(QStringLiteral("Exit")), &QAction::triggered, &application, &QApplication::quit);

    // The tray is declared after the menu, so it is destroyed first and never holds a dangling
    // menu pointer.
    QSystemTrayIcon tray(TrayMark());
    tray.setToolTip(QStringLiteral("Bare Tray"));
    tray.setContextMenu(&menu);
    QObject::connect(&tray, &QSystemTrayIcon::activated, [&window](QSystemTrayIcon::ActivationReason reason) {
        // A single click does nothing here; the menu opens on the context click.
        if (reason == QSystemTrayIcon::DoubleClick)
            ShowWindow(window);
    });
    tray.show();
    return QApplication::exec();
}
