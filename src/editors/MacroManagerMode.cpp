// The macro manager: opening it, what each of its controls does, the macro
// library with its renaming, and the commands on the event list.
#include "editors/MacroManagerMode.h"

#include "controls/CenterEdit.h"
#include "editors/DelayOptions.h"
#include "editors/MacroEditorHost.h"
#include "editors/MacroEventList.h"
#include "editors/NumberField.h"
#include "editors/SkinnedListBox.h"
#include "macro/AssignmentEditor.h"
#include "macro/MacroStore.h"
#include "support/FileDialogRequest.h"

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

namespace j460 {
namespace {

// Numbers of texts fetched through window_.Text.
constexpr int kTextSureToDelete = 141;
constexpr int kTextBeforeRecording = 140;
constexpr int kTextDeleteContent = 180;
constexpr int kTextStart = 194;
constexpr int kTextStop = 195;
// Delay in milliseconds for a row inserted from the button or the menu. The editor is then opened
// on that row.
constexpr int kDefaultInsertedDelay = 20;
// Pixel gap before a macro name in its list row.
constexpr int kNameIndent = 4;
const QColor kNameInUse(255, 0, 255); // clFuchsia

// Option groups of the page: each is one radio group of the skin.
enum OptionGroup : int { kLoopGroup = 1, kDelayGroup = 2, kRecordModeGroup = 3 };

// A caption control and the text it shows.
struct PageText
{
    const char* control;
    int text;
};

// clang-format off
constexpr PageText kManagerTexts[] = {
    {"Caption Macro Select", 185}, {"Caption Macro Name", 158}, {"Caption Macro Data", 159},
    {"BUTTON_LoopTimes", 163}, {"Caption BUTTON_LoopTimes_Until_Press", 164},
    {"Caption BUTTON_LoopTimes_Until_Release", 165}, {"Caption Delay Time", 186}, {"Caption Record Mode", 187},
    {"Caption Delay On", 160}, {"Caption Delay Off", 161}, {"Caption Delay Fixed", 162},
    {"Caption Record Before", 142}, {"Caption Record After", 143}, {"Caption Key SeqEx NO", 188},
    {"Caption Key SeqEx Device", 189}, {"Caption Key SeqEx Action", 190}, {"Caption Key SeqEx Key", 191},
    {"Caption Insert Option", 184},
    // The options show their own captions too: a redrawn option covers its label.
    {"BUTTON_LoopTimes_Until_Press", 164}, {"BUTTON_LoopTimes_Until_Release", 165}, {"BUTTON_Delay_ON", 160},
    {"BUTTON_Delay_OFF", 161}, {"BUTTON_Delay_ON_FIXED", 162}, {"Record Before", 142}, {"Record After", 143},
};
// clang-format on

const QStringList kLoopButtons = {QStringLiteral("BUTTON_LoopTimes"), QStringLiteral("BUTTON_LoopTimes_Until_Press"),
                                  QStringLiteral("BUTTON_LoopTimes_Until_Release")};
const QStringList kRecordModeButtons = {QStringLiteral("Record Before"), QStringLiteral("Record After")};
const QString kStartRecord = QStringLiteral("BUTTON_Start_Record");
const QString kMacroSelect = QStringLiteral("Macro_Select");
const QString kNameField = QStringLiteral("Edit_Macro_Name");

// What a macro plays with: chosen only for a selected macro, outside the insert pages.
const QStringList kPlaybackOptions = {
    QStringLiteral("BUTTON_LoopTimes"),
    QStringLiteral("BUTTON_LoopTimes_Until_Press"),
    QStringLiteral("BUTTON_LoopTimes_Until_Release"),
    QStringLiteral("BUTTON_Delay_ON_OFF"),
    QStringLiteral("BUTTON_Delay_ON"),
    QStringLiteral("BUTTON_Delay_OFF"),
    QStringLiteral("BUTTON_Delay_ON_FIXED"),
    QStringLiteral("Record Before"),
    QStringLiteral("Record After"),
    QStringLiteral("Macro_Select"),
};

// The event menu's commands.
enum EventCommand : int {
    // These values are stored as each menu action's data and read back by UpdateEventCommands and
    // OnEventMenuChoice.
    kStartRecordBefore,
    kStartRecordAfter,
    kInsertDelay,
    kInsertDelay1,
    kInsertMouseEvent,
    kEditDelay,
    kDelete,
};
struct EventMenuItem
{
    EventCommand command;
    int text;
};
// The menu shows its actions in this order, and CaptionMenus finds each action's text by its
// position in this array.
constexpr EventMenuItem kEventMenu[] = {
    {kStartRecordBefore, 142}, {kStartRecordAfter, 143}, {kInsertDelay, 196}, {kInsertDelay1, 197},
    {kInsertMouseEvent, 145},  {kEditDelay, 146},        {kDelete, 147},
};

QString MacroFileFilter()
{
    // The description and the pattern, separated by "|", form the filter passed with each file
    // dialog request.
    return QStringLiteral("%1|*%2").arg(QStringLiteral("Macro"), QLatin1String(kMacroFileExtension));
}

} // namespace

MacroManagerMode::MacroManagerMode(MacroEditorHost& host, AssignmentWindow& window, QWidget& widget, MacroPage& page,
                                   MacroEventList& events, MacroRecorder& recorder, const platform::KeyCapture& capture,
                                   const Fields& fields)
    : host_(host), window_(window), widget_(widget), page_(page), events_(events), fields_(fields),
      recording_(host, window, page, events, recorder, capture, [this] { RecordingChanged(); }),
      pages_(
          window, page, events, recording_,
          {fields.mainImage,
           fields.recordPageImage,
           fields.delayPageImage,
           fields.recordPageDelay,
           fields.insertDelay,
           {fields.repeat.Edit(), fields.fixedDelay.Edit()}},
          [this] { UpdateCommands(); },
          [this](int row, int milliseconds) { InsertDelayRow(row, milliseconds, false); }),
      eventMenu_(std::make_unique<QMenu>())
{
    // The actions start without captions, because CaptionMenus gives them their texts at each
    // opening.
    for (const EventMenuItem& item : kEventMenu)
        eventMenu_->addAction(QString())->setData(static_cast<int>(item.command));
    // Changing the current row of the macro list selects that stored macro. A double click also
    // starts an in-place rename, remembering that row as the one to return to if the rename is
    // dropped.
    SkinnedListBox* macroList = fields_.macroList;
    macroList->SetRowPainter([this](QPainter& p, const QSize& s, const QListWidgetItem& i) { PaintNameRow(p, s, i); });
    // connections_ is the context object, so these connections end when it is destroyed.
    QObject::connect(macroList, &QListWidget::currentRowChanged, &connections_,
                     [this](int row) { SelectMacroRow(row); });
    macroList->OnDoubleClick([this](int row, QPoint) {
        SelectMacroRow(row);
        StartRename(true, row);
    });
    SkinnedListBox* eventList = events_.List();
    // Every change of the event selection re-enables the commands. A double click opens the delay
    // editor, which does nothing on non-delay rows.
    QObject::connect(eventList, &QListWidget::itemSelectionChanged, &connections_, [this] { UpdateEventCommands(); });
    eventList->OnRightClick([this](int, QPoint at) { OnEventRightClick(at); });
    eventList->OnDoubleClick([this](int row, QPoint) { OpenDelayEditor(row); });
}

MacroManagerMode::~MacroManagerMode() = default;

// --- opening and closing

bool MacroManagerMode::Open()
{
    // open_ is set first so that the UpdateCommands calls made during the steps below are not
    // skipped.
    open_ = true;
    page_.Open(this);
    CaptionMenus();
    SetTexts();
    MacroEditSession& session = page_.Session();
    // The selection is forgotten and the library reloaded. The macro the working record came from,
    // if any, is then selected again before the record is shown. Open always succeeds.
    session.ForgetSelection();
    session.LoadMacroStore(true);
    if (const int stored = page_.StoredIndexOfWorkingRecord(); stored >= 0)
        page_.SelectStoredMacro(stored);
    page_.ShowRecord();
    session.RefreshMacroEditor(true);
    return true;
}

void MacroManagerMode::Close()
{
    // A running recording is stopped, an open delay edit is dropped and a rename is abandoned
    // without being applied. open_ is cleared last.
    if (recording_.IsRecording())
        recording_.Toggle(false, false);
    events_.FinishDelayEdit(false);
    renaming_ = false;
    pages_.Unload();
    page_.Open(nullptr);
    open_ = false;
}

// Captioned at each opening: the language may have changed since the last.
void MacroManagerMode::CaptionMenus()
{
    const QList<QAction*> events = eventMenu_->actions();
    // Relies on the actions being in kEventMenu order.
    for (std::size_t i = 0; i < std::size(kEventMenu); ++i)
        events[static_cast<qsizetype>(i)]->setText(window_.Text(kEventMenu[i].text));
    pages_.CaptionMenu();
}

void MacroManagerMode::SetTexts()
{
    TSkin& skin = window_.Skin();
    for (const PageText& text : kManagerTexts)
        window_.SetLabel(&skin, QLatin1String(text.control), text.text);
    skin.SetCaption(QStringLiteral("Caption Edit Delay"), QStringLiteral("ms"));
    skin.SetCaption(QStringLiteral("Insert Mode Select"), pages_.ModeText());
    // Whether the skin has a name field decides whether renaming uses that field or an editor
    // placed over the list row.
    nameInSkin_ = skin.FindButton(kNameField) != nullptr;
    PlaceLists();
    if (nameInSkin_)
        window_.PlaceControl(&skin, kNameField, fields_.nameEdit);
    // The normal text colour is kept so OnNameEdited can restore it after showing a name in use.
    nameColour_ = fields_.nameEdit->palette().color(QPalette::Text);
    // Repeat counts are kept within 1..255 and fixed delays within 1..1000. A fixed delay is
    // written straight into the working record.
    fields_.repeat.SetRange(1, 255);
    fields_.fixedDelay.SetRange(1, 1000, [this](int value) { page_.WorkingRecord().SetFixedDelay(value); });
    window_.PlaceControl(&skin, QStringLiteral("Edit_Times"), fields_.repeat.Edit());
    window_.PlaceControl(&skin, QStringLiteral("Edit_Fixed_Delay"), fields_.fixedDelay.Edit());
    pages_.Load();
    MakeOptionGroups();
    ShowRecordingButtons();
}

void MacroManagerMode::PlaceLists()
{
    TSkin& skin = window_.Skin();
    SkinnedListBox* macroList = fields_.macroList;
    SkinnedListBox* eventList = events_.List();
    window_.PlaceControl(&skin, QStringLiteral("BUTTON_List_MacroName"), macroList);
    window_.PlaceControl(&skin, QStringLiteral("BUTTON_List_key_sequence_ex"), eventList);
    // A height control missing from the skin gives row height 0.
    const auto heightOf = [&skin](const char* name) {
        const TSkinButton* control = skin.FindButton(QLatin1String(name));
        return control ? control->main.rect.Height() : 0;
    };
    macroList->SetRowHeight(heightOf("BUTTON_List_MacroName ItemHeight"));
    eventList->SetRowHeight(heightOf("BUTTON_List_key_sequence_ex_No"));
    const auto rowsOrigin = [this](const SkinnedListBox* list) {
        // The position of the list's rows relative to the page picture. Example: a list at (30,40)
        // with its viewport at (2,2), over a picture at (0,10), gives (32,32). The rows then draw
        // the skin bitmap from the matching spot, and the event columns are measured from that x.
        return list->geometry().topLeft() + list->viewport()->pos() - fields_.mainImage->pos();
    };
    macroList->SetBackground(skin.NormalBitmap(), rowsOrigin(macroList));
    eventList->SetBackground(skin.NormalBitmap(), rowsOrigin(eventList));
    events_.PlaceColumns(skin, rowsOrigin(eventList).x());
}

void MacroManagerMode::MakeOptionGroups()
{
    TSkin& skin = window_.Skin();
    skin.MakeCheckButton(kLoopButtons, kLoopGroup, false);
    MakeDelayOptions(skin, kDelayGroup);
    skin.MakeCheckButton(kRecordModeButtons, kRecordModeGroup, false);
    // The start button is a check button of its own, in no group.
    skin.MakeCheckButton(kStartRecord, -1, false);
}

// --- what the page shows

void MacroManagerMode::ShowOptions()
{
    TSkin& skin = window_.Skin();
    const AssignmentRecord& record = page_.WorkingRecord();
    ShowDelayOptions(skin, record.DelayFlags());
    // The record mode option comes from the kInsertAfter bit. The loop option comes from
    // RepeatChoice, used as an index 0..2.
    skin.SetChecked(kRecordModeButtons[(record.DelayFlags() & AssignmentRecord::kInsertAfter) ? 1 : 0], true);
    skin.SetChecked(kLoopButtons[page_.RepeatChoice()], true);
}

void MacroManagerMode::RecordShown()
{
    fields_.fixedDelay.Show(page_.WorkingRecord().FixedDelay());
    ShowOptions();
    pages_.ShowOptions();
    UpdateCommands();
}

void MacroManagerMode::Refreshing()
{
    // A recording is stopped and the insert pages closed before the page refreshes.
    if (recording_.IsRecording())
        recording_.Toggle(false, true);
    pages_.Close();
}

// The commands follow the selection only while the page is shown.
void MacroManagerMode::UpdateCommands()
{
    if (!open_)
        return;
    TSkin& skin = window_.Skin();
    const MacroStore& macros = host_.Macros();
    const bool selected = page_.Session().Selected() >= 0;
    const bool recording = recording_.IsRecording();
    // A full library can still take New and Import when it holds an unnamed macro, because
    // NewClicked and ImportClicked reuse it. Copy always adds a macro, so it needs real room.
    const bool roomOrUnnamed = !macros.IsFull() || macros.FindMacroByName(QString()) >= 0;
    skin.SetEnabled(QStringLiteral("BUTTON_Delete"), selected && !recording);
    skin.SetEnabled(QStringLiteral("BUTTON_ExportMacro"),
                    selected && !page_.WorkingRecord().Name().isEmpty() && !recording);
    skin.SetEnabled(QStringLiteral("BUTTON_Copy"), selected && !macros.IsFull() && !recording);
    skin.SetEnabled({QStringLiteral("BUTTON_New"), QStringLiteral("BUTTON_ImportMacro")}, roomOrUnnamed && !recording);
    const bool options = selected && !pages_.IsOpen() && !recording;
    skin.SetEnabled(kPlaybackOptions, options);
    fields_.repeat.Edit()->setEnabled(options);
    fields_.fixedDelay.Edit()->setEnabled(options);
    UpdateEventCommands();
}

void MacroManagerMode::ShowRecordingButtons()
{
    const bool recording = recording_.IsRecording();
    // While recording from an insert page, only that page's button shows it. The main start
    // buttons are then left as they are.
    pages_.ShowRecordingButton(recording && recording_.FromInsertPage());
    if (recording_.FromInsertPage())
        return;
    TSkin& skin = window_.Skin();
    skin.SetChecked(kStartRecord, recording);
    skin.SetCaption(kStartRecord, window_.Text(recording ? kTextStop : kTextStart));
    skin.SetChecked(QStringLiteral("BUTTON_Record_Start"), recording);
}

void MacroManagerMode::RecordingChanged()
{
    ShowRecordingButtons();
    UpdateCommands();
}

// --- clicks

// Every click first ends an open delay edit, keeping it.
void MacroManagerMode::Click(const QString& control)
{
    // The number in an entry is the value its handler gets as its int argument, such as the delay
    // choice 0..2 or the step -1 or 1.
    static constexpr ControlClick<MacroManagerMode> kClicks[] = {
        {"Ok", &MacroManagerMode::OkClicked},
        {"Cancel", &MacroManagerMode::CancelClicked},
        {"Exit", &MacroManagerMode::CancelClicked},
        {"BUTTON_New", &MacroManagerMode::NewClicked},
        {"BUTTON_Delete", &MacroManagerMode::DeleteClicked},
        {"BUTTON_Copy", &MacroManagerMode::CopyClicked},
        {"BUTTON_ExportMacro", &MacroManagerMode::ExportClicked},
        {"BUTTON_ImportMacro", &MacroManagerMode::ImportClicked},
        {"BUTTON_Start_Record", &MacroManagerMode::RecordClicked},
        {"BUTTON_Record_Start", &MacroManagerMode::RecordClicked},
        {"BUTTON_Record_Stop", &MacroManagerMode::RecordClicked},
        {"BUTTON_Delay_ON_OFF", &MacroManagerMode::KeepDelaysClicked},
        {"BUTTON_Delay_ON", &MacroManagerMode::DelayChoiceClicked, 0},
        {"BUTTON_Delay_OFF", &MacroManagerMode::DelayChoiceClicked, 1},
        {"BUTTON_Delay_ON_FIXED", &MacroManagerMode::DelayChoiceClicked, 2},
        {"Record Before", &MacroManagerMode::RecordModeClicked, 0},
        {"Record After", &MacroManagerMode::RecordModeClicked, 1},
        {"BUTTON_LoopTimes", &MacroManagerMode::RepeatModeClicked, 0},
        {"BUTTON_LoopTimes_Until_Press", &MacroManagerMode::RepeatModeClicked, 1},
        {"BUTTON_LoopTimes_Until_Release", &MacroManagerMode::RepeatModeClicked, 2},
        {"Macro_Select", &MacroManagerMode::MacroSelectClicked},
        {"Insert_Delay", &MacroManagerMode::InsertDelayClicked},
        {"Macro_Item_Delete", &MacroManagerMode::DeleteRowsClicked},
        {"Macro_Item_Delete_All", &MacroManagerMode::DeleteAllClicked},
        {"Macro_Item_Insert", &MacroManagerMode::InsertClicked},
        {"Insert Mode Select", &MacroManagerMode::InsertModeClicked},
        {"Macro_Item_Up", &MacroManagerMode::MoveClicked, -1},
        {"Macro_Item_Down", &MacroManagerMode::MoveClicked, 1},
    };
    // The edit is kept before dispatch, so every handler works from the committed delay.
    events_.FinishDelayEdit(true);
    DispatchClick(*this, kClicks, control);
}

// The selected macro goes on the key; unnamed macros get names and the library is saved either way.
void MacroManagerMode::OkClicked(int)
{
    // The block is built first and its result decides between Ok and Cancel. Unnamed macros are
    // named and the library saved in both cases.
    const bool built = page_.BuildBlock();
    page_.Session().NameUnnamedMacros(true);
    host_.Macros().SaveMacroStore();
    window_.Finish(built ? AssignmentEditor::kResultOk : AssignmentEditor::kResultCancel);
}

void MacroManagerMode::CancelClicked(int)
{
    window_.Finish(AssignmentEditor::kResultCancel);
}

void MacroManagerMode::KeepDelaysClicked(int)
{
    // Delays are kept or dropped according to the delay on/off button's checked state.
    KeepDelays(page_.WorkingRecord(), window_.Skin().IsChecked(DelayOnOffButton()));
    ShowOptions();
}

void MacroManagerMode::DelayChoiceClicked(int button)
{
    ChooseDelays(page_.WorkingRecord(), button);
    ShowOptions();
}

void MacroManagerMode::RecordModeClicked(int after)
{
    AssignmentRecord& record = page_.WorkingRecord();
    // Only the kInsertAfter bit changes. The record's other delay flags are kept.
    record.SetDelayFlags(static_cast<std::uint8_t>((record.DelayFlags() & ~AssignmentRecord::kInsertAfter)
                                                   | (after ? AssignmentRecord::kInsertAfter : 0)));
}

void MacroManagerMode::RepeatModeClicked(int choice)
{
    page_.SetRepeatMode(choice);
}

void MacroManagerMode::MacroSelectClicked(int)
{
    // An open rename is dropped, not kept, before the macro menu opens.
    if (renaming_)
        FinishRename(false);
    page_.ChooseFromMacroMenu(window_.Skin(), kMacroSelect);
}

void MacroManagerMode::InsertDelayClicked(int)
{
    InsertDelayRow(events_.CurrentRow(), kDefaultInsertedDelay, true);
}

void MacroManagerMode::DeleteRowsClicked(int)
{
    if (events_.DeleteSelectedRows())
        AfterEventCommand();
}

void MacroManagerMode::DeleteAllClicked(int)
{
    // The rows are cleared only when the box answers 1, and the block is then rebuilt from the
    // empty list.
    if (host_.ShowMessageBox(QStringLiteral("skin_message.ini"), window_.Text(kTextDeleteContent)) != 1)
        return;
    events_.List()->clear();
    page_.BuildBlock();
    UpdateEventCommands();
}

void MacroManagerMode::InsertClicked(int)
{
    // The insert pages open or close according to the button's checked state.
    pages_.Toggle(window_.Skin().IsChecked(QStringLiteral("Macro_Item_Insert")));
}

void MacroManagerMode::InsertModeClicked(int)
{
    pages_.ChooseMode();
}

void MacroManagerMode::MoveClicked(int step)
{
    if (!events_.MoveSelectedRows(step))
        return;
    page_.BuildBlock();
    UpdateEventCommands();
}

// A fresh recording of the whole macro; it needs a selected macro.
void MacroManagerMode::RecordClicked(int)
{
    pages_.Close();
    const bool recording = recording_.IsRecording();
    // Without a selected macro nothing records. The buttons are redrawn because the click checked
    // the start button.
    if (!recording && page_.Session().Selected() < 0) {
        ShowRecordingButtons(); // the click checked the button
        host_.ShowMessageBox(QStringLiteral("skin_message_hint.ini"), window_.Text(kTextBeforeRecording));
        return;
    }
    // -1 is the same aim StartRecordingAt uses for a position past the last row.
    recording_.Aim(-1, false);
    recording_.Toggle(!recording, true);
    events_.List()->setFocus(Qt::OtherFocusReason);
}

// --- the macro library

void MacroManagerMode::SelectMacroRow(int index)
{
    // Moving to another row keeps a pending rename first. A recording, or the row already shown,
    // stops the selection from changing.
    if (renaming_ && index != page_.Session().Selected())
        FinishRename(true);
    if (recording_.IsRecording() || index == page_.Session().Selected())
        return;
    page_.SelectStoredMacro(index);
}

void MacroManagerMode::PaintNameRow(QPainter& painter, const QSize& size, const QListWidgetItem& item) const
{
    const QRect text(kNameIndent, 0, size.width() - kNameIndent, size.height());
    const QString shown = painter.fontMetrics().elidedText(item.text(), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// The typed name when it is free, else none; an unnamed macro is reused before a new one is added.
void MacroManagerMode::NewClicked(int)
{
    MacroEditSession& session = page_.Session();
    const int before = session.Selected();
    const QString typed = fields_.nameEdit->text();
    // Example: typing "Walk" when no macro has that name, with an unnamed macro at 3, resets the
    // working record and stores it at 3 as "Walk". An empty or taken name leaves the macro
    // unnamed.
    const bool typedIsFree = !typed.isEmpty() && host_.Macros().FindMacroByName(typed) < 0;
    const QString name = typedIsFree ? typed : QString();
    int index = host_.Macros().FindMacroByName(QString());
    if (index >= 0) {
        session.ResetWorkingRecord();
        if (name.isEmpty())
            session.StoreWorkingRecord(index);
        else
            session.SetNameAndStore(index, name);
    } else {
        // With no unnamed macro to reuse, a new one is added. A negative index means none was
        // added and nothing else happens.
        index = session.AddMacro(name);
    }
    if (index < 0)
        return;
    page_.RebuildMacroMenu();
    session.SelectMacro(index);
    // The rename is in place only when the skin has no name field. The previous selection is
    // remembered for a dropped rename.
    StartRename(!nameInSkin_, before);
}

void MacroManagerMode::CopyClicked(int)
{
    MacroEditSession& session = page_.Session();
    const int before = session.Selected();
    // The working record is copied before AddMacro and put back after it, so the new slot stores
    // the selected macro's content. Its name comes from the "Copy-%05d" pattern, e.g. "Copy-00007"
    // for 7.
    const AssignmentRecord copied = session.WorkingRecord();
    const QString name = host_.Macros().FirstFreeName("Copy-%05d", 0, MacroStore::kMaxMacros - 1);
    const int index = session.AddMacro(QString());
    if (index < 0)
        return;
    session.WorkingRecord() = copied;
    session.SetNameAndStore(index, name);
    page_.RebuildMacroMenu();
    session.SelectMacro(index);
    StartRename(true, before);
}

void MacroManagerMode::DeleteClicked(int)
{
    const int selected = page_.Session().Selected();
    // Deleting happens only with a selected macro and a box answer of 1.
    if (selected < 0 || host_.ShowMessageBox(QStringLiteral("skin_message.ini"), window_.Text(kTextSureToDelete)) != 1)
        return;
    page_.Session().DeleteMacro(selected);
    page_.RebuildMacroMenu();
}

void MacroManagerMode::DeleteIfUnnamed(int index)
{
    // Used when a rename is dropped, so a macro that New left unnamed is removed again.
    if (index >= 0 && host_.Macros().MacroName(index).isEmpty()) {
        page_.Session().DeleteMacro(index);
        page_.RebuildMacroMenu();
    }
}

void MacroManagerMode::ImportClicked(int)
{
    // Same room rule as the New and Import buttons: a full library needs an unnamed macro to
    // reuse.
    if (host_.Macros().IsFull() && host_.Macros().FindMacroByName(QString()) < 0)
        return;
    FileDialogRequest request;
    request.filter = MacroFileFilter();
    request.defaultExtension = QLatin1String(kMacroFileExtension);
    const QString path = host_.ChooseFile(request);
    if (path.isEmpty())
        return;
    const std::optional<AssignmentRecord> record = ReadMacroFile(path);
    // A file that ReadMacroFile rejects is reported, and nothing changes.
    if (!record) {
        host_.ShowMessageBox(
            QStringLiteral("skin_message_hint.ini"),
            QObject::tr("\"%1\" is not a macro file: it is damaged or of another kind. Nothing was imported.")
                .arg(path));
        return;
    }
    if (page_.Session().ImportMacroRecord(*record) < 0)
        return;
    page_.RebuildMacroMenu();
}

void MacroManagerMode::ExportClicked(int)
{
    const MacroEditSession& session = page_.Session();
    // CanExportWorkingRecord is given the row count and decides whether the dialog opens.
    if (!session.CanExportWorkingRecord(events_.Count()))
        return;
    FileDialogRequest request;
    request.save = true;
    request.filter = MacroFileFilter();
    request.defaultExtension = QLatin1String(kMacroFileExtension);
    request.fileName = session.WorkingRecord().Name();
    const QString path = host_.ChooseFile(request);
    if (path.isEmpty())
        return;
    if (!WriteMacroFile(path, session.WorkingRecord()))
        host_.ShowMessageBox(QStringLiteral("skin_message_hint.ini"),
                             QObject::tr("The macro could not be written to \"%1\".").arg(path));
}

// --- renaming

void MacroManagerMode::StartRename(bool inPlace, int selectedBefore)
{
    const int selected = page_.Session().Selected();
    if (selected < 0)
        return;
    QLineEdit* nameEdit = fields_.nameEdit;
    renaming_ = true;
    // Without a skin name field the rename is always in place. The field then moves into the macro
    // list's viewport over the selected row.
    renameInPlace_ = inPlace || !nameInSkin_;
    selectedBeforeRename_ = selectedBefore;
    if (renameInPlace_) {
        const QRect row = fields_.macroList->visualItemRect(fields_.macroList->item(selected));
        nameEdit->setParent(fields_.macroList->viewport());
        nameEdit->setGeometry(row);
        nameEdit->show();
    }
    page_.ShowName(page_.WorkingRecord().Name());
    nameEdit->setFocus(Qt::OtherFocusReason);
    nameEdit->selectAll();
}

void MacroManagerMode::OnNameEdited()
{
    QLineEdit* nameEdit = fields_.nameEdit;
    // Typing in the skin's field while it has focus starts a rename by itself. The text turns
    // kNameInUse while it names another macro.
    if (nameEdit->hasFocus() && !renaming_ && page_.Session().Selected() >= 0)
        StartRename(false, page_.Session().Selected());
    QPalette palette = nameEdit->palette();
    palette.setColor(QPalette::Text, NameBelongsToAnother(nameEdit->text()) ? kNameInUse : nameColour_);
    nameEdit->setPalette(palette);
}

bool MacroManagerMode::NameBelongsToAnother(const QString& name) const
{
    // An empty name never belongs to another macro.
    const int owner = name.isEmpty() ? -1 : host_.Macros().FindMacroByName(name);
    return owner >= 0 && owner != page_.Session().Selected();
}

void MacroManagerMode::FinishRename(bool accept)
{
    if (!renaming_)
        return;
    // renaming_ is cleared first, so a call made during the steps below returns at once.
    renaming_ = false;
    window_.TakeEscape(!accept);
    MacroEditSession& session = page_.Session();
    const int selected = session.Selected();
    QLineEdit* nameEdit = fields_.nameEdit;
    const QString typed = nameEdit->text();
    // An in-place editor goes back under the window widget, and into its skin place when the skin
    // has a name field.
    if (renameInPlace_) {
        nameEdit->hide();
        nameEdit->setParent(&widget_);
        if (nameInSkin_)
            window_.PlaceControl(&window_.Skin(), kNameField, nameEdit);
    }
    if (selected < 0 && typed.isEmpty())
        return;
    // Dropping a rename removes a still-unnamed selected macro and reselects the previous one.
    // That index is clamped to the last macro, because the delete can shorten the library.
    if (!accept) {
        DeleteIfUnnamed(selected);
        session.SelectMacro(std::min(selectedBeforeRename_, host_.Macros().Count() - 1));
        return;
    }
    // Accepting an empty name lets NameUnnamedMacros(false) name it, and the menu is rebuilt only
    // when that changed something.
    if (typed.isEmpty()) {
        if (session.NameUnnamedMacros(false))
            page_.RebuildMacroMenu();
        page_.ShowName(session.WorkingRecord().Name());
    } else if (NameBelongsToAnother(typed)) {
        // Typing another macro's name selects that macro instead. An unnamed selected macro is
        // deleted first, so a later index drops by one: with selected 2 removed, macro 5 becomes
        // 4.
        const int other = host_.Macros().FindMacroByName(typed);
        const bool removeSelected = host_.Macros().MacroName(selected).isEmpty();
        if (removeSelected)
            session.DeleteMacro(selected);
        page_.RebuildMacroMenu();
        session.SelectMacro(removeSelected && other > selected ? other - 1 : other);
    } else if (selected >= 0) {
        session.SetNameAndStore(selected, typed);
        page_.RebuildMacroMenu();
        page_.ShowName(session.WorkingRecord().Name());
    }
    UpdateCommands();
}

void MacroManagerMode::MousePressed(QWidget* target, Qt::MouseButton button)
{
    // A click elsewhere in this window ends a rename. A right click drops it. A left click keeps
    // it, except on Macro_Select, which drops it, and on BUTTON_New, which leaves it running.
    // Clicks on either list are ignored when the skin's own name field is being edited.
    if (target->window() == &widget_ && renaming_ && !recording_.IsRecording() && target != fields_.nameEdit) {
        const bool onList = fields_.macroList->isAncestorOf(target) || events_.List()->isAncestorOf(target)
            || target == fields_.macroList || target == events_.List();
        if (button == Qt::RightButton && !(nameInSkin_ && !renameInPlace_ && onList))
            FinishRename(false);
        else if (button == Qt::LeftButton && !(nameInSkin_ && !renameInPlace_ && onList)
                 && !ClickOnControl(target, "BUTTON_New"))
            FinishRename(!ClickOnControl(target, "Macro_Select"));
    }
    QLineEdit* delayEdit = events_.DelayEdit();
    // A click outside the delay editor, and not on a window itself, ends the edit. It keeps the
    // edit on a left click and drops it otherwise.
    if (events_.DelayEditorOpen() && target != delayEdit && !target->isWindow() && !delayEdit->isAncestorOf(target))
        events_.FinishDelayEdit(button == Qt::LeftButton);
}

// A click on the page's picture within the control.
bool MacroManagerMode::ClickOnControl(QWidget* target, const char* control) const
{
    if (target != fields_.mainImage)
        return false;
    // The cursor position is mapped into the page picture and tested against the control's
    // rectangle in the skin.
    const QPoint at = fields_.mainImage->mapFromGlobal(QCursor::pos());
    const TSkinButton* button = window_.Skin().FindButton(QLatin1String(control));
    return button && button->main.rect.Contains(at.x(), at.y());
}

// --- the event list's commands

bool MacroManagerMode::EventCommandsAllowed() const
{
    const int count = events_.Count();
    const int current = events_.CurrentRow();
    // An empty event list passes without a current row. Otherwise the current row must be a real
    // row.
    return page_.Session().Selected() >= 0 && !recording_.IsRecording()
        && (count == 0 || (current >= 0 && current < count));
}

void MacroManagerMode::UpdateEventCommands()
{
    if (!open_)
        return;
    TSkin& skin = window_.Skin();
    const bool allowed = EventCommandsAllowed();
    const std::vector<int> selected = events_.SelectedRows();
    const int count = events_.Count();
    const bool one = selected.size() == 1;
    // Inserting needs exactly one selected row and room for one more row. The mouse event command
    // is always hidden.
    const bool insertAllowed = allowed && one && count <= MacroEventList::kMaxRows - 1;
    const bool editDelay = allowed && one && events_.RowAt(selected.front()).IsDelay();
    for (QAction* action : eventMenu_->actions()) {
        switch (static_cast<EventCommand>(action->data().toInt())) {
        case kStartRecordBefore:
        case kStartRecordAfter:
        case kInsertDelay:
        case kInsertDelay1: action->setVisible(insertAllowed); break;
        case kEditDelay: action->setVisible(editDelay); break;
        case kDelete: action->setVisible(allowed && !selected.empty()); break;
        case kInsertMouseEvent: action->setVisible(false); break;
        }
    }
    const bool recording = recording_.IsRecording();
    const bool pagesOpen = pages_.IsOpen();
    const bool macroSelected = page_.Session().Selected() >= 0;
    skin.SetEnabled(QStringLiteral("Insert_Delay"), insertAllowed && !pagesOpen);
    skin.SetEnabled(QStringLiteral("Macro_Item_Delete"), allowed && !selected.empty() && !pagesOpen);
    skin.SetEnabled(QStringLiteral("Macro_Item_Up"),
                    allowed && !selected.empty() && selected.front() > 0 && !pagesOpen);
    skin.SetEnabled(QStringLiteral("Macro_Item_Down"),
                    allowed && !selected.empty() && selected.back() < count - 1 && !pagesOpen);
    skin.SetEnabled(QStringLiteral("Macro_Item_Insert"),
                    (pages_.Exist() && allowed && one && count < MacroEventList::kMaxRows) || pagesOpen);
    skin.SetEnabled(QStringLiteral("Macro_Item_Delete_All"), macroSelected && !recording && count > 0 && !pagesOpen);
    skin.SetEnabled(QStringLiteral("Insert Mode Select"), macroSelected && !recording);
    skin.SetEnabled(kStartRecord, !pagesOpen);
    skin.SetEnabled(QStringLiteral("BUTTON_Record_Start"), !pagesOpen && !recording);
    skin.SetEnabled(QStringLiteral("BUTTON_Record_Stop"), !pagesOpen && recording);
    pages_.UpdateRecordButton(count, recording);
}

void MacroManagerMode::OnEventRightClick(QPoint globalPos)
{
    // The commands are refreshed before checking, and an open delay edit is kept before the menu
    // shows.
    UpdateEventCommands();
    if (!EventCommandsAllowed())
        return;
    events_.FinishDelayEdit(true);
    if (const QAction* chosen = eventMenu_->exec(globalPos))
        OnEventMenuChoice(*chosen);
}

void MacroManagerMode::OnEventMenuChoice(const QAction& action)
{
    const int current = events_.CurrentRow();
    // With no current row both positions are -1, which InsertDelayRow and StartRecordingAt treat
    // as the end.
    const int after = current < 0 ? -1 : current + 1;
    switch (static_cast<EventCommand>(action.data().toInt())) {
    case kStartRecordBefore: StartRecordingAt(current); return;
    case kStartRecordAfter: StartRecordingAt(after); return;
    case kInsertDelay: InsertDelayRow(current, kDefaultInsertedDelay, true); return;
    case kInsertDelay1: InsertDelayRow(after, kDefaultInsertedDelay, true); return;
    case kEditDelay: OpenDelayEditor(current); return;
    case kDelete: DeleteRowsClicked(0); return;
    case kInsertMouseEvent: return;
    }
}

// at -1 or past the end appends.
void MacroManagerMode::InsertDelayRow(int at, int milliseconds, bool edit)
{
    // Nothing is inserted when the list is full or no macro is selected.
    if (events_.Count() >= MacroEventList::kMaxRows || page_.Session().Selected() < 0)
        return;
    // Example: with 5 rows, an at of 7 or -1 becomes 5, so the delay is appended.
    if (at < 0 || at > events_.Count())
        at = events_.Count();
    events_.InsertRow(at, DelayRow(milliseconds));
    // The new row is selected and the block rebuilt before the editor opens, so a dropped edit
    // still leaves the default delay in the block.
    events_.List()->SelectOnly(at);
    AfterEventCommand();
    if (edit)
        OpenDelayEditor(at);
}

void MacroManagerMode::AfterEventCommand()
{
    // Only the current row stays selected, then the block is rebuilt from the rows and the
    // commands refreshed.
    events_.ReduceSelectionToCurrent();
    page_.BuildBlock();
    UpdateEventCommands();
}

void MacroManagerMode::OpenDelayEditor(int row)
{
    // A committed delay edit rebuilds the block from the rows.
    events_.OpenDelayEditor(row, [this] { page_.BuildBlock(); });
}

void MacroManagerMode::StartRecordingAt(int position)
{
    if (page_.Session().Selected() < 0)
        return;
    // A position at or past the last row becomes -1. Recording then starts at once.
    recording_.Aim(position >= events_.Count() ? -1 : position, false);
    recording_.Toggle(true, true);
}

} // namespace j460
