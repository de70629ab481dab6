/*
 * Tests keyboard focus and accessibility on a skinned window built from an INI with nine controls,
 * two of which are only labels. The fixture writes the state pictures and loads the skin. It then
 * sets captions, a radio pair, a check box, a slider and one disabled button, shows and activates
 * the window, and installs a language list through SetSkinLanguages until its destructor removes
 * it. Tests send keys with QTest to the skin's image widget. They read the results from the
 * focused control, the names in SkinnedWindow's click list and the QAccessible interfaces of that
 * image. A second fixture answers a skinned message box with keys sent by a zero-delay timer while
 * ShowMessageBox waits for the answer.
 */
#include "SkinFixture.h"

#include "i18n/Language.h"
#include "skin/MessageBox.h"

#include <QAccessible>
#include <QPainter>
#include <QTest>
#include <QTimer>

namespace j460::test {
namespace {

// The size of the background; every state picture and the window are this size, so skin and widget
// pixels line up.
constexpr int kWidth = 200;
constexpr int kHeight = 120;

// Controls in an order of their own; the state pictures change only inside
// the controls that take clicks, as a skin's do, so the labels stay texts.
const QString kControls = QStringLiteral("[BUTTONPOS]\n"
                                         "a=Go, 0,90,60,20\n"
                                         "b=Off, 50,60,40,20\n"
                                         "c=Speed, 70,30,100,20\n"
                                         "d=Title, 0,0,100,20\n"
                                         "e=Exit, 180,0,20,20\n"
                                         "f=On, 0,60,40,20\n"
                                         "g=Speed Caption, 0,30,60,20\n"
                                         "h=Option, 100,60,40,20\n"
                                         "i=Gone, 140,90,50,20\n");

// The rectangles of every control in kControls except "Title" and "Speed Caption", copied by hand,
// so a change to kControls must be repeated here.
const QRect kAnswering[] = {{0, 90, 60, 20}, {50, 60, 40, 20},  {70, 30, 100, 20}, {180, 0, 20, 20},
                            {0, 60, 40, 20}, {100, 60, 40, 20}, {140, 90, 50, 20}};

// Gives a normal-coloured picture with only the answering rectangles filled in the given state
// colour.
QImage StatePicture(QRgb controls)
{
    QImage image = SolidImage(kWidth, kHeight, kNormalColour);
    QPainter painter(&image);
    for (const QRect& rect : kAnswering)
        painter.fillRect(rect, QColor::fromRgb(controls));
    return image;
}

// The fixture gives no "Disable" or "Hide" picture, so only the normal, over and down looks come
// from the skin here.
class SkinKeysTest : public ::testing::Test
{
protected:
    SkinKeysTest()
    {
        folder_.WriteImage("normal.bmp", SolidImage(kWidth, kHeight, kNormalColour));
        folder_.WriteImage("over.bmp", StatePicture(kOverColour));
        folder_.WriteImage("down.bmp", StatePicture(kDownColour));
        // The INI text is the [SCREEN] section followed by the shared control list; the skin reads
        // its pictures from the fixture's folder.
        window_ = std::make_unique<SkinnedWindow>(
            folder_, "keys.ini", "[SCREEN]\nNormal=normal.bmp\nOver=over.bmp\nDown=down.bmp\n" + kControls);
        TSkin& skin = Skin();
        skin.SetCaption("Title", "Settings");
        skin.SetCaption("Speed Caption", "Speed");
        skin.SetCaption("Go", "Go");
        skin.SetCaption("Gone", "Gone");
        skin.SetCaption("On", "On");
        skin.SetCaption("Off", "Off");
        skin.SetCaption("Option", "Option");
        skin.SetEnabled("Gone", false);
        // Makes "On" and "Off" one radio group; the focus chain later shows only one of them as a
        // stop.
        skin.MakeCheckButton({"On", "Off"}, 1, false);
        skin.MakeCheckButton("Option", -1, false);
        // The slider runs from 0 to 10 and starts at 5; the arrow and accessibility tests count
        // from these numbers.
        skin.SetTrackBar("Speed", 0, 10, 5, false, false, false);
        window_->Window().resize(kWidth, kHeight);
        window_->Window().show();
        window_->Window().activateWindow();
        // Key events reach the image widget only once the window is active, so a failure here
        // would spoil every later key check.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_->Window()));
        // English is configured first and the system locale is English, so "Exit" starts out named
        // "Close"; the icon test later switches to following the system.
        for (LanguageId list : {LanguageId::English, LanguageId::SimplifiedChinese, LanguageId::TraditionalChinese})
            languages_.EnableList(list);
        languages_.SetConfiguredLanguage(static_cast<int>(LanguageId::English));
        languages_.ChooseLanguageList(QLocale(QLocale::English));
        SetSkinLanguages(&languages_);
    }
    // Clears the pointer the skin holds before languages_ is destroyed with the fixture.
    ~SkinKeysTest() override { SetSkinLanguages(nullptr); }

