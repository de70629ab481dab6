// The key-combination and fire modes of the assignment window: the blocks
// they build from what the user chose, and what they show of a stored one.
#include "EditorChecks.h"

#include "common/CaptionContrast.h"
#include "controls/CenterEdit.h"
#include "macro/AssignmentDescription.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

// Tests of the assignment window, TFormSetup, in its key-combination, mouse-fire and key-fire
// modes, each opened with its own skin through EditorRig. A test starts from a record holding one
// item's template block. The steps click skin controls, send key events through the rig's hook and
// type into fields. The test then reads the result code, the block's words, repeat byte and kind,
// and the text that DescribeAssignment makes of the record. When Ok is refused, the test also
// checks that the record was left unchanged.
constexpr std::uint32_t kScanF5 = 0x3F;
// kScanF5 is the scan code fed to the rig's hook, and kF5 is what the block words hold for that
// same key.
constexpr std::uint16_t kF5 = 0x003E;

AssignmentRecord RecordOf(std::string_view item)
{
    // Cleared first, so that nothing but the named item's template block is left in the record.
    AssignmentRecord record;
    record.Clear();
    record.SetBlock(TemplateBlock(Item(item)));
    return record;
}

void TypeF5(EditorRig& rig)
{
    // A press followed by a release of the same scan code; the second event carries the released
    // flag.
    rig.keys->Type({0, kScanF5, 0, 100});
    rig.keys->Type({0, kScanF5, platform::kHookFlagReleased, 180});
}

