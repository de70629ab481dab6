// The macro window's event side: the event list and its commands, the
// delay editor, the insert pages and recording.
#include "editors/FormSetup.h"

#include "controls/CenterEdit.h"
#include "editors/MacroEditorHost.h"
#include "editors/MacroEventRows.h"
#include "editors/SkinnedListBox.h"
#include "platform/WindowSystem.h"
#include "skin/SkinImage.h"
#include "skin/SkinnedPopupMenus.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

namespace j460 {
namespace {

constexpr int kTextBeforeRecording = 140;
constexpr int kTextDeleteContent = 180;
constexpr int kTextInsert = 183;
constexpr int kTextPlaybackOption = 184;
constexpr int kTextStart = 194;
constexpr int kTextStop = 195;
// The delay in milliseconds given to a row inserted from the event menu, before the delay editor
// opens on it.
constexpr int kDefaultInsertedDelay = 20;
// Pixels between the text column's left edge and its text. It is used both when painting and when
// placing the delay editor, so the edit lines up with the painted text.
constexpr int kTextIndent = 4;
// The list never holds more rows than a block holds events.
constexpr int kMaxRows = ActionBlock::kMaxEvents;

// The insert menu's items in the order of their tags, with their texts.
constexpr std::array<int, 4> kInsertModeTexts = {142, 143, 196, 197};
// Record modes come before delay modes, so insertMode_ <= kRecordAfter tests for a record mode and
// mode >= kDelayBefore for a delay mode.
enum InsertMode : int { kRecordBefore = 0, kRecordAfter = 1, kDelayBefore = 2, kDelayAfter = 3 };

// The event menu's commands.
enum EventCommand : int {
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
// The order here is the menu's order; CaptionMenus captions the actions by index against this
// table.
constexpr EventMenuItem kEventMenu[] = {
    {kStartRecordBefore, 142}, {kStartRecordAfter, 143}, {kInsertDelay, 196}, {kInsertDelay1, 197},
    {kInsertMouseEvent, 145},  {kEditDelay, 146},        {kDelete, 147},
};

const QString kMacroItemInsert = QStringLiteral("Macro_Item_Insert");
const QString kStartRecord = QStringLiteral("BUTTON_Start_Record");

// Icons keyed out on magenta, as every picture of the skins.
QImage LoadIcon(const QString& folder, const char* file)
{
    // A missing file gives a null image, returned unchanged; PaintEventRow skips null icons.
    QImage icon(folder + QLatin1String(file));
    if (icon.isNull())
        return icon;
    // Converted to 32-bit ARGB so that each pixel can be edited as one QRgb and made fully
    // transparent.
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x) {
            // Alpha is masked off so that only the colour is compared; a match becomes 0, which is
            // fully transparent.
            if ((pixel[x] & 0xFFFFFF) == 0xFF00FF)
                pixel[x] = 0;
        }
    }
    return icon;
}

// Which icon of three a row kind shows: keyboard or mouse, delay.
int DeviceIconOf(EventRowKind kind)
{
    // Indexes deviceIcons_ in the order LoadIcons fills it: 0 keyboard, 1 delay, 2 mouse. Any kind
    // not listed counts as keyboard.
    switch (kind) {
    case EventRowKind::Delay: return 1;
    case EventRowKind::MousePress:
    case EventRowKind::MouseRelease: return 2;
    default: return 0;
    }
}

int ActionIconOf(EventRowKind kind)
{
    // Indexes actionIcons_: 0 down, 1 up, 2 delay. Presses of keys and mouse buttons fall to the
    // default, which is down.
    switch (kind) {
    case EventRowKind::Delay: return 2;
    case EventRowKind::KeyRelease:
    case EventRowKind::MouseRelease: return 1;
    default: return 0;
    }
}

} // namespace

