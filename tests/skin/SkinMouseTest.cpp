/*
 * Exercises a TSkin's mouse handling through the SkinnedWindow fixture. Report and ClickAt feed
 * pointer positions and button states, and some tests send real Qt mouse events to the skin's
 * Image widget. Each test then checks the recorded clicks, the hot and pressed flags of a button's
 * main part, and pixels that can be compared with kNormalColour, kOverColour, kDownColour and
 * kDisableColour. SkinMouseTest installs a RecordingBalloon for the length of each test, so shown
 * hints can be inspected. Make builds a 200 by 100 skin from the folder's state pictures followed
 * by the given [BUTTONPOS] lines.
 */
#include "SkinFixture.h"

#include "skin/ActionDepth.h"
#include "skin/BalloonHint.h"
#include "skin/PrivateMessageEvent.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

namespace j460::test {
namespace {

// Keeps the arguments of the last Show. Cancel clears only showing, so the text and anchor stay
// readable after a hint is withdrawn.
class RecordingBalloon final : public BalloonHint
{
public:
    void Show(const QString& text, QPoint anchor, bool below) override
    {
        shown = text;
        at = anchor;
        pointsDown = below;
        showing = true;
    }
    void Cancel() override { showing = false; }
    bool IsShowing() const override { return showing; }

    QString shown;
    QPoint at;
    bool pointsDown = false;
    bool showing = false;
};

class SkinMouseTest : public ::testing::Test
{
protected:
    // The balloon is a fixture member, so TearDown clears it again before the fixture and its
    // balloon_ are destroyed.
    void SetUp() override { UseBalloonHint(&balloon_); }
    void TearDown() override { UseBalloonHint(nullptr); }

    // Each line reads key=name, x,y,width,height. For "a=Btn, 10,10,30,20" the hint test expects
    // the middle of the lower edge at (25, 30), that is 10 + 30/2 and 10 + 20.
    std::unique_ptr<SkinnedWindow> Make(const QString& lines)
    {
        return std::make_unique<SkinnedWindow>(folder_, "skin.ini",
                                               folder_.StatePictures(200, 100) + "[BUTTONPOS]\n" + lines);
    }

    SkinFolder folder_;
    RecordingBalloon balloon_;
};

TEST_F(SkinMouseTest, ReleaseOutsideIsNoClickComingBackIs)
{
    auto window = Make("a=Btn, 10,10,40,20\n");
    // Window dragging is off, so the presses below act on the button alone.
    window->Skin()->SetDragWindow(false);
    // Press inside, drag out to the background and release there: no click.
    window->Report(20, 15, true);
    window->Report(150, 80, true);
    window->Report(150, 80, false);
    EXPECT_TRUE(window->Clicks().empty());
    // Press inside, leave, come back and release inside: the button clicks once.
    window->Report(20, 15, true);
    window->Report(150, 80, true);
    window->Report(20, 15, true);
    window->Report(20, 15, false);
    EXPECT_EQ(window->Clicks(), std::vector<QString>{"Btn"});
}

TEST_F(SkinMouseTest, PressOnTheBackgroundDragsTheWindowAndLeavesButtonsAlone)
{
    struct Receiver : QWidget
    {
        bool event(QEvent* e) override
        {
            if (e->type() == PrivateMessageEvent::EventType())
                messages.push_back(static_cast<PrivateMessageEvent*>(e)->Message());
            return QWidget::event(e);
        }
        std::vector<PrivateMessage> messages;
    };
    // owner stands for the skin's window; its messages record what the skin posts to it.
    Receiver owner;
    // Only constructed here, with the same folder and file name that source loads below.
    SkinnedWindow unused(folder_, "skin.ini", folder_.StatePictures(200, 100) + "[BUTTONPOS]\na=Btn, 10,10,40,20\n");
    // Only the folder, file name and owner are filled in; the click handler is set on the next
    // line.
    SkinSource source{folder_.Path(), "skin.ini", &owner, nullptr, {}, {}, 0, 0};
    std::vector<QString> clicks;
    source.onClick = [&](TSkin&, const TSkinButton* b) { clicks.push_back(b->name); };
    auto skin = LoadSkin(source);
    owner.move(300, 300);
    // The pointer moves from (400, 400) to (390, 380), a step of (-10, -20), and the owner is
    // expected to follow from (300, 300) to (290, 280).
    QCursor::setPos(400, 400);
    // The last argument, false in InactiveWindowDoesNotHover, is true here, so the window counts
    // as active.
    skin->MouseReport({100, 80}, true, true);
    ASSERT_TRUE(skin->IsDragging());
    QCursor::setPos(390, 380);
    // During the drag the pointer passes over Btn, which must not turn hot, and the release there
    // must not click it.
    skin->MouseReport({20, 15}, true, true);
    EXPECT_EQ(owner.pos(), QPoint(290, 280));
    EXPECT_FALSE(skin->FindButton("Btn")->main.hot);
    skin->MouseReport({20, 15}, false, true);
    EXPECT_FALSE(skin->IsDragging());
    EXPECT_TRUE(clicks.empty());
    // The moved message is posted, not sent, so it is delivered here before the messages are
    // counted.
    QCoreApplication::sendPostedEvents(&owner);
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].number, MSG_WINDOW_MOVED);
    EXPECT_TRUE(CarriesMarker(owner.messages[0]));
}

