/*
 * Checks the edit and colour controls, the control factory that creates child widgets and wires
 * their callbacks, and the placer that puts a widget on a rectangle read from a skin. The factory
 * and plain-control tests build their widgets on the stack under a parent widget. The placement
 * fixture writes a 200 by 100 bitmap and a skin ini into a temporary folder and loads them with an
 * offset of (5,7). Its tests then check positions, colours and fonts against numbers worked out
 * from that file.
 */
#include "controls/CenterEdit.h"
#include "controls/ColorField.h"
#include "skin/ControlFactory.h"
#include "skin/ControlPlacement.h"
#include "skin/Skin.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace j460 {
namespace {

// In a 50-pixel-wide edit, a cursor with its left edge between 10 and 40 sits near the middle at
// 25, away from both edges where left or right alignment would put it.
TEST(CenterEdit, TextStaysCentredWhileTypedAndAfterResizing)
{
    TTntCenterEdit edit;
    edit.resize(200, 24);
    edit.show();
    QTest::keyClicks(&edit, "12");
    EXPECT_EQ(edit.text(), "12");
    edit.resize(50, 24);
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QRect cursor = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GT(cursor.left(), 10);
    EXPECT_LT(cursor.left(), 40);
}

TEST(ControlFactory, SecondCallWithTheSameTargetMakesNothing)
{
    QWidget main;
    ControlFactory factory(&main);
    QLineEdit* edit = nullptr;
    // A second call whose target pointer is already set returns true but keeps the first edit and
    // adds no second child. The last argument becomes the maximum length.
    ASSERT_TRUE(factory.CreateUnicodeEdit(edit, false, nullptr, {}, {}, 10));
    QLineEdit* first = edit;
    ASSERT_TRUE(factory.CreateUnicodeEdit(edit, false, nullptr, {}, {}, 10));
    EXPECT_EQ(edit, first);
    EXPECT_EQ(main.findChildren<QLineEdit*>().size(), 1);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(edit->maxLength(), 10);
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST(ControlFactory, FullRegistryFails)
{
    QWidget main;
    ControlFactory factory(&main);
    // Filling exactly kCapacity slots succeeds. The next request fails and leaves its target
    // pointer null.
    for (int i = 0; i < ControlFactory::kCapacity; ++i) {
        QTimer* timer = nullptr;
        ASSERT_TRUE(factory.CreateTimer(timer, 10, nullptr, {}, false));
    }
    QTimer* oneTooMany = nullptr;
    EXPECT_FALSE(factory.CreateTimer(oneTooMany, 10, nullptr, {}, false));
    EXPECT_EQ(oneTooMany, nullptr);
}

TEST(ControlFactory, EventsReachTheirOwnCallbacks)
{
    QWidget main;
    ControlFactory factory(&main);
    TCenterEdit* a = nullptr;
    TCenterEdit* b = nullptr;
    std::vector<QString> changes;
    std::vector<int> keys;
    // Edit a gets both a key callback and a change callback, and b gets only a change callback.
    // The expected order (b:x, a:y, a:yz) shows that each change reaches only its own edit's
    // callback, at once, with that edit as the sender.
    factory.CreateCenterEdit(
        a, false, nullptr, [&](QLineEdit*, int key) { keys.push_back(key); },
        [&](QLineEdit* sender) { changes.push_back("a:" + sender->text()); }, 5);
    factory.CreateCenterEdit(
        b, false, nullptr, {}, [&](QLineEdit* sender) { changes.push_back("b:" + sender->text()); }, 5);
    b->setText("x");
    a->setText("y");
    main.show();
    a->show();
    QTest::keyClick(a, Qt::Key_Z);
    EXPECT_EQ(changes, (std::vector<QString>{"b:x", "a:y", "a:yz"}));
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_Z});
}

TEST(ControlFactory, NumericEditIgnoresLettersButTakesBackspace)
{
    QWidget main;
    ControlFactory factory(&main);
    TCenterEdit* edit = nullptr;
    // A numeric edit with a maximum length of 3. Typing "1a2" drops the letter, and Backspace
    // still edits.
    ASSERT_TRUE(factory.CreateNumericEdit(edit, false, nullptr, {}, 3));
    main.show();
    edit->show();
    QTest::keyClicks(edit, "1a2");
    EXPECT_EQ(edit->text(), "12");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "1");
}