void TFormSetup::CreateMenus()
{
    // Each action gets its command or tag as data and no text yet; CaptionMenus fills in the texts
    // before a showing.
    macroMenu_ = std::make_unique<QMenu>();
    eventMenu_ = std::make_unique<QMenu>();
    for (const EventMenuItem& item : kEventMenu)
        eventMenu_->addAction(QString())->setData(static_cast<int>(item.command));
    insertMenu_ = std::make_unique<QMenu>();
    for (std::size_t tag = 0; tag < kInsertModeTexts.size(); ++tag)
        insertMenu_->addAction(QString())->setData(static_cast<int>(tag));
}

// Captioned at each opening: the language may have changed since the last.
void TFormSetup::CaptionMenus()
{
    // Assumes the actions are still in the order CreateMenus added them, one for each table entry.
    const QList<QAction*> events = eventMenu_->actions();
    for (std::size_t i = 0; i < std::size(kEventMenu); ++i)
        events[static_cast<qsizetype>(i)]->setText(Text(kEventMenu[i].text));
    const QList<QAction*> modes = insertMenu_->actions();
    for (std::size_t tag = 0; tag < kInsertModeTexts.size(); ++tag)
        modes[static_cast<qsizetype>(tag)]->setText(Text(kInsertModeTexts[tag]));
}

void TFormSetup::LoadIcons()
{
    const QString folder = host_.SkinFolder();
    // The order in both arrays must match the indices DeviceIconOf and ActionIconOf return.
    deviceIcons_ = {LoadIcon(folder, "MacroDeviceKeyboard.bmp"), LoadIcon(folder, "MacroDeviceDelay.bmp"),
                    LoadIcon(folder, "MacroDeviceMouse.bmp")};
    actionIcons_ = {LoadIcon(folder, "MacroActionDown.bmp"), LoadIcon(folder, "MacroActionUp.bmp"),
                    LoadIcon(folder, "MacroActionDelay.bmp")};
}

// --- rows