TEST_F(SkinMouseTest, DisabledClippedCaptionShowsItsHintButCannotBePressed)
{
    // Btn is 30 wide, too narrow for the caption set below.
    auto window = Make("a=Btn, 10,10,30,20\n");
    TSkin& skin = *window->Skin();
    skin.SetDragWindow(false);
    skin.SetCaption("Btn", "a caption much too long to fit");
    skin.SetEnabled("Btn", false);
    // Hovering alone shows the whole caption as a hint, even though the button is disabled.
    window->Report(20, 15, false);
    EXPECT_EQ(balloon_.shown, "a caption much too long to fit");
    window->Report(20, 15, true);
    window->Report(20, 15, false);
    EXPECT_TRUE(window->Clicks().empty());
    EXPECT_FALSE(skin.FindButton("Btn")->main.pressed);
}

TEST_F(SkinMouseTest, HintNearTheTopOfTheScreenGoesBelowTheControl)
{
    auto window = Make("a=Btn, 10,10,30,20\n");
    window->Skin()->SetHint("Btn", "tip", true, false);
    // At the top of the screen the hint goes below: it is anchored at the middle of the lower
    // edge, (25, 30) in window coordinates.
    window->Window().move(0, 0);
    window->Report(20, 15, false);
    EXPECT_EQ(balloon_.shown, "tip");
    EXPECT_TRUE(balloon_.pointsDown);
    EXPECT_EQ(balloon_.at, window->Window().mapToGlobal(QPoint(25, 30)));

    // The hint is cancelled and the pointer moved off, so the next hover shows it afresh.
    balloon_.Cancel();
    window->Report(150, 80, false);
    // Half the primary screen's height down, the hint anchors at the middle of the upper edge,
    // (25, 10), and no longer points down.
    const int low = QGuiApplication::primaryScreen()->geometry().height() / 2;
    window->Window().move(0, low);
    window->Report(20, 15, false);
    EXPECT_FALSE(balloon_.pointsDown);
    EXPECT_EQ(balloon_.at, window->Window().mapToGlobal(QPoint(25, 10)));
}

