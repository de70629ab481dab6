// The macro manager and the macro chooser on a fake program: what the user
// does in them and what reaches the macro store and the key's record.
#include "EditorChecks.h"

#include "common/CaptionContrast.h"
#include "editors/SkinnedListBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

constexpr std::uint32_t kScanA = 0x1E;
constexpr std::uint16_t kPressA = 0x0004;
constexpr std::uint16_t kReleaseA = 0x4004;

platform::HookKeyEvent Key(std::uint32_t scan, bool released, std::uint32_t time)
{
    return {0, scan, released ? platform::kHookFlagReleased : 0u, time};
}

// Reads each row's event word back in the same form BlockWords gives, so tests compare the list
// with stored blocks directly. Each row keeps its word in the high 16 bits of its user data, and
// the shift drops the low half.
Words ListWords(const TFormSetup& form)
{
    Words words;
    const SkinnedListBox* list = form.EventList();
    for (int row = 0; row < list->count(); ++row)
        words.push_back(static_cast<std::uint16_t>(list->item(row)->data(Qt::UserRole).toUInt() >> 16));
    return words;
}

// Sorted so that comparisons don't depend on the order in which the selection model reports the
// selected rows.
std::vector<int> SelectedRows(const TFormSetup& form)
{
    std::vector<int> rows;
    for (const QModelIndex& index : form.EventList()->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::ranges::sort(rows);
    return rows;
}

// The popup menu about to open will choose its shown item with the text.
void ChooseInNextPopup(const QString& text)
{
    // The zero-delay timer fires only once the event loop runs, which is inside the popup's own
    // loop after it opens. So this must be called before the click that opens the menu, as at 179
    // and 371.
    QTimer::singleShot(0, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no popup menu for " << text.toStdString();
            return;
        }
        for (QAction* action : menu->actions()) {
            // Only visible actions can match, so hidden entries with the same text are never
            // chosen.
            if (action->isVisible() && action->text() == text) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // On a miss the test fails here and the menu is closed, so the popup's loop returns and
        // the test goes on instead of hanging.
        ADD_FAILURE() << "no item " << text.toStdString();
        menu->close();
    });
}

// The centre is in viewport coordinates, which is what the mouse clicks on the viewport expect.
QPoint RowCentre(const SkinnedListBox& list, int row)
{
    return list.visualItemRect(list.item(row)).center();
}

void DoubleClickRow(const TFormSetup& form, int row)
{
    QTest::mouseDClick(form.EventList()->viewport(), Qt::LeftButton, {}, RowCentre(*form.EventList(), row));
}

void TypeName(TFormSetup& form, const QString& name, Qt::Key end = Qt::Key_Return)
{
    QLineEdit* edit = form.NameEdit();
    edit->setFocus();
    // Selecting all first makes the typed name replace the current one. The end key decides the
    // outcome: Return commits the name, and Escape backs out, as the test at 253 uses.
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, end);
}

// Each test gets a fresh rig and key record. Manage opens the macro manager on that record, runs
// the steps while the form is open, and returns the editor's result code.
class MacroEditor : public ::testing::Test
{
protected:
    EditorRig rig;
    AssignmentRecord record = EditorRig::MacroRecord();

    int Manage(const std::function<void(TFormSetup&)>& steps)
    {
        return rig.Open(AssignmentEditor::kMacroManager, record, steps);
    }
    MacroStore& Store() { return rig.host.Macros(); }
};