void SetField(QLineEdit* edit, const QString& text)
{
    // Clearing with select-all and Backspace and then typing key by key means the field's input
    // handling sees real keystrokes. With empty text the field is just left cleared.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

class KeyModes : public ::testing::Test
{
protected:
    EditorRig rig;

    int Edit(int mode, AssignmentRecord& record, const std::function<void(TFormSetup&)>& steps)
    {
        // The array is indexed directly by mode, so only mode values 0 to 2 are valid here.
        const char* skins[] = {"skin_shortcut.ini", "skin_fire_button.ini", "skin_fire_keyboard.ini"};
        return rig.Open(mode, record, steps, QLatin1String(skins[mode]));
    }
};

// Modifiers are clicked before the key and all go into one block: Ctrl+Alt+F5 gives the words
// below with a repeat byte of 0. Reopening reads the block back into the key field and the
// modifier buttons.
TEST_F(KeyModes, ACombinationTakesTheModifiersAndTheNextKeyPressed)
{
    AssignmentRecord record = RecordOf("HotKey");
    const int result = Edit(AssignmentEditor::kShortcut, record, [&](TFormSetup& form) {
        Click(form.MainSkin(), "Ctrl");
        Click(form.MainSkin(), "Alt");
        TypeF5(rig);
        EXPECT_EQ(form.KeyField()->text(), QStringLiteral("F5"));
        Click(form.MainSkin(), "Ok");
    });
    ASSERT_EQ(result, AssignmentEditor::kResultOk);
    EXPECT_EQ(BlockWords(record.Block()), (Words{0x0100, 0, 0x0400, 0, kF5}));
    EXPECT_EQ(record.Block().RepeatByte(), 0);
    EXPECT_EQ(record.Block().Kind(), kCombinationKind);
    EXPECT_EQ(DescribeAssignment(record, [&](int n) { return rig.host.TextById(n); }), QStringLiteral("Ctrl+Alt+F5"));

    // Opened again, the window shows what the key holds.
    Edit(AssignmentEditor::kShortcut, record, [&](TFormSetup& form) {
        EXPECT_EQ(form.KeyField()->text(), QStringLiteral("F5"));
        EXPECT_TRUE(form.MainSkin()->IsChecked(QStringLiteral("Ctrl")));
        EXPECT_FALSE(form.MainSkin()->IsChecked(QStringLiteral("Shift")));
    });
}

TEST_F(KeyModes, EveryCaptionOfTheThreeWindowsReadsAtFourAndAHalfToOne)
{
    for (int mode : {AssignmentEditor::kShortcut, AssignmentEditor::kFireButton, AssignmentEditor::kFireKeyboard}) {
        AssignmentRecord record = RecordOf("HotKey");
        Edit(mode, record, [&](TFormSetup& form) {
            EXPECT_EQ(FaintCaptions(*form.MainSkin()).join(u", ").toStdString(), "") << mode;
            // Rejected right away, because only the captions are under test.
            form.reject();
        });
    }
}

// None greys out the modifier buttons and leaves their words at 0. Ok without a key counts as
// cancel and leaves the record as it was. With F5 only the last word is set, and the record counts
// as a single key.
TEST_F(KeyModes, NoneLeavesTheModifiersOutAndNeedsAKey)
{
    AssignmentRecord record = RecordOf("HotKey");
    const AssignmentRecord untouched = record;
    const auto chooseNone = [&](bool withKey) {
        return Edit(AssignmentEditor::kShortcut, record, [&](TFormSetup& form) {
            Click(form.MainSkin(), "Ctrl");
            Click(form.MainSkin(), "None");
            EXPECT_FALSE(form.MainSkin()->FindButton(QStringLiteral("Ctrl"))->enabled);
            if (withKey)
                TypeF5(rig);
            Click(form.MainSkin(), "Ok");
        });
    };
    EXPECT_EQ(chooseNone(false), AssignmentEditor::kResultCancel);
    EXPECT_EQ(record, untouched);
    ASSERT_EQ(chooseNone(true), AssignmentEditor::kResultOk);
    EXPECT_EQ(BlockWords(record.Block()), (Words{0, 0, 0, 0, kF5}));
    EXPECT_TRUE(record.SingleKey());
}

TEST_F(KeyModes, AMouseFireClicksTheChosenButtonAtTheSpeedGiven)
{
    AssignmentRecord record = RecordOf("MouseBtnRepeat");
    const int result = Edit(AssignmentEditor::kFireButton, record, [&](TFormSetup& form) {
        // The button's menu is modal inside the click below, so the choice is queued beforehand:
        // the second entry is picked and then confirmed with Return.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            menu->setActiveAction(menu->actions().at(1));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        Click(form.MainSkin(), "btn");
        EXPECT_EQ(form.MainSkin()->FindButton(QStringLiteral("btn"))->caption, rig.host.TextById(103));
        SetField(form.SpeedField(), QStringLiteral("30"));
        SetField(form.RepeatField(), QStringLiteral("0"));
        Click(form.MainSkin(), "Ok");
    });
    ASSERT_EQ(result, AssignmentEditor::kResultOk);
    // The typed speed of 30 shows up as 0xC000|30 in the second and fourth words.
    EXPECT_EQ(BlockWords(record.Block()), (Words{0x2002, 0xC000 | 30, 0x6002, 0xC000 | 30}));
    EXPECT_EQ(record.Block().RepeatByte(), 0);
    EXPECT_EQ(DescribeAssignment(record, [&](int n) { return rig.host.TextById(n); }), rig.host.TextById(103));
}

// A key-fire Ok with no key counts as cancel. In the second run the speed "300" is clamped to 255
// in the field itself, and an empty repeat field gives a repeat byte of 0.
TEST_F(KeyModes, AKeyFireStrikesTheKeyTheGivenTimes)
{
    AssignmentRecord record = RecordOf("KeyboardRepeat");
    const AssignmentRecord untouched = record;
    EXPECT_EQ(Edit(AssignmentEditor::kFireKeyboard, record, [&](TFormSetup& form) { Click(form.MainSkin(), "Ok"); }),
              AssignmentEditor::kResultCancel);
    EXPECT_EQ(record, untouched);

    const int result = Edit(AssignmentEditor::kFireKeyboard, record, [&](TFormSetup& form) {
        TypeF5(rig);
        SetField(form.SpeedField(), QStringLiteral("300"));
        EXPECT_EQ(form.SpeedField()->text(), QStringLiteral("255"));
        SetField(form.RepeatField(), QString());
        Click(form.MainSkin(), "Ok");
    });
    ASSERT_EQ(result, AssignmentEditor::kResultOk);
    EXPECT_EQ(BlockWords(record.Block()), (Words{kF5, 0xC000 | 255, 0x4000 | kF5, 0xC000 | 255}));
    EXPECT_EQ(record.Block().RepeatByte(), 0);
    EXPECT_EQ(DescribeAssignment(record, [&](int n) { return rig.host.TextById(n); }), QStringLiteral("F5"));
}

// A fire action pauses at least 1 ms: an empty speed keeps the window open
// with the field marked, until a speed is typed.
TEST_F(KeyModes, AFireWithoutASpeedIsRefusedWithTheFieldMarked)
{
    // The refused Ok keeps the window open, changes the speed field's background and moves focus
    // to that field. Typing a speed brings the plain background back, and the next Ok takes 20.
    AssignmentRecord record = RecordOf("KeyboardRepeat");
    const int result = Edit(AssignmentEditor::kFireKeyboard, record, [&](TFormSetup& form) {
        TypeF5(rig);
        SetField(form.SpeedField(), QString());
        const QColor plain = form.SpeedField()->palette().color(QPalette::Base);
        Click(form.MainSkin(), "Ok");
        ASSERT_TRUE(form.isVisible()) << "refused";
        EXPECT_NE(form.SpeedField()->palette().color(QPalette::Base), plain);
        EXPECT_TRUE(form.SpeedField()->hasFocus());
        SetField(form.SpeedField(), QStringLiteral("20"));
        EXPECT_EQ(form.SpeedField()->palette().color(QPalette::Base), plain);
        Click(form.MainSkin(), "Ok");
    });
    ASSERT_EQ(result, AssignmentEditor::kResultOk);
    EXPECT_EQ(BlockWords(record.Block()), (Words{kF5, 0xC000 | 20, 0x4000 | kF5, 0xC000 | 20}));
}

// Tab moves on from the key field as from any field: it is not taken as the key.
TEST_F(KeyModes, TabLeavesTheKeyFieldUntaken)
{
    constexpr std::uint32_t kScanTab = 0x0F;
    AssignmentRecord record = RecordOf("HotKey");
    Edit(AssignmentEditor::kShortcut, record, [&](TFormSetup& form) {
        TypeF5(rig);
        // A false result from the rig's Type means the hook passed the Tab on, so the key field
        // keeps F5.
        EXPECT_FALSE(rig.keys->Type({0, kScanTab, 0, 300})) << "passed on";
        EXPECT_EQ(form.KeyField()->text(), QStringLiteral("F5"));
    });
}

// Each mode's window is titled as its caption says, for window lists and screen readers.
TEST_F(KeyModes, EachModeTitlesItsWindow)
{
    struct Case
    {
        int mode;
        std::string_view item;
        int text;
    };
    // Each item is paired with its mode and with the text id the window title must equal.
    const Case cases[] = {{AssignmentEditor::kShortcut, "HotKey", 19},
                          {AssignmentEditor::kFireButton, "MouseBtnRepeat", 18},
                          {AssignmentEditor::kFireKeyboard, "KeyboardRepeat", 17}};
    for (const auto& [mode, item, text] : cases) {
        AssignmentRecord record = RecordOf(item);
        QString title;
        Edit(mode, record, [&](TFormSetup& form) { title = form.windowTitle(); });
        EXPECT_EQ(title, rig.host.TextById(text)) << mode;
    }
}

} // namespace
} // namespace j460::test