TEST_F(SkinMouseTest, OnceControlIsDisabledWhileItsActionRuns)
{
    // ONCE marks Btn as a control that is disabled while its click action runs.
    auto window = Make("a=Btn,ONCE,10,10,40,20\n");
    TSkin& skin = *window->Skin();
    bool usableInside = true;
    QRgb lookInside = 0;
    unsigned depthInside = 0;
    window->OnClick([&](TSkin& s, const TSkinButton*) {
        usableInside = s.IsEnabled("Btn");
        // Masking with 0xFFFFFF drops the alpha byte, so the pixel compares with a plain colour.
        lookInside = s.Working().pixel(20, 15) & 0xFFFFFF;
        depthInside = ClickActionDepth().Value();
        // A press and release inside the action must not click the disabled button again, so
        // Clicks holds one entry.
        s.MouseReport({20, 15}, true, true);
        s.MouseReport({20, 15}, false, true);
    });
    window->Report(20, 15, true);
    window->Report(20, 15, false);
    EXPECT_EQ(window->Clicks().size(), 1u);
    EXPECT_FALSE(usableInside);
    EXPECT_EQ(lookInside, kDisableColour);
    EXPECT_EQ(depthInside, 1u);
    // After the action the depth is back to zero and Btn is usable again.
    EXPECT_EQ(ClickActionDepth().Value(), 0u);
    EXPECT_TRUE(skin.IsEnabled("Btn"));
}

TEST_F(SkinMouseTest, PressAfterAClickIsSwallowedUntilARelease)
{
    auto window = Make("a=Btn, 10,10,40,20\n");
    window->Skin()->SetDragWindow(false);
    // ClickAt is a full press and release. The next press alone is swallowed; only a press after
    // another release counts.
    window->ClickAt(20, 15);
    window->Report(20, 15, true);
    EXPECT_FALSE(window->Skin()->FindButton("Btn")->main.pressed);
    window->Report(20, 15, false);
    window->Report(20, 15, true);
    EXPECT_TRUE(window->Skin()->FindButton("Btn")->main.pressed);
}

TEST_F(SkinMouseTest, InactiveWindowDoesNotHover)
{
    auto window = Make("a=Btn, 10,10,40,20\n");
    // The last argument, false, reports the window as inactive: no hover, no redraw and no leave
    // timer.
    window->Skin()->MouseReport({20, 15}, false, false);
    EXPECT_FALSE(window->Skin()->FindButton("Btn")->main.hot);
    EXPECT_EQ(window->WorkingPixel(20, 15), kNormalColour);
    EXPECT_FALSE(window->Skin()->IsLeaveTimerActive());
}

// Without a window manager a clicked window is activated only after its
// press arrives; the click must not be lost to that.
TEST_F(SkinMouseTest, APressOnAWindowInTheBackgroundActivatesItAndClicks)
{
    auto window = Make("a=Btn, 10,10,40,20\n");
    // The window starts in the background, so this covers a press that has to activate it.
    ASSERT_FALSE(window->Window().isActiveWindow());
    // Keys().left is set to match each event's button state before the event goes to the skin's
    // Image widget.
    const auto send = [&](QEvent::Type type, bool down) {
        window->Keys().left = down;
        QMouseEvent event(type, QPointF(20, 15), QPointF(20, 15), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window->Skin()->Image(), &event);
    };
    // Hovering over an inactive window must leave Btn cold.
    send(QEvent::MouseMove, false);
    EXPECT_FALSE(window->Skin()->FindButton("Btn")->main.hot); // hovering alone changes nothing
    send(QEvent::MouseButtonPress, true);
    send(QEvent::MouseButtonRelease, false);
    EXPECT_EQ(window->Clicks(), std::vector<QString>{"Btn"});
    // The pointer is still over Btn after the click, but the window is still inactive, so Btn
    // stays cold.
    send(QEvent::MouseMove, false);
    EXPECT_FALSE(window->Skin()->FindButton("Btn")->main.hot); // still in the background
}

// X reports nothing between two clicks on one spot, not even the pointer at
// rest that Windows reports after a release; both clicks count all the same.
TEST_F(SkinMouseTest, TwoClicksOnOneSpotAreTwoClicks)
{
    auto window = Make("a=Btn, 10,10,40,20\n");
    window->Skin()->SetDragWindow(false);
    const auto send = [&](QEvent::Type type, bool down) {
        window->Keys().left = down;
        QMouseEvent event(type, QPointF(20, 15), QPointF(20, 15), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window->Skin()->Image(), &event);
    };
    window->Window().activateWindow();
    // The second press arrives as a double click event, and it must count as a press too.
    for (QEvent::Type press : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        send(press, true);
        send(QEvent::MouseButtonRelease, false);
    }
    EXPECT_EQ(window->Clicks(), (std::vector<QString>{"Btn", "Btn"}));
}

