/*
 * Checks the skinned look given to Qt popup menus and list scroll bars. The menu tests turn
 * skinning on with SkinPopupMenus, open a menu, measure or grab it, then turn skinning off again.
 * The scroll bar test hands a bitmap to SetScrollBarBitmap, then skins a list widget and scrolls
 * it.
 */
#include "SkinFixture.h"

#include "common/CaptionContrast.h"

#include "skin/SkinnedPopupMenus.h"
#include "skin/SkinnedScrollBars.h"

#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace j460::test {
namespace {

TEST(SkinnedPopupMenus, MenuAtASkinControlIsAtLeastAsWideAndReportsOpenAndClose)
{
    SkinFolder folder;
    SkinnedWindow window(folder, "skin.ini", folder.StatePictures(300, 100) + "[BUTTONPOS]\nb=Btn, 10,10,120,20\n");
    window.Window().show();
    std::vector<int> marks;
    // Records 1 when a menu opens and 0 when it closes.
    SetMenuTrackingNotifier([&](int open) { marks.push_back(open); });
    ASSERT_EQ(SkinPopupMenus(PopupMenuStyle{}), 1);
    QMenu menu;
    menu.addAction("a");
    menu.addAction("b");
    QSize shown;
    int itemHeight = 0;
    // The checks come after OpenPopupAtControl returns, so this zero-delay timer runs while the
    // menu is open; it measures the menu and closes it.
    QTimer::singleShot(0, &menu, [&] {
        shown = menu.size();
        itemHeight = menu.actionGeometry(menu.actions().first()).height();
        menu.close();
    });
    OpenPopupAtControl(&menu, *window.Skin(), *window.Skin()->FindButton("Btn"), false);
    // Btn is 120 wide, so the menu must be at least that wide.
    EXPECT_GE(shown.width(), 120);
    EXPECT_GE(itemHeight, 19);
    EXPECT_EQ(marks, (std::vector<int>{1, 0}));
    UnskinPopupMenus();
    // Clears the notifier, so it no longer refers to marks.
    SetMenuTrackingNotifier({});
}

// The chosen item's text (red on grey in the menus' colours) and the others'
// read at 4.5:1 on the drawn menu.
TEST(SkinnedPopupMenus, ItemTextsReadAtFourAndAHalfToOne)
{
    ASSERT_EQ(SkinPopupMenus(PopupMenuStyle{}), 1);
    QMenu menu;
    menu.addAction("Plain item");
    QAction* chosen = menu.addAction("Chosen item");
    menu.setDefaultAction(menu.addAction("Default item"));
    menu.popup({0, 0});
    menu.setActiveAction(chosen);
    const QImage drawn = menu.grab().toImage();
    for (QAction* item : menu.actions())
        EXPECT_GE(TextContrast(drawn, menu.actionGeometry(item).adjusted(2, 2, -2, -2)), kReadableContrast)
            << item->text().toStdString();
    menu.close();
    UnskinPopupMenus();
}

TEST(SkinnedScrollBars, TakesOnlyAGoodBitmapAndSkinsAListOnce)
{
    SkinFolder folder;
    folder.WriteImage("small.bmp", SolidImage(100, 54, kNormalColour));
    folder.WriteImage("ScrollBar.bmp", SolidImage(144, 54, kNormalColour));
    QListWidget list;
    // The 100 by 54 bitmap is refused; the 144 by 54 one is taken.
    SetScrollBarBitmap(folder.File("small.bmp"));
    EXPECT_FALSE(SkinListBoxScrollBars(&list));
    SetScrollBarBitmap(folder.File("ScrollBar.bmp"));
    EXPECT_TRUE(SkinListBoxScrollBars(&list));
    // A second call on the same list returns false.
    EXPECT_FALSE(SkinListBoxScrollBars(&list));
    for (int i = 0; i < 100; ++i)
        list.addItem(QString::number(i));
    list.resize(100, 100);
    list.show();
    list.scrollToBottom();
    EXPECT_EQ(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
    EXPECT_FALSE(list.verticalScrollBar()->grab().isNull());
}

} // namespace
} // namespace j460::test
