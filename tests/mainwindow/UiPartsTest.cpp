#include "MainWindowRig.h"

#include "mainwindow/FileChooser.h"
#include "mainwindow/PopupMenus.h"
#include "mainwindow/TrayIcon.h"
#include "skin/SkinnedPopupMenus.h"

#include <QDir>
#include <QMenu>

namespace j460::test {
namespace {

// The user's home first, then wherever the last file was chosen; a request
// that names its folder (the program a profile is bound to) starts there.
TEST(DialogFolders, StartAtHomeThenWhereTheLastFileWasChosen)
{
    DialogFolders folders;
    const FileDialogRequest anywhere;
    EXPECT_EQ(folders.StartFolder(anywhere), QDir::homePath() + u'/');
    folders.Chosen(QString()); // cancelled
    EXPECT_EQ(folders.StartFolder(anywhere), QDir::homePath() + u'/');
    folders.Chosen(QStringLiteral("/tmp/profiles/racing.J460"));
    EXPECT_EQ(folders.StartFolder(anywhere), QStringLiteral("/tmp/profiles/"));
    FileDialogRequest named;
    named.folder = QStringLiteral("/opt/games/");
    EXPECT_EQ(folders.StartFolder(named), QStringLiteral("/opt/games/"));
}

TEST(PopupMenus, EveryLeafCallsTheOneHandlerWithItsTag)
{
    QMenu menu;
    AddMenuItem(&menu, QStringLiteral("Rock & Roll"), 1);
    QMenu* group = menu.addMenu(QStringLiteral("Group"));
    AddMenuItem(group, QStringLiteral("-"), 2);
    QList<MenuTag> seen;
    AttachClickHandler(&menu, [&seen](QAction*, MenuTag tag) { seen << -tag; });
    AttachClickHandler(&menu, [&seen](QAction*, MenuTag tag) { seen << tag; }); // replaces the first
    menu.actions().at(0)->trigger();
    group->actions().at(0)->trigger();
    EXPECT_EQ(seen, QList<MenuTag>({1, 2}));
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral("Rock && Roll"));
    EXPECT_EQ(group->actions().at(0)->text(), QStringLiteral("-&"));
}

TEST(PopupMenus, SetMenuItemMarksOneDefaultAndIgnoresMissingItems)
{
    QMenu menu;
    AddMenuItem(&menu, QString(), 0);
    AddMenuItem(&menu, QString(), 1);
    SetMenuItem(&menu, 1, QStringLiteral("B"), true);
    SetMenuItem(&menu, 0, QStringLiteral("A"), false);
    SetMenuItem(&menu, 5, QStringLiteral("none"), true);
    EXPECT_EQ(menu.defaultAction(), menu.actions().at(1));
    SetMenuItem(&menu, 1, QStringLiteral("B"), false);
    EXPECT_EQ(menu.defaultAction(), nullptr);
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral("A"));
}

// "Configuration" is the tray menu's default item, drawn bold: the menu is
// measured for it in bold, so the item keeps room for all of its text.
TEST(TrayIcon, TheBoldDefaultItemShowsWhole)
{
    ASSERT_EQ(SkinPopupMenus(PopupMenuStyle{}), 1);
    TrayIcon tray(QString(), {}, std::make_unique<FakeDesktopNotifier>());
    const QString caption = QStringLiteral("Configuration of the WWWW keyboard");
    tray.SetCaptions([&caption](int id) { return id == 5 ? caption : QStringLiteral("Exit"); });
    QMenu& menu = *tray.Menu();
    menu.popup(QPoint(0, 0));
    const QRect item = menu.actionGeometry(menu.defaultAction());
    QFont bold = menu.font();
    bold.setBold(true);
    constexpr int kTextMargins = 22 + 12; // the text starts 22 pixels in and ends 12 before the right
    EXPECT_GE(item.width() - kTextMargins, QFontMetrics(bold).horizontalAdvance(caption));
    menu.close();
    UnskinPopupMenus();
}

TEST(FileChooser, FiltersAreWrittenAsTheDesktopsDialogsWantThem)
{
    EXPECT_EQ(DialogFilterOf(QStringLiteral("J460 Profile|*.J460")), QStringLiteral("J460 Profile (*.J460)"));
    EXPECT_EQ(DialogFilterOf(QStringLiteral("A|*.a;*.b|B|*")), QStringLiteral("A (*.a *.b);;B (*)"));
    EXPECT_EQ(DialogFilterOf(QStringLiteral("broken")), QString());
}

TEST(LightSync, TheRecordReachesTheDevicesOfItsGroupsOnly)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    RecordingDevice& device = rig->Recorder();
    LightSyncRecord record = LightSyncRecord::Default();
    EXPECT_EQ(rig->shell->SendLightSync(&record, 1, 0, -1), 1); // groups 0: the keyboard leaves
    record.SetDeviceGroups(1);
    rig->shell->SendLightSync(&record, 1, 0, -1);
    rig->shell->SendLightSync(nullptr, 1, 1, 0);
    rig->shell->SendLightSync(&record, 1, 0, 3); // the keyboard is not in group 3
    EXPECT_EQ(
        device.lightSyncs,
        QStringList({QStringLiteral("0 bytes 0 0"), QStringLiteral("48 bytes 1 0"), QStringLiteral("0 bytes 1 1")}));
    EXPECT_EQ(rig->shell->LightSyncGroupsPresent(), 1u);
}

} // namespace
} // namespace j460::test