TEST_F(MacroEditor, RecordsTypedKeysWithTheirDelaysAndOkPutsTheMacroOnTheKey)
{
    rig.StoreMacros({QStringLiteral("Jump")}, {});
    const int result = Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        // Delay_ON makes the recording keep the time between events as delay rows.
        Click(form.MainSkin(), "BUTTON_Delay_ON");
        Click(form.MainSkin(), "BUTTON_Start_Record");
        ASSERT_TRUE(form.IsRecording());
        rig.keys->Type(Key(kScanA, false, 1000));
        rig.keys->Type(Key(kScanA, false, 1030)); // held: repeats are not recorded
        rig.keys->Type(Key(kScanA, true, 1120));
        // A second click on the same button toggles recording off.
        Click(form.MainSkin(), "BUTTON_Start_Record");
        EXPECT_FALSE(form.IsRecording());
        // Stopping the recording must also stop the fake keyboard hook.
        EXPECT_FALSE(rig.keys->Started());
        Click(form.MainSkin(), "Ok");
    });
    ASSERT_EQ(result, AssignmentEditor::kResultOk);
    // The delay is the gap from the press to the release, 1120 - 1000 = 120 ms. The repeat at 1030
    // adds neither a row nor a split delay.
    const Words recorded = {kPressA, 0xC000 | 120, kReleaseA};
    EXPECT_EQ(record.Name(), QStringLiteral("Jump"));
    EXPECT_EQ(BlockWords(record.Block()), recorded);
    // A separate store loaded from the same folder proves that Ok wrote the macro to disk, not
    // only to the record.
    MacroStore reread(rig.host.folder.path() + u'/');
    reread.LoadMacroStore();
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(BlockWords(reread.Macro(0).Block()), recorded);
}

TEST_F(MacroEditor, AFullListRefusesDelaysAndStopsARecording)
{
    rig.StoreMacros({QStringLiteral("Long")}, {});
    Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        // With delays off, each press and release takes exactly one row, so the list fills with
        // key words only.
        Click(form.MainSkin(), "BUTTON_Delay_OFF");
        Click(form.MainSkin(), "BUTTON_Start_Record");
        // The cap of 200 keeps the loop finite if recording never stops. The editor itself is
        // expected to stop once the list reaches kMaxEvents.
        for (std::uint32_t i = 0; form.IsRecording() && i < 200; ++i)
            rig.keys->Type(Key(kScanA, i % 2 == 1, i));
        EXPECT_FALSE(form.IsRecording());
        EXPECT_EQ(form.EventList()->count(), ActionBlock::kMaxEvents);
        // When the list is full, the row menu offers only Delete and the Insert_Delay button is
        // disabled, because any addition would overflow the block.
        form.EventList()->SelectOnly(10);
        for (QAction* action : form.EventMenu()->actions())
            EXPECT_TRUE(action->text() == QLatin1String("Delete") || !action->isVisible())
                << action->text().toStdString();
        EXPECT_FALSE(form.MainSkin()->FindButton(QStringLiteral("Insert_Delay"))->enabled);
    });
    // The full block reached the store during the session, without an Ok click.
    EXPECT_EQ(Store().Macro(0).Block().EventCount(), ActionBlock::kMaxEvents);
}

TEST_F(MacroEditor, EveryCaptionReadsAtFourAndAHalfToOne)
{
    rig.StoreMacros({QStringLiteral("Wait")}, {kPressA, 0xC000 | 50, kReleaseA});
    Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        // Joining the faint captions into one string makes a failure list every caption that
        // misses the contrast threshold, not just a count.
        EXPECT_EQ(FaintCaptions(*form.MainSkin()).join(u", ").toStdString(), "");
        form.reject();
    });
}

TEST_F(MacroEditor, TheDelayEditorKeepsDelaysWithinTheirBounds)
{
    rig.StoreMacros({QStringLiteral("Wait")}, {kPressA, 0xC000 | 50, kReleaseA});
    struct Case
    {
        const char* typed;
        int delay;
    };
    const Case cases[] = {{"0", 1}, {"-5", 1}, {"abc ms", 10}, {"99999", 16383}, {"250 ms", 250}};
    Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        for (const Case& c : cases) {
            // Row 1 is the delay row, and double-clicking it opens the in-place delay editor.
            DoubleClickRow(form, 1);
            QLineEdit* edit = form.DelayEdit();
            ASSERT_TRUE(edit->isVisible());
            edit->setText(QLatin1String(c.typed));
            QTest::keyClick(edit, Qt::Key_Return);
            EXPECT_FALSE(edit->isVisible());
            EXPECT_EQ(ListWords(form)[1], 0xC000 | c.delay) << c.typed;
            EXPECT_EQ(form.EventList()->item(1)->text(), QStringLiteral("%1 ms").arg(c.delay)) << c.typed;
        }
        form.EventList()->SelectOnly(1);
        ChooseInNextPopup(QStringLiteral("Edit Delay"));
        // Same editor, reached this time through the right-click menu's "Edit Delay" entry.
        QTest::mouseClick(form.EventList()->viewport(), Qt::RightButton, {}, RowCentre(*form.EventList(), 1));
        ASSERT_TRUE(form.DelayEdit()->isVisible());
        form.DelayEdit()->setText(QStringLiteral("7"));
        // Escape discards the typed 7, so the row keeps 250.
        QTest::keyClick(form.DelayEdit(), Qt::Key_Escape);
        EXPECT_EQ(ListWords(form)[1], 0xC000 | 250);
    });
}

