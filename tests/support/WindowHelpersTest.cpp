/*
 * Tests window helpers on plain Qt widgets. PlaceControlBehind restacks one sibling next to
 * another, SetDoubleBuffered sets a painting attribute through a whole widget tree, and
 * FocusControl refuses controls that cannot take focus. Siblings builds a parent with numbered
 * children, so the stacking order reads as a string of digits.
 */
#include "support/WindowHelpers.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

using namespace j460;

namespace {

struct Siblings
{
    QWidget parent;
    std::vector<QWidget*> children;

    // Children are named 0 to count-1 in creation order, which is also their starting stacking
    // order, bottom first.
    explicit Siblings(int count)
    {
        for (int i = 0; i < count; ++i) {
            children.push_back(new QWidget(&parent));
            children.back()->setObjectName(QString::number(i));
        }
    }

    // Bottom first.
    QString Order() const
    {
        QString order;
        for (QObject* child : parent.children())
            order += child->objectName();
        return order;
    }
};

TEST(PlaceControlBehind, PutsTheControlDirectlyAboveOrBelowTheReference)
{
    struct Case
    {
        int control;
        int reference;
        bool above;
        const char* order;
    };
    // "above" puts the control directly over the reference and "below" directly under it: 0 below
    // 3 gives 12034 and 0 above 3 gives 12304. A control already in place, or placed against
    // itself, leaves the order as it was.
    const Case cases[] = {
        {0, 3, false, "12034"}, {0, 3, true, "12304"},  {4, 1, false, "04123"}, {4, 1, true, "01423"},
        {3, 4, true, "01243"},  {1, 0, false, "10234"}, {2, 1, true, "01234"},  {2, 2, true, "01234"},
    };
    for (const Case& c : cases) {
        Siblings s(5);
        PlaceControlBehind(s.children[c.control], s.children[c.reference], c.above);
        EXPECT_EQ(s.Order(), QString::fromLatin1(c.order))
            << c.control << (c.above ? " above " : " below ") << c.reference;
    }
}

TEST(PlaceControlBehind, IgnoresControlsOfDifferentParents)
{
    Siblings a(2);
    Siblings b(2);
    // Controls with different parents, or a null control, leave a's order as it was.
    PlaceControlBehind(a.children[0], b.children[1], true);
    EXPECT_EQ(a.Order(), QStringLiteral("01"));
    PlaceControlBehind(nullptr, a.children[1], true);
    EXPECT_EQ(a.Order(), QStringLiteral("01"));
}

TEST(SetDoubleBuffered, ReachesEveryChild)
{
    Siblings s(2);
    // The grandchild shows that the setting reaches past direct children.
    auto* grandChild = new QWidget(s.children[1]);
    SetDoubleBuffered(&s.parent, false);
    // Turning double buffering off sets WA_PaintOnScreen; turning it back on clears it from the
    // parent and every level below.
    EXPECT_TRUE(grandChild->testAttribute(Qt::WA_PaintOnScreen));
    SetDoubleBuffered(&s.parent, true);
    EXPECT_FALSE(grandChild->testAttribute(Qt::WA_PaintOnScreen));
    EXPECT_FALSE(s.parent.testAttribute(Qt::WA_PaintOnScreen));
}

TEST(FocusControl, RefusesHiddenOrDisabledControls)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    // The window is not shown yet, so the edit is not visible and focus is refused.
    EXPECT_FALSE(FocusControl(edit)) << "hidden";
    window.show();
    edit->setEnabled(false);
    EXPECT_FALSE(FocusControl(edit)) << "disabled";
    EXPECT_FALSE(FocusControl(nullptr));
}

} // namespace
