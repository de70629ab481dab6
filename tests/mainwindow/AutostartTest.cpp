// "Start with the desktop" in the tray menu and the autostart entry behind it.
#include "MainWindowRig.h"

#include "mainwindow/TrayIcon.h"

#include <QFile>
#include <QMenu>

namespace j460::test {
namespace {

// Returns the tray menu's first checkable entry, or nullptr when there is none.
QAction* StartWithDesktopItem(const TForm1& window)
{
    for (QAction* item : window.Tray().Menu()->actions()) {
        if (item->isCheckable())
            return item;
    }
    return nullptr;
}

// Returns the file's text decoded as UTF-8, or an empty string when the file cannot be opened.
QString FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(MainWindowTray, TickingStartWithTheDesktopWritesTheAutostartEntryAndUntickingRemovesIt)
{
    auto rig = MainWindowRig::Started();
    QAction* item = StartWithDesktopItem(*rig->window);
    ASSERT_NE(item, nullptr);
    const QString entry = rig->AutostartFolder() + QStringLiteral("j460-config.desktop");
    EXPECT_EQ(item->text(), QStringLiteral("Start with the desktop"));
    EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(QFile::exists(entry));

    // Ticking writes the entry, whose Exec line runs this same executable with the argument Hide.
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(
        FileText(entry).contains(QStringLiteral("\nExec=%1 Hide\n").arg(QCoreApplication::applicationFilePath())));

    // Triggering again unticks the item and deletes the entry.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(QFile::exists(entry));
}

TEST(MainWindowTray, TheTickFollowsWhatTheDesktopsOwnSettingsDidToTheEntry)
{
    auto rig = MainWindowRig::Started();
    QAction* item = StartWithDesktopItem(*rig->window);
    ASSERT_NE(item, nullptr);
    item->trigger();
    QFile entry(rig->AutostartFolder() + QStringLiteral("j460-config.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::Append));
    // Appends Hidden=true, as a desktop's own settings would when they switch the entry off.
    entry.write("Hidden=true\n");
    entry.close();

    // The tick is read again from the file when the menu is about to show, so the hidden entry
    // shows as unticked.
    emit rig->window->Tray().Menu()->aboutToShow();
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    // Ticking again rewrites the entry without the Hidden line.
    EXPECT_FALSE(FileText(entry.fileName()).contains(QStringLiteral("Hidden")));
}

TEST(MainWindowTray, StartWithTheDesktopSpeaksTheChosenLanguage)
{
    auto rig = MainWindowRig::Started();
    rig->window->SetLanguage(static_cast<int>(LanguageId::TraditionalChinese));
    EXPECT_EQ(StartWithDesktopItem(*rig->window)->text(), QStringLiteral("登入桌面時啟動"));
}

} // namespace
} // namespace j460::test