TEST_F(MacroEditor, MovingRowsKeepsThemSelectedAndStopsAtTheEnds)
{
    rig.StoreMacros({QStringLiteral("Rows")}, {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A});
    Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        SkinnedListBox* list = form.EventList();
        // Rows 2 to 4 (words 0x06, 0x07, 0x08) are selected, with row 3 current.
        list->SelectOnly(3);
        list->item(2)->setSelected(true);
        list->item(4)->setSelected(true);
        Click(form.MainSkin(), "Macro_Item_Down");
        EXPECT_EQ(SelectedRows(form), (std::vector<int>{3, 4, 5}));
        EXPECT_EQ(list->currentRow(), 4);
        // Down moves the whole block one place, so 0x09 jumps above it. The selection moves to
        // rows 3 to 5, and the current row moves with it from 3 to 4.
        EXPECT_EQ(ListWords(form), (Words{0x04, 0x05, 0x09, 0x06, 0x07, 0x08, 0x0A}));

        list->SelectOnly(0);
        list->item(1)->setSelected(true);
        const Words before = ListWords(form);
        // The block already touches the top, so Up changes neither the words nor the selection.
        Click(form.MainSkin(), "Macro_Item_Up");
        EXPECT_EQ(ListWords(form), before);
        EXPECT_EQ(SelectedRows(form), (std::vector<int>{0, 1}));
    });
}

TEST_F(MacroEditor, TheRecordInsertPageRecordsAfterTheRowAndCancelTakesItBack)
{
    constexpr std::uint32_t kScanB = 0x30;
    rig.StoreMacros({QStringLiteral("Jump")}, {kPressA, kReleaseA});
    // The insert page records with delays off and then closes with the given button. The new words
    // go after the single selected row.
    const auto insertAfterFirstRow = [&](TFormSetup& form, const char* close) {
        form.EventList()->SelectOnly(0);
        Click(form.MainSkin(), "Macro_Item_Insert");
        Click(form.InsertSkin(), "BUTTON_Delay_OFF");
        Click(form.InsertSkin(), "BUTTON_Start_Record");
        rig.keys->Type(Key(kScanB, false, 10));
        rig.keys->Type(Key(kScanB, true, 20));
        Click(form.InsertSkin(), close);
        EXPECT_FALSE(form.IsRecording());
    };
    Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        insertAfterFirstRow(form, "Cancel");
        // Cancel takes the inserted press and release back out.
        EXPECT_EQ(ListWords(form), (Words{kPressA, kReleaseA}));
        insertAfterFirstRow(form, "Ok");
        // The B press and release (0x0005, 0x4005) sit between the original two words. As with A,
        // the release word is the press word with 0x4000 set.
        EXPECT_EQ(ListWords(form), (Words{kPressA, 0x0005, 0x4005, kReleaseA}));
        // Ok on the insert page writes the block to the store at once.
        EXPECT_EQ(BlockWords(Store().Macro(0).Block()), ListWords(form));
    });
}

TEST_F(MacroEditor, ANameInUseShowsInMagentaAndEnterGoesToItsMacro)
{
    rig.StoreMacros({QStringLiteral("Jump"), QStringLiteral("Run")});
    Manage([&](TFormSetup& form) {
        // New adds an empty third macro and starts name editing on it.
        Click(form.MainSkin(), "BUTTON_New");
        ASSERT_EQ(Store().Count(), 3);
        QLineEdit* edit = form.NameEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Run"));
        // While the typed name matches an existing macro, the text turns magenta (255, 0, 255).
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 0, 255));
        QTest::keyClick(edit, Qt::Key_Return);
        // Enter on a taken name drops the fresh macro instead of renaming it. The selection moves
        // to the existing macro, and its name becomes the working record's name.
        EXPECT_EQ(Store().Count(), 2);
        EXPECT_EQ(form.Session().Selected(), Store().FindMacroByName(QStringLiteral("Run")));
        EXPECT_EQ(form.Session().WorkingRecord().Name(), QStringLiteral("Run"));
    });
}