TEST(ControlFactory, ColourEditsClampWhatTheyAreGiven)
{
    QWidget main;
    ControlFactory factory(&main);
    ColorPanelSet set;
    std::vector<QString> seen;
    // Each colour edit holds three characters and clamps to 0..255: 300 gives 255, -5 gives 0, and
    // text that is not a number gives 0. The callback sees each clamped value once, which makes
    // four entries for four assignments.
    ASSERT_TRUE(factory.CreateColorPanelSet(set, {}, nullptr, [&](QLineEdit* e) { seen.push_back(e->text()); }));
    ASSERT_TRUE(set.panel && set.hueBar && set.red && set.green && set.blue);
    EXPECT_EQ(set.red->maxLength(), 3);
    set.red->setText("300");
    EXPECT_EQ(set.red->text(), "255");
    set.green->setText("-5");
    EXPECT_EQ(set.green->text(), "0");
    set.blue->setText("abc");
    EXPECT_EQ(set.blue->text(), "0");
    set.blue->setText("17");
    EXPECT_EQ(set.blue->text(), "17");
    EXPECT_EQ(seen, (std::vector<QString>{"255", "0", "0", "17"}));
    EXPECT_EQ(set.panel->LinkedHueBar(), set.hueBar);
}

TEST(ColorField, HueBarAndFieldFollowEachOther)
{
    // Linked both ways: a colour with hue 120 set on the field moves the bar to 120, and hue 240
    // set on the bar reaches the field's colour. At 100 by 10 the bar reports itself horizontal.
    ColorField field;
    HueBar bar;
    field.resize(100, 100);
    bar.resize(100, 10);
    field.LinkHueBar(&bar);
    field.SetColor(QColor::fromHsv(120, 200, 200));
    EXPECT_EQ(bar.Hue(), 120);
    bar.SetHue(240);
    EXPECT_EQ(field.Color().hsvHue(), 240);
    EXPECT_TRUE(bar.IsHorizontal());
}

class PlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QImage normal(200, 100, QImage::Format_RGB32);
        normal.fill(qRgb(10, 20, 30));
        // The one odd pixel at (55,25) is the rectangle's corner (50,20) plus the (5,5) that the
        // pixel-colour test asks for.
        normal.setPixel(55, 25, qRgb(1, 2, 3));
        ASSERT_TRUE(normal.save(dir_.path() + "/n.bmp", "BMP"));
        QFile ini(dir_.path() + "/skin.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The expected numbers read the last four values as left 60, top 20, width 80, height 40,
        // each moved by the offset: left 65, width 80, vertical centre 7+20+20=47.
        ini.write("[SCREEN]\nNormal=n.bmp\n[BUTTONPOS]\ne=Edit, 50,20,100,40,60,20,80,40\n");
        ini.close();
        // QPoint(5,7) is the offset that every skin coordinate is shifted by, as the placement
        // expectations show.
        skin_ = LoadSkin(SkinSource{dir_.path() + "/", "skin.ini", &window_, nullptr, {}, QPoint(5, 7), 0, 0});
        ASSERT_TRUE(skin_);
    }

    QTemporaryDir dir_;
    QWidget window_;
    std::unique_ptr<TSkin> skin_;
    // Every control this placer positions gets this font family.
    ControlPlacer placer_{QStringLiteral("Liberation Sans")};
};

// The edit keeps the text rectangle's width but is shorter than its 40 pixels, centred vertically
// within a pixel. With the last argument false, the skin reports the control as disabled.
TEST_F(PlacementTest, EditSitsOnTheTextRectangleAtTheHeightOfItsText)
{
    QLineEdit edit(&window_);
    ASSERT_TRUE(placer_.PlaceControl(skin_.get(), "Edit", &edit, false));
    const QRect placed = edit.geometry();
    EXPECT_EQ(placed.left(), 65);
    EXPECT_EQ(placed.width(), 80);
    const int centre = 7 + 20 + 20;
    EXPECT_LE(std::abs(placed.center().y() - centre), 1);
    EXPECT_LT(placed.height(), 40);
    EXPECT_FALSE(skin_->IsEnabled("Edit"));
    EXPECT_EQ(edit.font().family(), "Liberation Sans");
    EXPECT_FALSE(edit.isHidden());
}

TEST_F(PlacementTest, BackgroundFromAPixelAndMissingControlsHide)
{
    QLineEdit edit(&window_);
    // The background comes from the bitmap pixel at the control rectangle's corner plus (5,5). An
    // unknown control name fails and hides the widget, and a null skin also fails.
    ASSERT_TRUE(placer_.PlaceControlAtPixelColor(skin_.get(), "Edit", &edit, 5, 5, false));
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(1, 2, 3));
    EXPECT_FALSE(placer_.PlaceControl(skin_.get(), "Missing", &edit, false));
    EXPECT_TRUE(edit.isHidden());
    EXPECT_FALSE(placer_.PlaceControl(nullptr, "Edit", &edit, false));
}

} // namespace
} // namespace j460