void TFormSetup::PaintEventRow(QPainter& painter, const QSize& size, const QListWidgetItem& item) const
{
    // columns_ holds the left and right edges of each column in pairs, so column i spans
    // columns_[2i] to columns_[2i+1]. Column 3 is columns_[6] to columns_[7], the same span
    // OpenDelayEditor covers.
    const auto column = [&](int i) {
        return QRect(columns_[2 * i], 0, columns_[2 * i + 1] - columns_[2 * i], size.height());
    };
    // The row's tag keeps its kind in the low byte; e.g. a tag of 0x0102 gives kind 2.
    const EventRowKind kind = static_cast<EventRowKind>(item.data(Qt::UserRole).toUInt() & 0xFF);
    // Rows are numbered from 1 on screen.
    const int number = eventList_->row(&item) + 1;
    painter.drawText(column(0), Qt::AlignCenter | Qt::TextSingleLine, QString::number(number));
    const auto drawIcon = [&](const QImage& icon, const QRect& area) {
        // An icon larger than its column is skipped rather than clipped.
        if (icon.isNull() || area.width() < icon.width() || area.height() < icon.height())
            return;
        // Centred in its column, then moved one pixel right and one down.
        painter.drawImage(area.center() - QPoint(icon.width() / 2, icon.height() / 2) + QPoint(1, 1), icon);
    };
    drawIcon(deviceIcons_[static_cast<std::size_t>(DeviceIconOf(kind))], column(1));
    drawIcon(actionIcons_[static_cast<std::size_t>(ActionIconOf(kind))], column(2));
    const QRect text = column(3).adjusted(kTextIndent, 0, 0, 0);
    // Long text is cut short with an ellipsis at the right so it fits the column, less the indent.
    const QString shown = painter.fontMetrics().elidedText(item.text(), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void TFormSetup::AddRow(const EventRow& row)
{
    InsertRow(eventList_->count(), row);
}

void TFormSetup::InsertRow(int at, const EventRow& row)
{
    auto* item = new QListWidgetItem(row.text);
    // The tag is stored under Qt::UserRole, where PaintEventRow and RowAt read it back.
    item->setData(Qt::UserRole, row.tag);
    eventList_->insertItem(at, item);
}

EventRow TFormSetup::RowAt(int index) const
{
    const QListWidgetItem* item = eventList_->item(index);
    // An index out of range yields a default-constructed row.
    if (!item)
        return {};
    return {item->data(Qt::UserRole).toUInt(), item->text()};
}

std::vector<int> TFormSetup::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : eventList_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorted so that front() is the top selected row and back() the bottom one; deleting, moving
    // and the Up and Down buttons rely on this order.
    std::ranges::sort(rows);
    return rows;
}

void TFormSetup::ReduceSelectionToCurrent()
{
    const int current = eventList_->currentRow();
    // Leaves only the current row selected, or nothing selected when there is no current row.
    eventList_->clearSelection();
    if (current >= 0)
        eventList_->item(current)->setSelected(true);
}

// --- event commands

bool TFormSetup::EventCommandsAllowed() const
{
    const int count = eventList_->count();
    const int current = eventList_->currentRow();
    // Commands need a selected macro, no recording running, and either an empty list or a current
    // row in range; e.g. three rows with current row -1 forbid them.
    return session_->Selected() >= 0 && !recording_ && (count == 0 || (current >= 0 && current < count));
}

void TFormSetup::UpdateEventCommands()
{
    // Only the macro manager mode shows these buttons, and without a loaded skin there is nothing
    // to update.
    if (!skin_ || mode_ != kMacroManager)
        return;
    const bool allowed = EventCommandsAllowed();
    const std::vector<int> selected = SelectedRows();
    const int count = eventList_->count();
    const bool one = selected.size() == 1;
    // Inserting needs exactly one selected row and room for one more; a list of kMaxRows rows
    // allows none.
    const bool insertAllowed = allowed && one && count <= kMaxRows - 1;
    // selected.front() exists here because one holds whenever allowed and the rest are true.
    const bool editDelay = allowed && one && RowAt(selected.front()).IsDelay();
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
    // While an insert page is open, the main page's list buttons are disabled, but the insert
    // button stays enabled.
    const bool pagesOpen = insertPage_ != InsertPage::None;
    skin_->SetEnabled(QStringLiteral("Insert_Delay"), insertAllowed && !pagesOpen);
    skin_->SetEnabled(QStringLiteral("Macro_Item_Delete"), allowed && !selected.empty() && !pagesOpen);
    // Up needs the top selected row below row 0; Down needs the bottom selected row above the
    // last.
    skin_->SetEnabled(QStringLiteral("Macro_Item_Up"),
                      allowed && !selected.empty() && selected.front() > 0 && !pagesOpen);
    skin_->SetEnabled(QStringLiteral("Macro_Item_Down"),
                      allowed && !selected.empty() && selected.back() < count - 1 && !pagesOpen);
    skin_->SetEnabled(kMacroItemInsert, (insertSkin_ && delaySkin_ && allowed && one && count < kMaxRows) || pagesOpen);
    skin_->SetEnabled(QStringLiteral("Macro_Item_Delete_All"),
                      session_->Selected() >= 0 && !recording_ && count > 0 && !pagesOpen);
    skin_->SetEnabled(QStringLiteral("Insert Mode Select"), session_->Selected() >= 0 && !recording_);
    skin_->SetEnabled(kStartRecord, !pagesOpen);
    skin_->SetEnabled(QStringLiteral("BUTTON_Record_Start"), !pagesOpen && !recording_);
    skin_->SetEnabled(QStringLiteral("BUTTON_Record_Stop"), !pagesOpen && recording_);
    if (insertSkin_)
        insertSkin_->SetEnabled(kStartRecord, (count < kMaxRows || recording_) && insertMode_ <= kRecordAfter);
}

void TFormSetup::OnEventRightClick(int, QPoint globalPos)
{
    // Menu items are shown or hidden first, so the menu offers only what the current rows allow.
    UpdateEventCommands();
    if (!EventCommandsAllowed())
        return;
    // A delay edit in progress is committed before the menu takes the focus.
    FinishDelayEdit(true);
    if (QAction* chosen = eventMenu_->exec(globalPos))
        OnEventMenuChoice(chosen);
}

void TFormSetup::OnEventMenuChoice(QAction* action)
{
    const int current = eventList_->currentRow();
    switch (static_cast<EventCommand>(action->data().toInt())) {
    case kStartRecordBefore: StartRecordingAt(current); return;
    // After means the row below the current one; with no current row, -1 appends.
    case kStartRecordAfter: StartRecordingAt(current < 0 ? -1 : current + 1); return;
    case kInsertDelay: InsertDelayRow(current, kDefaultInsertedDelay, true); return;
    case kInsertDelay1: InsertDelayRow(current < 0 ? -1 : current + 1, kDefaultInsertedDelay, true); return;
    case kEditDelay: OpenDelayEditor(current); return;
    case kDelete: DeleteSelectedRows(); return;
    case kInsertMouseEvent: return;
    }
}

// at -1 or past the end appends.
void TFormSetup::InsertDelayRow(int at, int milliseconds, bool edit)
{
    // Nothing is inserted into a full list or while no macro is selected.
    if (eventList_->count() >= kMaxRows || session_->Selected() < 0)
        return;
    // e.g. with 5 rows, an at of 9 or -1 becomes 5, an append.
    if (at < 0 || at > eventList_->count())
        at = eventList_->count();
    InsertRow(at, DelayRow(milliseconds));
    eventList_->SelectOnly(at);
    AfterEventCommand();
    if (edit)
        OpenDelayEditor(at);
}

void TFormSetup::DeleteSelectedRows()
{
    const std::vector<int> selected = SelectedRows();
    if (selected.empty())
        return;
    // Rows are taken from the bottom up, so removing one does not shift the indices still to be
    // removed. takeItem hands the item over to the caller, hence the delete.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        delete eventList_->takeItem(*row);
    // The selection moves to the first deleted position, or to the new last row: deleting rows 3
    // and 4 of 5 leaves 3 rows and selects row 2. Emptying the list gives -1.
    const int current = std::min(selected.front(), eventList_->count() - 1);
    eventList_->SelectOnly(current);
    AfterEventCommand();
}

void TFormSetup::DeleteAllRows()
{
    // Only a message-box answer of 1 clears the list.
    if (host_.ShowMessageBox(QStringLiteral("skin_message.ini"), Text(kTextDeleteContent)) != 1)
        return;
    eventList_->clear();
    BuildBlock();
    UpdateEventCommands();
}

void TFormSetup::MoveSelectedRows(int step)
{
    const int current = eventList_->currentRow();
    const std::vector<int> selected = SelectedRows();
    // An empty result from MovedSelection, like a missing current row, leaves the list as it is.
    const std::optional<std::vector<int>> moved = MovedSelection(selected, step, eventList_->count());
    if (current < 0 || !moved)
        return;
    const int top = eventList_->TopRow();
    std::vector<QListWidgetItem*> items;
    // Taken bottom-up so the indices stay valid, then reversed to top-down order to pair with the
    // sorted target rows in moved.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        items.push_back(eventList_->takeItem(*row));
    std::ranges::reverse(items);
    // Inserting in ascending target order lets each item land at its final index.
    for (std::size_t i = 0; i < items.size(); ++i)
        eventList_->insertItem((*moved)[i], items[i]);
    const bool currentMoved = std::ranges::find(selected, current) != selected.end();
    // The current row moves with the block if it was part of it. NoUpdate keeps setCurrentRow from
    // touching the selection, which is set just below.
    eventList_->setCurrentRow(currentMoved ? current + step : current, QItemSelectionModel::NoUpdate);
    eventList_->clearSelection();
    for (int row : *moved)
        eventList_->item(row)->setSelected(true);
    // Scrolls, starting from the old top row, so the moved block stays in view.
    eventList_->SetTopRow(
        TopRowShowing(moved->front(), moved->back(), top, eventList_->VisibleRows(), eventList_->count()));
    BuildBlock();
    UpdateEventCommands();
}

void TFormSetup::AfterEventCommand()
{
    // The selection is cut down first, the block is then rebuilt from the rows, and the buttons
    // and menu items are refreshed against the result.
    ReduceSelectionToCurrent();
    BuildBlock();
    UpdateEventCommands();
}

// --- the delay editor

void TFormSetup::OpenDelayEditor(int row)
{
    // Only delay rows open the editor; other rows and -1 are ignored.
    if (row < 0 || !RowAt(row).IsDelay())
        return;
    // There is one editor, so an edit open on another row is committed first.
    FinishDelayEdit(true);
    editedDelayRow_ = row;
    editedDelayText_ = RowAt(row).text;
    const QRect rect = eventList_->visualItemRect(eventList_->item(row));
    const QPoint origin = eventList_->viewport()->mapTo(eventList_, rect.topLeft());
    // Laid over the text column, columns_[6] to columns_[7] less the indent. The row's rectangle
    // is mapped from viewport to list coordinates because the edit lies in the list.
    delayEdit_->setGeometry(origin.x() + columns_[6] + kTextIndent, origin.y(), columns_[7] - columns_[6] - kTextIndent,
                            rect.height());
    delayEdit_->setText(editedDelayText_);
    delayEdit_->show();
    delayEdit_->raise();
    // The viewport is disabled while editing, so clicks cannot change rows under the edit;
    // FinishDelayEdit enables it again.
    eventList_->viewport()->setEnabled(false);
    delayEdit_->setFocus(Qt::OtherFocusReason);
    delayEdit_->selectAll();
}

void TFormSetup::FinishDelayEdit(bool commit)
{
    // editedDelayRow_ is cleared first, so a repeated call finds -1 and returns at once.
    const int row = std::exchange(editedDelayRow_, -1);
    if (row < 0)
        return;
    SetEscapeTaken(!commit);
    delayEdit_->hide();
    eventList_->viewport()->setEnabled(true);
    // The text is written back only on commit and only if the row still exists.
    if (commit && row < eventList_->count()) {
        const int top = eventList_->TopRow();
        // Both the text and the tag are replaced from a fresh delay row made from the edited
        // value.
        const EventRow delay = DelayRow(DelayOfEditedText(delayEdit_->text()));
        eventList_->item(row)->setText(delay.text);
        eventList_->item(row)->setData(Qt::UserRole, delay.tag);
        BuildBlock();
        // The scroll position read before the rebuild is put back after it.
        eventList_->SetTopRow(top);
    }
    eventList_->setFocus(Qt::OtherFocusReason);
}

// --- insert pages

void TFormSetup::ChooseInsertMode()
{
    const TSkinButton* anchor = skin_->FindButton(QStringLiteral("Insert Mode Select"));
    if (!anchor)
        return;
    const QAction* chosen = OpenPopupAtControl(insertMenu_.get(), *skin_, *anchor, false);
    if (!chosen)
        return;
    // The action's data is its tag, so insertMode_ becomes one of the InsertMode values.
    insertMode_ = chosen->data().toInt();
    SetTextCaption(skin_.get(), QStringLiteral("Insert Mode Select"), chosen->text());
    skin_->SetChecked(kMacroItemInsert, true);
    // Choosing a mode drops any snapshot, so the next recording on the page takes a new one.
    snapshot_.reset();
    OpenInsertPage(insertMode_);
}

void TFormSetup::OpenInsertPage(int mode)
{
    if (!insertSkin_ || !delaySkin_ || session_->Selected() < 0)
        return;
    FinishDelayEdit(true);
    // Modes 2 and 3 open the delay page on top of the record page; modes 0 and 1 open the record
    // page alone.
    const bool delayPage = mode >= kDelayBefore;
    insertPage_ = delayPage ? InsertPage::Delay : InsertPage::Record;
    // The playback repeat and fixed-delay edits give way to the page's own fields, and
    // CloseInsertPage shows them again.
    repeatEdit_->hide();
    fixedDelayEdit_->hide();
    SetLabel(skin_.get(), QStringLiteral("Caption Insert Option"), kTextInsert);
    const QString modeText = Text(kInsertModeTexts[static_cast<std::size_t>(mode)]);
    SetTextCaption(skin_.get(), QStringLiteral("Insert Mode Select"), modeText);
    SetTextCaption(insertSkin_.get(), QStringLiteral("Insert Mode Select"), modeText);
    SetTextCaption(delaySkin_.get(), QStringLiteral("Insert Mode Select"), modeText);
    ShowInsertPageOptions();
    insertImage_->show();
    insertImage_->raise();
    fixedDelay1Edit_->show();
    fixedDelay1Edit_->raise();
    // Ok on the record page starts disabled; UpdateInsertPageOk enables it once recording starts
    // or the row count changes.
    insertSkin_->SetEnabled(QStringLiteral("Ok"), false);
    if (delayPage) {
        delayImage_->show();
        delayImage_->raise();
        insertDelayEdit_->show();
        insertDelayEdit_->raise();
        delaySkin_->SetEnabled(QStringLiteral("Ok"), true);
    } else {
        delayImage_->hide();
        insertDelayEdit_->hide();
    }
    UpdateCommands();
}

void TFormSetup::CloseInsertPage()
{
    if (insertPage_ == InsertPage::None)
        return;
    // A recording still running is stopped without commit before the page closes.
    if (recording_)
        ToggleRecording(false, false);
    insertPage_ = InsertPage::None;
    insertImage_->hide();
    delayImage_->hide();
    fixedDelay1Edit_->hide();
    insertDelayEdit_->hide();
    repeatEdit_->show();
    fixedDelayEdit_->show();
    SetLabel(skin_.get(), QStringLiteral("Caption Insert Option"), kTextPlaybackOption);
    skin_->SetChecked(kMacroItemInsert, false);
    UpdateCommands();
}

void TFormSetup::OnInsertPageClick(TSkin& skin, const TSkinButton* control)
{
    if (!control)
        return;
    FinishDelayEdit(true);
    const QString& name = control->name;
    if (name == QLatin1String("Ok")) {
        InsertPageOk();
    } else if (name == QLatin1String("Cancel")) {
        InsertPageCancel();
    } else if (name == QLatin1String("Insert Mode Select")) {
        ChooseInsertMode();
    } else if (name == kStartRecord && &skin == insertSkin_.get()) {
        if (insertMode_ <= kRecordAfter)
            StartInsertRecording();
    } else if (name == QLatin1String("BUTTON_Delay_ON_OFF")) {
        // Sets or clears the kKeepDelays bit from the button's checked state and leaves the other
        // flag bits as they are.
        insertSettings_.SetDelayFlags((insertSettings_.DelayFlags() & ~AssignmentRecord::kKeepDelays)
                                      | (skin.IsChecked(name) ? AssignmentRecord::kKeepDelays : 0));
        ShowInsertPageOptions();
    } else if (name == QLatin1String("BUTTON_Delay_ON")) {
        SetDelayFlags(insertSettings_, 0x01);
        ShowInsertPageOptions();
    } else if (name == QLatin1String("BUTTON_Delay_OFF")) {
        SetDelayFlags(insertSettings_, 0x00);
        ShowInsertPageOptions();
    } else if (name == QLatin1String("BUTTON_Delay_ON_FIXED")) {
        SetDelayFlags(insertSettings_, 0x03);
        ShowInsertPageOptions();
    }
}

void TFormSetup::InsertPageOk()
{
    // A recording still running is stopped without commit; the rows it made stay.
    if (recording_)
        ToggleRecording(false, false);
    if (insertPage_ == InsertPage::Delay) {
        const int current = eventList_->currentRow();
        // The typed delay is clamped into 1..1000 milliseconds.
        const int milliseconds = ClampedFieldValue(insertDelayEdit_->text(), 1, 1000);
        const bool after = insertMode_ == kDelayAfter;
        // Before inserts at the current row, or at 0 when there is none; after inserts below it or
        // appends. With edit false, no editor opens on the new row.
        InsertDelayRow(after ? (current < 0 ? -1 : current + 1) : std::max(current, 0), milliseconds, false);
    }
    BuildBlock();
    // The snapshot is dropped, so the insertion is kept.
    snapshot_.reset();
    CloseInsertPage();
}

void TFormSetup::InsertPageCancel()
{
    if (recording_)
        ToggleRecording(false, false);
    // Restores the record as it was before the page's first recording, keeping the name it has
    // now, then the list's scroll, current row and block.
    if (snapshot_) {
        const QString name = session_->WorkingRecord().Name();
        session_->WorkingRecord() = snapshot_->record;
        session_->WorkingRecord().SetName(name);
        ShowRecord();
        eventList_->SetTopRow(snapshot_->topRow);
        eventList_->SelectOnly(snapshot_->currentRow);
        BuildBlock();
        snapshot_.reset();
    }
    CloseInsertPage();
}

void TFormSetup::StartInsertRecording()
{
    // The page's record button toggles, so a second press stops the recording.
    if (recording_) {
        ToggleRecording(false, false);
        UpdateInsertPageOk();
        return;
    }
    const int count = eventList_->count();
    if (count >= kMaxRows)
        return;
    // The snapshot is taken once per page opening, before the first recording, so Cancel undoes
    // every recording made since. The page's playback settings are then copied into the record.
    if (!snapshot_) {
        AssignmentRecord& record = session_->WorkingRecord();
        snapshot_ = Snapshot{record, eventList_->TopRow(), eventList_->currentRow(), count};
        record.CopyPlaybackFrom(insertSettings_);
    }
    const int current = eventList_->currentRow();
    const bool after = insertMode_ == kRecordAfter;
    int position = -1;
    // With an empty list, position stays -1 and keys append. With 5 rows and current row 2, before
    // gives 2 and after 3; with no current row, before gives 0 and after 5.
    if (count > 0)
        position = current < 0 ? (after ? count : 0) : (after ? current + 1 : current);
    insertPageRecording_ = true;
    insertPosition_ = position < 0 ? -1 : position;
    ToggleRecording(true, false);
    UpdateInsertPageOk();
}

void TFormSetup::UpdateInsertPageOk()
{
    // Ok is enabled while recording, or once the row count differs from the snapshot's.
    if (insertSkin_)
        insertSkin_->SetEnabled(QStringLiteral("Ok"),
                                recording_ || (snapshot_ && snapshot_->rowCount != eventList_->count()));
}

// --- recording

void TFormSetup::RecordButtonClicked()
{
    CloseInsertPage();
    // Starting needs a selected macro; stopping does not.
    if (!recording_ && session_->Selected() < 0) {
        ShowRecordingButtons(); // the click checked the button
        host_.ShowMessageBox(QStringLiteral("skin_message_hint.ini"), Text(kTextBeforeRecording));
        return;
    }
    // Recording from the main button appends and commits.
    insertPosition_ = -1;
    insertPageRecording_ = false;
    ToggleRecording(!recording_, true);
    eventList_->setFocus(Qt::OtherFocusReason);
}

void TFormSetup::StartRecordingAt(int position)
{
    if (session_->Selected() < 0)
        return;
    // A position at or past the end becomes -1, which appends.
    insertPosition_ = position >= eventList_->count() ? -1 : position;
    insertPageRecording_ = false;
    ToggleRecording(true, true);
}

void TFormSetup::ToggleRecording(bool start, bool commit)
{
    // A call that asks for the state already in force does nothing.
    if (start == recording_)
        return;
    if (start) {
        // A committed recording with no insert position replaces the macro: the block is reset to
        // the default and the rows are cleared.
        if (commit && insertPosition_ < 0) {
            AssignmentRecord& record = session_->WorkingRecord();
            record.SetBlock(ActionBlock::DefaultMacroBlock());
            eventList_->clear();
        }
        if (commit && session_->NameUnnamedMacros(false)) {
            RebuildMacroMenu();
            ShowName(session_->WorkingRecord().Name());
        }
        recording_ = true;
        // While recording, the window cannot be dragged by its skin.
        skin_->SetDragWindow(false);
        StartKeyCapture();
    } else {
        // The scroll and current row are read before capture stops, so they can be restored after
        // the macro is reselected.
        const int top = eventList_->TopRow();
        const int current = eventList_->currentRow();
        StopKeyCapture();
        recording_ = false;
        skin_->SetDragWindow(true);
        // The block is rebuilt only when there are rows; an empty list leaves the block as it is.
        if (eventList_->count() > 0)
            BuildBlock();
        if (commit) {
            // Reselecting the macro reloads it. The old scroll and current row are then restored,
            // with the row clamped to the new count.
            session_->SelectMacro(session_->Selected());
            eventList_->SetTopRow(top);
            eventList_->SelectOnly(std::min(current, eventList_->count() - 1));
        }
        ReduceSelectionToCurrent();
        insertPageRecording_ = false;
    }
    ShowRecordingButtons();
    UpdateCommands();
}

void TFormSetup::ShowRecordingButtons()
{
    if (insertSkin_) {
        const bool insertRecording = recording_ && insertPageRecording_;
        insertSkin_->SetChecked(kStartRecord, insertRecording);
        insertSkin_->SetCaption(kStartRecord, Text(insertRecording ? kTextStop : kTextStart));
    }
    // When the recording belongs to the insert page, the main page's buttons keep their state.
    if (!skin_ || insertPageRecording_)
        return;
    skin_->SetChecked(kStartRecord, recording_);
    skin_->SetCaption(kStartRecord, Text(recording_ ? kTextStop : kTextStart));
    skin_->SetChecked(QStringLiteral("BUTTON_Record_Start"), recording_);
}

void TFormSetup::StartKeyCapture()
{
    recorder_.SetKeyboardCapture(true, true);
    recorder_.SetMouseCapture(true, true);
    SayCaptureIsInWindowOnly();
}

void TFormSetup::StopKeyCapture()
{
    recorder_.SetKeyboardCapture(false, true);
    recorder_.SetMouseCapture(false, true);
}

// Wayland lets no program watch the keys typed into another's native
// windows: said once. Through XWayland the keys typed into X11 programs are still seen.
void TFormSetup::SayCaptureIsInWindowOnly()
{
    // Told at most once for this window, and only in a Wayland session.
    if (toldInWindowOnly_ || !platform::IsWaylandSession())
        return;
    toldInWindowOnly_ = true;
    host_.ShowMessageBox(QStringLiteral("skin_message_hint.ini"),
                         capture_->SeesOtherPrograms()
                             ? tr("On Wayland, keys are recorded while this window or an X11 program has the focus: "
                                  "the desktop keeps the keys typed into its native windows from every other program.")
                             : tr("On Wayland, keys are recorded only while this window has the focus: "
                                  "the desktop keeps the keys typed into other programs from every other program."));
}

int TFormSetup::RowCount() const
{
    return eventList_->count();
}

bool TFormSetup::InsertRecordedKey(const QString& name, std::uint16_t word)
{
    // A full list takes no more keys, and the caller gets false.
    if (eventList_->count() >= kMaxRows)
        return false;
    const EventRow row = KeyRow(name, word);
    // With no insert position, the key is appended, selected and scrolled into view.
    if (insertPosition_ < 0) {
        AddRow(row);
        eventList_->SelectOnly(eventList_->count() - 1);
        eventList_->scrollToBottom();
        return true;
    }
    // Clamped to the count. Each insertion advances insertPosition_, so keys keep the order they
    // were recorded in.
    const int at = std::min(insertPosition_, eventList_->count());
    InsertRow(at, row);
    eventList_->SelectOnly(at);
    // Scrolls so the new row sits about half a page from the top: at row 30, top row 20 and 10
    // visible rows, the top becomes 20 + 10 - 5 = 25.
    const int offset = at - eventList_->TopRow();
    eventList_->SetTopRow(eventList_->TopRow() + offset - eventList_->VisibleRows() / 2);
    ++insertPosition_;
    return true;
}

void TFormSetup::InsertRecordedDelay(int milliseconds)
{
    if (eventList_->count() >= kMaxRows)
        return;
    // Delays follow the same append or insert path as keys but leave the selection as it is.
    if (insertPosition_ < 0) {
        AddRow(DelayRow(milliseconds));
        eventList_->scrollToBottom();
        return;
    }
    InsertRow(std::min(insertPosition_, eventList_->count()), DelayRow(milliseconds));
    ++insertPosition_;
}

} // namespace j460