TEST_F(MacroEditor, EscapeOnAFreshMacroTakesItAwayAgain)
{
    rig.StoreMacros({QStringLiteral("Jump")});
    Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        Click(form.MainSkin(), "BUTTON_New");
        ASSERT_EQ(Store().Count(), 2);
        TypeName(form, QStringLiteral("Dash"), Qt::Key_Escape);
        EXPECT_EQ(Store().Count(), 1);
        // Escape removes the fresh macro and returns the selection to the macro chosen before.
        EXPECT_EQ(form.Session().Selected(), 0);
    });
}

TEST_F(MacroEditor, CopiesTakeTheFirstFreeCopyName)
{
    // Copy-00000 is already taken, so the copy must skip to the next number.
    rig.StoreMacros({QStringLiteral("Jump"), QStringLiteral("Copy-00000")}, {kPressA, kReleaseA});
    Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        Click(form.MainSkin(), "BUTTON_Copy");
        ASSERT_EQ(Store().Count(), 3);
        // The copy is appended at the end, index 2, and keeps the source's words.
        EXPECT_EQ(Store().MacroName(2), QStringLiteral("Copy-00001"));
        EXPECT_EQ(BlockWords(Store().Macro(2).Block()), (Words{kPressA, kReleaseA}));
    });
}

TEST_F(MacroEditor, DeleteAsksFirstAndKeepsTheMacroOnNo)
{
    rig.StoreMacros({QStringLiteral("Jump"), QStringLiteral("Run")});
    // The answers are consumed one per question: the first (2) keeps the macro, the second (1)
    // deletes it.
    rig.host.answers = {2, 1};
    Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        Click(form.MainSkin(), "BUTTON_Delete");
        EXPECT_EQ(Store().Count(), 2);
        Click(form.MainSkin(), "BUTTON_Delete");
        EXPECT_EQ(Store().Count(), 1);
        EXPECT_EQ(Store().MacroName(0), QStringLiteral("Run"));
    });
    // Each confirmation message is the message skin's file name followed by text 141.
    const QString question = QStringLiteral("skin_message.ini ") + rig.host.TextById(141);
    EXPECT_EQ(rig.host.messages, QStringList({question, question}));
}

TEST_F(MacroEditor, RecordingWithoutASelectedMacroOnlyHints)
{
    Manage([&](TFormSetup& form) {
        Click(form.MainSkin(), "BUTTON_Start_Record");
        EXPECT_FALSE(form.IsRecording());
        EXPECT_FALSE(form.MainSkin()->IsChecked(QStringLiteral("BUTTON_Start_Record")));
    });
    // With no macro selected, Start_Record only shows hint text 140, and the button is not left
    // checked.
    EXPECT_EQ(rig.host.messages, QStringList(QStringLiteral("skin_message_hint.ini ") + rig.host.TextById(140)));
}

TEST_F(MacroEditor, ADamagedMacroFileIsReportedAndLeavesTheStoreAlone)
{
    rig.StoreMacros({QStringLiteral("Jump")});
    const QString path = rig.host.folder.filePath(QStringLiteral("short.macro"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(40, '\x01'));
    file.close();
    rig.host.chosenFile = path;
    // The store file is captured before the run so that the test can prove the failed import
    // rewrote nothing, even after Ok.
    const QByteArray storedBefore = [&] {
        QFile stored(Store().FilePath());
        stored.open(QIODevice::ReadOnly);
        return stored.readAll();
    }();
    Manage([&](TFormSetup& form) {
        Click(form.MainSkin(), "BUTTON_ImportMacro");
        EXPECT_EQ(Store().Count(), 1);
        EXPECT_EQ(form.MacroList()->count(), 1);
        Click(form.MainSkin(), "Ok");
    });
    ASSERT_EQ(rig.host.messages.size(), 1);
    // The error message names the rejected file's path.
    EXPECT_TRUE(rig.host.messages[0].contains(path));
    QFile stored(Store().FilePath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), storedBefore);
}