    TSkin& Skin() { return *window_->Skin(); }
    TSkinImage& Image() { return *Skin().Image(); }
    // Gives an empty string when no control has the focus, so comparisons need no null check.
    QString Focused() { return Skin().FocusedControl() ? Skin().FocusedControl()->name : QString(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the image widget, which turns them into focus moves and presses on the skin.
        QTest::keyClick(&Image(), static_cast<Qt::Key>(key), modifiers);
    }
    // Searches the image's accessible children by their Name text and gives the first match, or
    // null.
    QAccessibleInterface* Accessible(const QString& name)
    {
        QAccessibleInterface* image = QAccessible::queryAccessibleInterface(&Image());
        for (int i = 0; i < image->childCount(); ++i) {
            if (image->child(i)->text(QAccessible::Name) == name)
                return image->child(i);
        }
        return nullptr;
    }

    SkinFolder folder_;
    Languages languages_;
    std::unique_ptr<SkinnedWindow> window_;
};

// Turns a focus chain into names so a whole chain can be compared in one EXPECT.
std::vector<QString> Names(const std::vector<const TSkinButton*>& controls)
{
    std::vector<QString> names;
    for (const TSkinButton* control : controls)
        names.push_back(control->name);
    return names;
}

TEST_F(SkinKeysTest, FocusChainReadsRowByRowAndStopsOnceAtARadioGroup)
{
    // Chain order is top then left: Exit (y 0), Speed (y 30), the radio stop, Option (y 60), Go (y
    // 90); "Title" and "Speed Caption" never take focus and the disabled "Gone" is left out.
    EXPECT_EQ(Names(Skin().FocusChain()), (std::vector<QString>{"Exit", "Speed", "On", "Option", "Go"}));
    Skin().SetChecked("Off", true);
    // Once "Off" is checked, the group's one stop moves from "On" to "Off" in the same place in
    // the chain.
    EXPECT_EQ(Names(Skin().FocusChain()), (std::vector<QString>{"Exit", "Speed", "Off", "Option", "Go"}));
    Skin().SetVisible("Exit", false);
    // A hidden control leaves the chain, so "Speed" moves to the front.
    EXPECT_EQ(Skin().FocusChain().front()->name, "Speed");
}

TEST_F(SkinKeysTest, TabWalksTheControlsAndLeavesAfterTheLast)
{
    // The window took the focus by itself: the first Tab shows where it is.
    ASSERT_TRUE(Image().hasFocus());
    // The focus mark stays hidden until the keyboard is used.
    EXPECT_FALSE(Image().ShowsFocus());
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), "Exit");
    EXPECT_TRUE(Image().ShowsFocus());
    for (const char* next : {"Speed", "On", "Option", "Go"}) {
        Key(Qt::Key_Tab);
        EXPECT_EQ(Focused(), next);
    }
    Key(Qt::Key_Backtab);
    EXPECT_EQ(Focused(), "Option");
    // From "Option" the first move goes to "Go", the last stop, and the second has nowhere to go
    // and returns false, so the focus would leave the skin.
    EXPECT_FALSE(Skin().MoveFocus(true) && Skin().MoveFocus(true));
}

TEST_F(SkinKeysTest, FocusMarkIsDrawnOverTheControlAndGoesWithTheMouse)
{
    Key(Qt::Key_Tab); // shows the mark on "Exit"
    Key(Qt::Key_Tab); // "Speed", 70,30,100,20
    const QImage shown = Image().grab().toImage();
    // Two rings outside the control: dark, then light nearer to it.
    EXPECT_EQ(shown.pixel(70 - 6, 40) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shown.pixel(70 - 3, 40) & 0xFFFFFF, 0xFFFFFFu);
    // Inside the control the shown image matches the working picture, so the mark covers only the
    // outside.
    EXPECT_EQ(shown.pixel(120, 40) & 0xFFFFFF, Skin().Working().pixel(120, 40) & 0xFFFFFF);
    // Point (5, 115) lies below "Go" (y 90 to 110) and outside every control; any mouse use hides
    // the mark.
    QTest::mouseClick(&Image(), Qt::LeftButton, {}, QPoint(5, 115));
    EXPECT_FALSE(Image().ShowsFocus());
    // With the mark gone the ring pixel at x 64 shows the working picture again.
    EXPECT_EQ(Image().grab().toImage().pixel(70 - 6, 40) & 0xFFFFFF, Skin().Working().pixel(64, 40) & 0xFFFFFF);
}

TEST_F(SkinKeysTest, SpaceAndEnterPressAsAClickDoes)
{
    // Setting the focused control through the skin needs the image widget to hold the Qt focus as
    // well for keys to arrive.
    Skin().SetFocusedControl(Skin().FindButton("Go"));
    Image().setFocus();
    Key(Qt::Key_Space);
    Key(Qt::Key_Return);
    EXPECT_EQ(window_->Clicks(), (std::vector<QString>{"Go", "Go"}));
    Skin().SetFocusedControl(Skin().FindButton("Option"));
    Key(Qt::Key_Space);
    EXPECT_TRUE(Skin().IsChecked("Option"));
    Key(Qt::Key_Space);
    EXPECT_FALSE(Skin().IsChecked("Option"));
    Key(Qt::Key_Return); // a check box leaves Enter to the window
    EXPECT_FALSE(Skin().IsChecked("Option"));
    // A disabled button and a label both refuse a press and report nothing.
    EXPECT_FALSE(Skin().Press(Skin().FindButton("Gone")));
    EXPECT_FALSE(Skin().Press(Skin().FindButton("Title")));
}

TEST_F(SkinKeysTest, ArrowsMoveTheSliderAndWalkTheRadioGroup)
{
    Image().setFocus();
    Skin().SetFocusedControl(Skin().FindButton("Speed"));
    // Each step gives the key and the slider position expected after it, starting from 5: Right to
    // 6, Up to 7, Left to 6, End to 10, Right stays at 10, PageDown to 9, Home to 0, Down stays at
    // 0.
    const struct
    {
        int key;
        int position;
    } steps[] = {{Qt::Key_Right, 6},  {Qt::Key_Up, 7},       {Qt::Key_Left, 6}, {Qt::Key_End, 10},
                 {Qt::Key_Right, 10}, {Qt::Key_PageDown, 9}, {Qt::Key_Home, 0}, {Qt::Key_Down, 0}};
    // Six of the eight steps change the value; Right at 10 and Down at 0 do not, which is why the
    // count below is 6.
    for (const auto& step : steps) {
        Key(step.key);
        EXPECT_EQ(Skin().FindButton("Speed")->trackPos, step.position) << step.key;
    }
    // A change reports to the window; a key at an end does not.
    EXPECT_EQ(std::count(window_->Clicks().begin(), window_->Clicks().end(), "Speed"), 6);

    // In the radio group an arrow moves the focus and checks the new member in one step, reporting
    // it as a click.
    Skin().SetFocusedControl(Skin().FindButton("On"));
    Key(Qt::Key_Right);
    EXPECT_EQ(Focused(), "Off");
    EXPECT_TRUE(Skin().IsChecked("Off"));
    EXPECT_EQ(window_->Clicks().back(), "Off");
    Key(Qt::Key_Right); // "Option" is no member of the group
    EXPECT_EQ(Focused(), "Off");
}

TEST_F(SkinKeysTest, AFocusGroupIsOneStopWalkedByArrows)
{
    // With a focus group the whole set of controls is one Tab stop, walked only by arrows.
    Skin().SetFocusGroup(true);
    Skin().SetFocusedControl(Skin().FindButton("On"));
    EXPECT_EQ(Names(Skin().FocusChain()), std::vector<QString>{"On"});
    // Arrows follow the layout: Right goes On, Off, Option along y 60, Down from "On" reaches "Go"
    // on the next row, Left at x 0 stays on "Go", and Up returns to "On".
    for (const auto& [key, name] : {std::pair{Qt::Key_Right, "Off"},
                                    {Qt::Key_Right, "Option"},
                                    {Qt::Key_Left, "Off"},
                                    {Qt::Key_Left, "On"},
                                    {Qt::Key_Down, "Go"},
                                    {Qt::Key_Left, "Go"},
                                    {Qt::Key_Up, "On"}}) {
        Key(key);
        EXPECT_EQ(Focused().toStdString(), name) << key;
    }
    // Unlike the radio arrows above, moving in a focus group checks nothing and reports nothing.
    EXPECT_TRUE(window_->Clicks().empty()) << "walking picks nothing";
}

TEST_F(SkinKeysTest, AccessibleTreeGivesRolesNamesAndStates)
{
    // The image widget's accessible children are the skin's controls in reading order, labels
    // included.
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(&Image());
    ASSERT_NE(image, nullptr);
    // The title label takes its caption "Settings", the icon-only "Exit" is named "Close" from the
    // language list, and "Speed" appears twice: as its label and as the slider.
    const struct
    {
        const char* name;
        QAccessible::Role role;
    } expected[] = {
        {"Settings", QAccessible::StaticText}, {"Close", QAccessible::Button},   {"Speed", QAccessible::StaticText},
        {"Speed", QAccessible::Slider},        {"On", QAccessible::RadioButton}, {"Off", QAccessible::RadioButton},
        {"Option", QAccessible::CheckBox},     {"Go", QAccessible::Button},      {"Gone", QAccessible::Button}};
    // One child for each of the nine controls; a change to kControls shifts the indexes used
    // below.
    ASSERT_EQ(image->childCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < image->childCount(); ++i) {
        EXPECT_EQ(image->child(i)->text(QAccessible::Name), expected[i].name) << i;
        EXPECT_EQ(image->child(i)->role(), expected[i].role) << i;
        EXPECT_EQ(image->child(i)->parent(), image);
        EXPECT_EQ(image->indexOfChild(image->child(i)), i);
    }
    // Child 8 is "Gone": disabled and out of the focus chain.
    EXPECT_TRUE(image->child(8)->state().disabled);
    EXPECT_FALSE(image->child(8)->state().focusable);
    EXPECT_FALSE(image->child(0)->state().disabled);
    // Child 7 is "Go".
    EXPECT_TRUE(image->child(7)->state().focusable);

    // Child 6 is "Option"; its checked state follows the skin without any accessibility call.
    Skin().SetChecked("Option", true);
    EXPECT_TRUE(image->child(6)->state().checked);
    Image().setFocus();
    Skin().SetFocusedControl(Skin().FindButton("Go"));
    EXPECT_TRUE(image->child(7)->state().focused);
    EXPECT_EQ(image->focusChild(), image->child(7));
    // Hit testing the centre of "Go" must give the same child, so rect() and childAt work in the
    // same coordinates.
    const QRect go = image->child(7)->rect();
    EXPECT_EQ(image->childAt(go.center().x(), go.center().y()), image->child(7));
}

TEST_F(SkinKeysTest, AccessibleActionsChangeWhatAClickChanges)
{
    // A check box offers only the toggle action, and using it checks the box and reports a click
    // as the mouse would.
    QAccessibleInterface* option = Accessible("Option");
    ASSERT_NE(option, nullptr);
    QAccessibleActionInterface* toggle = option->actionInterface();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    toggle->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(Skin().IsChecked("Option"));
    EXPECT_TRUE(option->state().checked);
    EXPECT_EQ(window_->Clicks(), std::vector<QString>{"Option"});

    // Pressing "Go" through accessibility reports it to the window like a real click.
    Accessible("Go")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(window_->Clicks().back(), "Go");

    // Takes the last child with the Slider role, so the "Speed" label is passed over.
    QAccessibleInterface* speed = nullptr;
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(&Image());
    for (int i = 0; i < image->childCount(); ++i)
        speed = image->child(i)->role() == QAccessible::Slider ? image->child(i) : speed;
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(speed->valueInterface(), nullptr);
    EXPECT_EQ(speed->valueInterface()->currentValue().toInt(), 5);
    EXPECT_EQ(speed->valueInterface()->maximumValue().toInt(), 10);
    // Moves the slider to 8 through the value interface; the increase action then adds one step,
    // giving 9.
    speed->valueInterface()->setCurrentValue(8);
    speed->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(Skin().FindButton("Speed")->trackPos, 9);
    EXPECT_EQ(window_->Clicks().back(), "Speed");
}

TEST_F(SkinKeysTest, IconButtonsAreNamedInEachLanguage)
{
    const struct
    {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* close;
    } names[] = {{QLocale::English, QLocale::UnitedStates, "Close"},
                 {QLocale::Chinese, QLocale::China, "关闭"},
                 {QLocale::Chinese, QLocale::Taiwan, "關閉"}};
    // Each case follows the system locale, so the language list picks the name of the "Exit" icon
    // by language and territory.
    for (const auto& name : names) {
        languages_.SetConfiguredLanguage(Languages::kFollowSystem);
        languages_.ChooseLanguageList(QLocale(name.language, name.territory));
        EXPECT_EQ(Skin().AccessibleName(*Skin().FindButton("Exit")), QString::fromUtf8(name.close));
    }
}

TEST_F(SkinKeysTest, ObjectsOfAControlGoWithTheSkin)
{
    // The accessible id of "Go" must stop resolving once the skin is destroyed, or a screen reader
    // could reach a freed control.
    QAccessibleInterface* go = Accessible("Go");
    ASSERT_NE(go, nullptr);
    const QAccessible::Id id = QAccessible::uniqueId(go);
    window_->Release();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

// ------------------------------------------------------------------ message box

class MessageBoxKeysTest : public ::testing::Test
{
protected:
    // The message skin uses the solid state pictures and four controls: a title label, "Exit",
    // "Ok" and "Cancel".
    void SetUp() override
    {
        languages_.SetConfiguredLanguage(static_cast<int>(LanguageId::English));
        languages_.ChooseLanguageList(QLocale(QLocale::English));
        folder_.WriteText("skin_message.ini",
                          folder_.StatePictures(200, 120)
                              + "[BUTTONPOS]\nt=Caption Title, 0,0,160,20\ne=Exit, 180,0,20,20\n"
                                "o=Ok, 20,80,60,20\nc=Cancel, 120,80,60,20\n");
    }

    // With tabIn the keyboard first brings the focus to the box's first button.
    int Answer(const std::vector<int>& keys, bool tabIn)
    {
        // A zero-delay timer fires only when an event loop runs, so the keys arrive while
        // ShowMessageBox is waiting for its answer.
        QTimer::singleShot(0, &box_, [this, keys, tabIn] {
            if (tabIn)
                box_.Skin()->Image()->setFocus(Qt::TabFocusReason);
            for (int key : keys)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box_,
                                static_cast<Qt::Key>(key));
        });
        // Returns the box's result for the keys sent above.
        return box_.ShowMessageBox("skin_message.ini", "message", "title", {});
    }

    SkinFolder folder_;
    Languages languages_;
    TestKeys keys_;
    // Declared after folder_, languages_ and keys_, which it uses, so those members exist when it
    // is built.
    TFormHint box_{nullptr, folder_.Path(), languages_, keys_.State()};
};

TEST_F(MessageBoxKeysTest, EnterAnswersOkEscapeCancelAndTheFocusedButtonTakesSpace)
{
    // Without tabIn, Return and Enter answer Ok and Escape answers Cancel wherever the focus is;
    // with tabIn, focus starts on "Exit", so two Tabs reach "Cancel" and one reaches "Ok".
    const struct
    {
        std::vector<int> keys;
        bool tabIn;
        int result;
    } cases[] = {
        {{Qt::Key_Return}, false, TFormHint::kResultOk},
        {{Qt::Key_Enter}, false, TFormHint::kResultOk},
        {{Qt::Key_Escape}, false, TFormHint::kResultCancel},
        // "Exit", "Ok", "Cancel" in reading order
        {{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, true, TFormHint::kResultCancel},
        {{Qt::Key_Tab, Qt::Key_Return}, true, TFormHint::kResultOk},
        {{Qt::Key_Escape}, true, TFormHint::kResultCancel},
    };
    // Each case runs its own ShowMessageBox on the same box.
    for (const auto& answer : cases)
        EXPECT_EQ(Answer(answer.keys, answer.tabIn), answer.result);
}

} // namespace
} // namespace j460::test