// A click that opens a menu runs the menu before its release is over: the
// pointer is elsewhere when it ends, its button perhaps down on the press
// that closed the menu. The control keeps no hover or press, and that press
// presses nothing.
TEST_F(SkinMouseTest, AClickWhoseMenuMovedThePointerLeavesNoHoverOrPressBehind)
{
    auto window = Make("a=Menu, 10,10,40,20\nb=Other, 100,10,40,20\n");
    TSkin& skin = *window->Skin();
    skin.SetDragWindow(false);
    window->Window().show();
    window->Window().activateWindow();
    // Waits until the window is active before any mouse input.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window->Window()));
    const auto global = [&](QPoint at) { return skin.Image()->mapToGlobal(at); };
    const auto send = [&](QEvent::Type type, QPoint at, bool down) {
        window->Keys().left = down;
        QMouseEvent event(type, at, global(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(skin.Image(), &event);
    };
    struct Case
    {
        QPoint menuClosedAt;
        bool pressClosedIt;
    };
    // Each case gives where the menu left the pointer and whether the button was down on the press
    // that closed it: on the background; over Other with the button up; over Other with the button
    // down.
    const Case cases[] = {{{150, 80}, false}, {{110, 15}, false}, {{110, 15}, true}};
    for (const Case& c : cases) {
        window->Clicks().clear();
        // For Menu clicks only, the handler moves the real cursor and the button state as a
        // closing menu would.
        window->OnClick([&](TSkin&, const TSkinButton* button) {
            if (button && button->name == "Menu") {
                QCursor::setPos(global(c.menuClosedAt));
                window->Keys().left = c.pressClosedIt;
            }
        });
        QCursor::setPos(global({20, 15}));
        send(QEvent::MouseButtonPress, {20, 15}, true);
        send(QEvent::MouseButtonRelease, {20, 15}, false);
        const TSkinButton& menu = *skin.FindButton("Menu");
        const TSkinButton& other = *skin.FindButton("Other");
        // Menu keeps neither hover nor press, and it is drawn in its normal colour.
        EXPECT_FALSE(menu.main.hot || menu.main.pressed) << c.menuClosedAt.x();
        EXPECT_EQ(window->WorkingPixel(20, 15), kNormalColour) << c.menuClosedAt.x();
        // Other turns hot only when the pointer was left over it, at x 110.
        EXPECT_EQ(other.main.hot, c.menuClosedAt.x() == 110) << c.menuClosedAt.x();
        EXPECT_FALSE(other.main.pressed) << c.menuClosedAt.x();
        // The release that ends the closing press must press and click nothing, so Clicks still
        // holds only Menu.
        send(QEvent::MouseButtonRelease, c.menuClosedAt, false);
        EXPECT_EQ(window->Clicks(), std::vector<QString>{"Menu"}) << c.menuClosedAt.x() << c.pressClosedIt;
    }
}

TEST_F(SkinMouseTest, HoverStartsTheLeaveTimerAndLeavingRestoresTheLook)
{
    auto window = Make("a=Btn, 10,10,40,20\n");
    // Hovering Btn starts the leave timer.
    window->Report(20, 15, false);
    EXPECT_TRUE(window->Skin()->IsLeaveTimerActive());
    // CheckMouseLeave is called directly, without waiting for the timer; it must stop the timer
    // and restore Btn's normal look.
    window->Skin()->CheckMouseLeave();
    EXPECT_FALSE(window->Skin()->IsLeaveTimerActive());
    EXPECT_EQ(window->WorkingPixel(20, 15), kNormalColour);
}

TEST_F(SkinMouseTest, SlantedHitAreaFollowsTheRows)
{
    // Both points clicked below lie inside the plain rectangle 10..50 by 10..30. The two extra
    // fields make (12, 12) miss and keep (12, 28) a hit.
    auto window = Make("a=Btn, 10,10,40,20,10,-10\n");
    window->Skin()->SetDragWindow(false);
    window->ClickAt(12, 12);
    EXPECT_TRUE(window->Clicks().empty());
    window->ClickAt(12, 28);
    EXPECT_EQ(window->Clicks().size(), 1u);
}

TEST_F(SkinMouseTest, LinkedPartnerExtendsTheHitArea)
{
    auto window = Make("a=Btn, 10,10,40,20\nb=Label, 100,10,40,20\n");
    TSkin& skin = *window->Skin();
    skin.SetDragWindow(false);
    // Linked this way, a click on Label's area at (110, 15) is reported as a click on Btn.
    skin.LinkButtons("Btn", "Label", false, true);
    window->ClickAt(110, 15);
    EXPECT_EQ(window->Clicks(), std::vector<QString>{"Btn"});
}

TEST_F(SkinMouseTest, SpinAtItsMaximumIgnoresTheUpArrow)
{
    auto window = Make("a=Spin, 10,10,60,20\n");
    TSkin& skin = *window->Skin();
    skin.SetDragWindow(false);
    // Spin is set at its maximum of 5.
    skin.SetSpin("Spin", 0, 5, 5, true, {});
    // (65, 12) is in Spin's upper half near its right edge, since Spin spans y 10..30. At the
    // maximum this press gives no click.
    window->ClickAt(65, 12);
    EXPECT_TRUE(window->Clicks().empty());
    // (65, 27) is in the lower half: one step down takes the value to 4, and the caption follows.
    window->Report(65, 27, false);
    window->Report(65, 27, true);
    window->Report(65, 27, false);
    EXPECT_EQ(window->Clicks().size(), 1u);
    EXPECT_EQ(skin.FindButton("Spin")->spinValue, 4);
    EXPECT_EQ(skin.FindButton("Spin")->caption, "4");
}

TEST_F(SkinMouseTest, CheckButtonsToggleAndRadiosOnlyCheck)
{
    auto window = Make("a=Free, 0,0,10,10\nb=R1, 20,0,10,10\nc=R2, 40,0,10,10\n");
    TSkin& skin = *window->Skin();
    skin.SetDragWindow(false);
    // Free stands alone; R1 and R2 are grouped.
    skin.MakeCheckButton("Free", -1, false);
    skin.MakeCheckButton(QStringList{"R1", "R2"}, 0, false);
    // Two clicks on Free toggle it on and off again.
    window->ClickAt(5, 5);
    window->Report(100, 80, false);
    window->ClickAt(5, 5);
    EXPECT_FALSE(skin.IsChecked("Free"));
    // After two clicks R1 is still checked. R1 appears only once in Clicks, so the second click on
    // the checked radio reports nothing.
    window->ClickAt(25, 5);
    window->Report(100, 80, false);
    window->ClickAt(25, 5);
    EXPECT_TRUE(skin.IsChecked("R1"));
    // Checking R2 unchecks R1 in the same group.
    window->ClickAt(45, 5);
    EXPECT_FALSE(skin.IsChecked("R1"));
    EXPECT_EQ(window->Clicks(), (std::vector<QString>{"Free", "Free", "R1", "R2"}));
}

TEST_F(SkinMouseTest, TrackDragEndingOutsideKeepsTheLastPositionAndSnaps)
{
    folder_.WriteImage("scroll_arrow_up.bmp", SolidImage(10, 10, qRgb(255, 255, 255)));
    auto window = Make("a=Track, 0,40,110,10\n");
    TSkin& skin = *window->Skin();
    skin.SetDragWindow(false);
    // The range is 0..10, starting at 0, on a track 110 wide.
    skin.SetTrackBar("Track", 0, 10, 0, false, true, false);
    window->Report(5, 45, false);
    window->Report(5, 45, true);
    // The thumb is 10 wide, as the expected rect shows, so 100 pixels of travel cover 10 steps.
    // Dragging from x 5 to x 55 moves 50 pixels, which is 5 steps.
    window->Report(55, 45, true);
    EXPECT_EQ(skin.FindButton("Track")->trackPos, 5);
    // Leaving the track while the button is held keeps the drag going: the last position, 10, is
    // kept, and the release snaps the thumb to 100..110.
    window->Report(300, 90, true);
    window->Report(300, 90, false);
    EXPECT_EQ(skin.FindButton("Track")->trackPos, 10);
    EXPECT_EQ(skin.FindButton("Track")->thumb.rect, (SkinRect{100, 40, 110, 50}));
    EXPECT_FALSE(window->Clicks().empty());
}

// A click on the groove moves the thumb there at once, as a drag would, and
// the screen shows the lit part of the groove ending at it.
TEST_F(SkinMouseTest, ClickOnTheGrooveMovesTheThumbThere)
{
    struct Case
    {
        const char* line;
        int minimum, maximum, start;
        bool reversed;
        QPoint click;
        int position;
        SkinRect thumb;
        QPoint probe; // a groove pixel the lit part reaches after the click, or leaves
        bool litAfter;
    };
    // A horizontal track of 0..10, at 10 pixels a step, clicked at x 30 goes to 3, or to 10 - 3 =
    // 7 when reversed, with the thumb over 30..40 either way. The vertical track of 0..3, clicked
    // at y 80, puts its thumb over 80..90 and its value at 0.
    const Case cases[] = {
        {"a=Track, 0,40,110,10\n", 0, 10, 10, false, {30, 45}, 3, {30, 40, 40, 50}, {60, 45}, false},
        {"a=Track, 0,40,110,10\n", 0, 10, 0, true, {30, 45}, 7, {30, 40, 40, 50}, {60, 45}, false},
        {"a=Track, 150,0,10,90\n", 0, 3, 3, false, {155, 80}, 0, {150, 80, 160, 90}, {155, 50}, true},
    };
    folder_.WriteImage("scroll_arrow_up.bmp", SolidImage(10, 10, qRgb(255, 255, 255)));
    folder_.WriteImage("scroll_arrow_left.bmp", SolidImage(10, 10, qRgb(255, 255, 255)));
    // The lit part of the groove is expected in the down colour and the rest in the normal colour.
    const auto lit = [](bool on) { return on ? kDownColour : kNormalColour; };
    // Reads the picture the Image widget shows, not only the working one.
    const auto shown = [](const TSkin& skin, QPoint at) { return skin.Image()->Picture().pixel(at) & 0xFFFFFF; };
    for (const Case& c : cases) {
        auto window = Make(QLatin1String(c.line));
        TSkin& skin = *window->Skin();
        skin.SetTrackBar("Track", c.minimum, c.maximum, c.start, c.reversed, true, false);
        // Redrawn first, so the probe's look before the click is already on screen.
        skin.RedrawButton("Track", false);
        ASSERT_EQ(shown(skin, c.probe), lit(!c.litAfter)) << c.line;
        window->ClickAt(c.click.x(), c.click.y());
        const TSkinButton& track = *skin.FindButton("Track");
        EXPECT_EQ(track.trackPos, c.position) << c.line;
        EXPECT_EQ(track.thumb.rect, c.thumb) << c.line;
        EXPECT_EQ(shown(skin, c.probe), lit(c.litAfter)) << c.line; // on the screen, not only drawn
        EXPECT_EQ(window->Clicks(), std::vector<QString>{"Track"}) << c.line;
    }
}

TEST_F(SkinMouseTest, RubberBandChecksTheCoveredKeysAndUnchecksTheRest)
{
    // K1, K2 and K3 sit in a row at y 10..30; Far lies apart at 150..170 by 70..90.
    auto window = Make("a=K1, 10,10,20,20\nb=K2, 40,10,20,20\nc=K3, 70,10,20,20\nd=Far, 150,70,20,20\n");
    TSkin& skin = *window->Skin();
    skin.MakeCheckButton(QStringList{"K1", "K2", "K3", "Far"}, -1, false);
    skin.SetChecked(QStringList{"K1", "K2", "Far"}, true);
    skin.SetSelectionMode(true);
    skin.SetSelectionEnabled(true);
    window->Window().move(100, 100);
    window->Window().show();
    const auto global = [&](int x, int y) { return skin.Image()->mapToGlobal(QPoint(x, y)); };
    QCursor::setPos(global(5, 5));
    // With selection enabled, this press at (5, 5), off all keys, is expected to start a drag.
    window->Report(5, 5, true);
    ASSERT_TRUE(skin.IsDragging());
    QCursor::setPos(global(100, 40));
    // The band from (5, 5) to (100, 40) covers all of K1, K2 and K3 and none of Far. K3 shows the
    // over colour while it is covered.
    window->Report(100, 40, true);
    EXPECT_EQ(window->WorkingPixel(75, 15), kOverColour);
    // The band's outline is painted over the picture, never into it, and goes with the band.
    const auto painted = [&](int x, int y) { return skin.Image()->grab().toImage().pixel(x, y) & 0xFFFFFF; };
    // The outline is white at (100, 30) in the widget's grab, while the working picture there
    // stays normal; after the release the grab shows normal again.
    EXPECT_EQ(painted(100, 30), qRgb(255, 255, 255) & 0xFFFFFF);
    EXPECT_EQ(window->WorkingPixel(100, 30), kNormalColour);
    window->Report(100, 40, false);
    EXPECT_EQ(painted(100, 30), kNormalColour);
    EXPECT_FALSE(skin.IsDragging());
    EXPECT_TRUE(skin.IsChecked("K1"));
    EXPECT_TRUE(skin.IsChecked("K2"));
    EXPECT_TRUE(skin.IsChecked("K3"));
    EXPECT_FALSE(skin.IsChecked("Far"));
    // The band reports one click under the name <selection>.
    EXPECT_EQ(window->Clicks(), std::vector<QString>{"<selection>"});
}

// With Ctrl held the band toggles the keys it covers and leaves the rest.
TEST_F(SkinMouseTest, RubberBandWithControlTogglesTheCoveredKeys)
{
    auto window = Make("a=K1, 10,10,20,20\nb=K2, 40,10,20,20\nc=K3, 70,10,20,20\nd=Far, 150,70,20,20\n");
    TSkin& skin = *window->Skin();
    skin.MakeCheckButton(QStringList{"K1", "K2", "K3", "Far"}, -1, false);
    skin.SetChecked(QStringList{"K1", "Far"}, true);
    skin.SetSelectionMode(true);
    skin.SetSelectionEnabled(true);
    window->Window().move(100, 100);
    window->Window().show();
    // Ctrl is held through the press, drag and release, then reset so it does not carry into later
    // input.
    window->Keys().control = true;
    const auto global = [&](int x, int y) { return skin.Image()->mapToGlobal(QPoint(x, y)); };
    QCursor::setPos(global(5, 5));
    window->Report(5, 5, true);
    QCursor::setPos(global(65, 40));
    // From (5, 5) to (65, 40) the band covers K1 (10..30) and K2 (40..60) but not K3, which starts
    // at 70.
    window->Report(65, 40, true);
    window->Report(65, 40, false);
    window->Keys().control.reset();
    EXPECT_FALSE(skin.IsChecked("K1")) << "covered and checked: unchecked";
    EXPECT_TRUE(skin.IsChecked("K2")) << "covered and unchecked: checked";
    EXPECT_FALSE(skin.IsChecked("K3"));
    EXPECT_TRUE(skin.IsChecked("Far")) << "not covered: left as it was";
}

TEST_F(SkinMouseTest, HandlerThatDestroysTheSkinEndsTheDispatchSafely)
{
    auto window = Make("a=Btn, 10,10,40,20\nb=Other, 60,10,40,20\n");
    window->Skin()->SetDragWindow(false);
    // The click handler destroys the skin by releasing it from the window.
    window->OnClick([&](TSkin&, const TSkinButton*) { window->Release(); });
    window->ClickAt(20, 15);
    // Dispatch stops after the handler: the skin pointer is null and only one click was recorded.
    EXPECT_EQ(window->Skin(), nullptr);
    EXPECT_EQ(window->Clicks().size(), 1u);
}

} // namespace
} // namespace j460::test