TEST_F(MacroEditor, ExportedMacrosComeBackByImport)
{
    rig.StoreMacros({QStringLiteral("Jump")}, {kPressA, 0xC000 | 30, kReleaseA});
    rig.host.chosenFile = rig.host.folder.filePath(QStringLiteral("jump.macro"));
    Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        // Export and import both use chosenFile, so the import reads back the exported file.
        Click(form.MainSkin(), "BUTTON_ExportMacro");
        Click(form.MainSkin(), "BUTTON_ImportMacro");
        ASSERT_EQ(Store().Count(), 2);
        EXPECT_EQ(BlockWords(Store().Macro(1).Block()), (Words{kPressA, 0xC000 | 30, kReleaseA}));
        // The imported macro needs a name other than Jump, because Jump already exists.
        EXPECT_NE(Store().MacroName(1), QStringLiteral("Jump"));
    });
    ASSERT_EQ(rig.host.fileRequests.size(), 2u);
    // The export asks for a save file and suggests the macro's name. The import asks for an open
    // file with the .macro extension.
    EXPECT_TRUE(rig.host.fileRequests[0].save);
    EXPECT_EQ(rig.host.fileRequests[0].fileName, QStringLiteral("Jump"));
    EXPECT_EQ(rig.host.fileRequests[1].defaultExtension, QStringLiteral(".macro"));
}

TEST_F(MacroEditor, CancelLeavesTheKeysRecordAsItWas)
{
    rig.StoreMacros({QStringLiteral("Jump")});
    record.SetName(QStringLiteral("Before"));
    const AssignmentRecord before = record;
    const int result = Manage([&](TFormSetup& form) {
        form.MacroList()->setCurrentRow(0);
        Click(form.MainSkin(), "Cancel");
    });
    EXPECT_EQ(result, AssignmentEditor::kResultCancel);
    // Cancel returns kResultCancel, and the record compares equal to its copy from before, name
    // included.
    EXPECT_EQ(record, before);
}

// The chooser

TEST_F(MacroEditor, TheChooserPicksAStoredMacroAndItsRepeatMode)
{
    rig.StoreMacros({QStringLiteral("Jump"), QStringLiteral("Run")}, {kPressA, kReleaseA});
    record.SetName(QStringLiteral("Jump"));
    const int result = rig.Open(AssignmentEditor::kSelectMacro, record, [&](TFormSetup& form) {
        // The chooser starts on the stored macro whose name matches the record, here Jump at index
        // 0.
        EXPECT_EQ(form.Session().Selected(), 0);
        ChooseInNextPopup(QStringLiteral("Run"));
        Click(form.MainSkin(), "Macro Select");
        // Repeat Break sets the record to repeat until the key is released.
        Click(form.MainSkin(), "Repeat Break");
        Click(form.MainSkin(), "Ok");
    });
    ASSERT_EQ(result, AssignmentEditor::kResultOk);
    EXPECT_EQ(record.Name(), QStringLiteral("Run"));
    // Ok copies the chosen macro's name and words into the key's record.
    EXPECT_EQ(BlockWords(record.Block()), (Words{kPressA, kReleaseA}));
    EXPECT_TRUE(record.RepeatUntilRelease());
}

TEST_F(MacroEditor, OpensNoWindowWhenThereIsNothingToShow)
{
    bool shown = false;
    const auto steps = [&](TFormSetup&) { shown = true; };
    const AssignmentRecord before = record;
    // With no stored macros, the chooser returns Cancel without running the steps.
    EXPECT_EQ(rig.Open(AssignmentEditor::kSelectMacro, record, steps), AssignmentEditor::kResultCancel);
    rig.StoreMacros({QStringLiteral("Jump")});
    // The manager does the same when its skin file is missing.
    EXPECT_EQ(rig.Open(AssignmentEditor::kMacroManager, record, steps, QStringLiteral("skin_missing.ini")),
              AssignmentEditor::kResultCancel);
    // Processing events lets any queued show take place before the test checks that no window
    // appeared and the record is unchanged.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(rig.form->isVisible());
    EXPECT_EQ(record, before);
}

} // namespace
} // namespace j460::test
