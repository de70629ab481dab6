// The macro window's library side: the macro list and menu, new, copy,
// delete, rename, import and export.
#include "editors/FormSetup.h"

#include "controls/CenterEdit.h"
#include "editors/MacroEditorHost.h"
#include "editors/SkinnedListBox.h"
#include "macro/MacroStore.h"
#include "skin/SkinnedPopupMenus.h"
#include "support/FileDialogRequest.h"
#include "support/KeyNames.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace j460 {
namespace {

constexpr int kTextSureToDelete = 141;
constexpr int kNameIndent = 4;
// Text colour of the name field while the typed name belongs to a different macro.
const QColor kNameInUse(255, 0, 255); // clFuchsia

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

QString MacroFileFilter()
{
    // Builds "Macro|*" followed by the macro file extension.
    return QStringLiteral("%1|*%2").arg(QStringLiteral("Macro"), QLatin1String(kMacroFileExtension));
}

} // namespace

// --- the view of the session

void TFormSetup::ListReset(const QStringList& names)
{
    // The blocker keeps selection signals from reaching the handlers while the list is rebuilt.
    // Turning updates off spares a repaint for each added item.
    const QSignalBlocker blocker(macroList_);
    macroList_->setUpdatesEnabled(false);
    macroList_->clear();
    macroList_->addItems(names);
    macroList_->setUpdatesEnabled(true);
}

void TFormSetup::ListEntryAdded(const QString& name)
{
    const QSignalBlocker blocker(macroList_);
    macroList_->addItem(name);
}

void TFormSetup::ListEntryChanged(int index, const QString& name)
{
    if (QListWidgetItem* item = macroList_->item(index))
        item->setText(name);
}

void TFormSetup::ListEntryRemoved(int index)
{
    const QSignalBlocker blocker(macroList_);
    // takeItem hands the item over, and delete frees it.
    delete macroList_->takeItem(index);
}

void TFormSetup::SelectionChanged(int index)
{
    {
        // The row is set with signals blocked, so it does not come back through SelectMacroRow. An
        // index of -1 also clears the selection.
        const QSignalBlocker blocker(macroList_);
        macroList_->setCurrentRow(index);
        if (index < 0)
            macroList_->clearSelection();
    }
    if (index >= 0)
        macroList_->scrollToItem(macroList_->item(index));
    ShowRecord();
    UpdateCommands();
}

void TFormSetup::WorkingNameShown(const QString& name)
{
    ShowName(name);
}

void TFormSetup::Refresh()
{
    // A recording is stopped and the insert page closed before the store is reloaded beneath them.
    if (recording_)
        ToggleRecording(false, true);
    CloseInsertPage();
    session_->LoadMacroStore(true);
    RebuildMacroMenu();
    const QString name = session_->WorkingRecord().Name();
    // An unnamed working record, or one whose name is no longer stored, gives -1: nothing is
    // selected and the name field is blanked.
    const int stored = name.isEmpty() ? -1 : host_.Macros().FindMacroByName(name);
    SelectStoredMacro(stored);
    ShowName(stored >= 0 ? name : QString());
}

// --- the macro menu and selection

void TFormSetup::RebuildMacroMenu()
{
    macroMenu_->clear();
    const MacroStore& macros = host_.Macros();
    for (int i = 0; i < macros.Count(); ++i)
        macroMenu_->addAction(EscapeMenuText(macros.MacroName(i)))->setData(i);
}

void TFormSetup::ChooseFromMacroMenu(TSkin& skin, const QString& control)
{
    const TSkinButton* anchor = skin.FindButton(control);
    if (!anchor)
        return;
    // A pending rename is cancelled before the menu opens.
    if (renaming_)
        FinishRename(false);
    const QAction* chosen = OpenPopupAtControl(macroMenu_.get(), skin, *anchor, false);
    if (!chosen)
        return;
    const int index = chosen->data().toInt();
    ShowName(host_.Macros().MacroName(index));
    SelectStoredMacro(index);
}

void TFormSetup::SelectStoredMacro(int index)
{
    session_->SelectMacro(index);
}

void TFormSetup::SelectMacroRow(int index)
{
    // Moving to another row accepts the rename. The same row, or any row during a recording,
    // changes nothing.
    if (renaming_ && index != session_->Selected())
        FinishRename(true);
    if (recording_ || index == session_->Selected())
        return;
    SelectStoredMacro(index);
}

void TFormSetup::UpdateCommands()
{
    if (!skin_ || mode_ != kMacroManager)
        return;
    const MacroStore& macros = host_.Macros();
    const bool selected = session_->Selected() >= 0;
    // New and Import also stay enabled in a full store while an unnamed macro remains there,
    // because that slot can be reused.
    const bool roomOrUnnamed = !macros.IsFull() || macros.FindMacroByName(QString()) >= 0;
    skin_->SetEnabled(QStringLiteral("BUTTON_Delete"), selected && !recording_);
    skin_->SetEnabled(QStringLiteral("BUTTON_ExportMacro"),
                      selected && !session_->WorkingRecord().Name().isEmpty() && !recording_);
    skin_->SetEnabled(QStringLiteral("BUTTON_Copy"), selected && !macros.IsFull() && !recording_);
    skin_->SetEnabled({QStringLiteral("BUTTON_New"), QStringLiteral("BUTTON_ImportMacro")},
                      roomOrUnnamed && !recording_);
    // Playback options are enabled only for a selected macro, with no insert page open and no
    // recording running.
    const bool options = selected && insertPage_ == InsertPage::None && !recording_;
    skin_->SetEnabled(kPlaybackOptions, options);
    repeatEdit_->setEnabled(options);
    fixedDelayEdit_->setEnabled(options);
    UpdateEventCommands();
}

// --- new, copy, delete

void TFormSetup::NewMacro()
{
    const int before = session_->Selected();
    const QString typed = nameEdit_->text();
    // A typed name is used only when it is not empty and no macro has it yet. Otherwise the new
    // macro starts unnamed.
    const bool typedIsFree = !typed.isEmpty() && host_.Macros().FindMacroByName(typed) < 0;
    const QString name = typedIsFree ? typed : QString();
    // An existing unnamed macro is reset and reused before a new one is added.
    int index = host_.Macros().FindMacroByName(QString());
    if (index >= 0) {
        session_->ResetWorkingRecord();
        if (name.isEmpty())
            session_->StoreWorkingRecord(index);
        else
            session_->SetNameAndStore(index, name);
    } else {
        index = session_->AddMacro(name);
    }
    if (index < 0)
        return;
    RebuildMacroMenu();
    session_->SelectMacro(index);
    // The rename happens in place when the skin has no name field. The previous selection is kept
    // so that a cancel can return to it.
    StartRename(!nameInSkin_, before);
}

void TFormSetup::CopyMacro()
{
    const int before = session_->Selected();
    // The working record is copied before AddMacro and written back over whatever the session
    // holds after the add.
    const AssignmentRecord copied = session_->WorkingRecord();
    // Takes the first name free under the "Copy-%05d" pattern, counting from 0 to kMaxMacros - 1.
    const QString name = host_.Macros().FirstFreeName("Copy-%05d", 0, MacroStore::kMaxMacros - 1);
    const int index = session_->AddMacro(QString());
    if (index < 0)
        return;
    session_->WorkingRecord() = copied;
    session_->SetNameAndStore(index, name);
    RebuildMacroMenu();
    session_->SelectMacro(index);
    StartRename(true, before);
}

void TFormSetup::DeleteSelectedMacro()
{
    const int selected = session_->Selected();
    // Deletion goes ahead only when the message box returns 1.
    if (selected < 0 || host_.ShowMessageBox(QStringLiteral("skin_message.ini"), Text(kTextSureToDelete)) != 1)
        return;
    session_->DeleteMacro(selected);
    RebuildMacroMenu();
}

void TFormSetup::DeleteIfUnnamed(int index)
{
    if (index >= 0 && host_.Macros().MacroName(index).isEmpty()) {
        session_->DeleteMacro(index);
        RebuildMacroMenu();
    }
}

// --- renaming

void TFormSetup::StartRename(bool inPlace, int selectedBefore)
{
    const int selected = session_->Selected();
    if (selected < 0)
        return;
    renaming_ = true;
    // The rename is in place whenever it is asked for, and always when the skin has no name field.
    renameInPlace_ = inPlace || !nameInSkin_;
    selectedBeforeRename_ = selectedBefore;
    if (renameInPlace_) {
        // The name field is moved onto the list's viewport and laid over the selected row.
        const QRect row = macroList_->visualItemRect(macroList_->item(selected));
        nameEdit_->setParent(macroList_->viewport());
        nameEdit_->setGeometry(row);
        nameEdit_->show();
    }
    ShowName(session_->WorkingRecord().Name());
    nameEdit_->setFocus(Qt::OtherFocusReason);
    nameEdit_->selectAll();
}

void TFormSetup::OnNameEdited()
{
    if (!nameEdit_)
        return;
    // Typing into the focused name field while a macro is selected starts a rename on the spot.
    if (nameEdit_->hasFocus() && !renaming_ && session_->Selected() >= 0)
        StartRename(false, session_->Selected());
    QPalette palette = nameEdit_->palette();
    palette.setColor(QPalette::Text, NameBelongsToAnother(nameEdit_->text()) ? kNameInUse : nameColour_);
    nameEdit_->setPalette(palette);
}

bool TFormSetup::NameBelongsToAnother(const QString& name) const
{
    // An empty name belongs to nobody, and the selected macro's own name does not count as taken.
    const int owner = name.isEmpty() ? -1 : host_.Macros().FindMacroByName(name);
    return owner >= 0 && owner != session_->Selected();
}

void TFormSetup::FinishRename(bool accept)
{
    if (!renaming_)
        return;
    // renaming_ is cleared first, so calls that reach FinishRename again during the steps below
    // return at once.
    renaming_ = false;
    SetEscapeTaken(!accept);
    const int selected = session_->Selected();
    const QString typed = nameEdit_->text();
    // The field is moved back from the list to the window and returned to its skin place when the
    // skin has one.
    if (renameInPlace_) {
        nameEdit_->hide();
        nameEdit_->setParent(this);
        if (nameInSkin_)
            PlaceControl(skin_.get(), QStringLiteral("Edit_Macro_Name"), nameEdit_);
    }
    if (selected < 0 && typed.isEmpty())
        return;
    if (!accept) {
        // On cancel, a macro left unnamed is deleted and the earlier row reselected. The row is
        // clamped to the new last index: with a previous row of 5 and 5 macros left, row 4 is
        // selected.
        DeleteIfUnnamed(selected);
        session_->SelectMacro(std::min(selectedBeforeRename_, host_.Macros().Count() - 1));
        return;
    }
    if (typed.isEmpty()) {
        // An empty accepted name lets the session name unnamed macros. The menu is rebuilt only
        // when that changed something.
        if (session_->NameUnnamedMacros(false))
            RebuildMacroMenu();
        ShowName(session_->WorkingRecord().Name());
    } else if (NameBelongsToAnother(typed)) {
        const int other = host_.Macros().FindMacroByName(typed);
        const bool removeSelected = host_.Macros().MacroName(selected).isEmpty();
        // If the name is taken and the selected macro is still unnamed, the selected macro is
        // removed and the owner selected. The owner's index shifts down when it lay after it:
        // selected 2 and owner 6 give 5.
        if (removeSelected)
            session_->DeleteMacro(selected);
        RebuildMacroMenu();
        session_->SelectMacro(removeSelected && other > selected ? other - 1 : other);
    } else if (selected >= 0) {
        session_->SetNameAndStore(selected, typed);
        RebuildMacroMenu();
        ShowName(session_->WorkingRecord().Name());
    }
    UpdateCommands();
}

// A click elsewhere ends a rename (left as Enter, right as Escape), and one
// outside the delay editor ends the delay edit.
bool TFormSetup::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse presses are handled, and only while this window is active.
    if (event->type() == QEvent::MouseButtonPress && isActiveWindow()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            OnRenameClick(watched, mouse->button());
        // A click on any non-window widget outside the delay editor and its children ends the
        // delay edit. A left click accepts it and any other button discards it.
        if (editedDelayRow_ >= 0 && watched != delayEdit_ && widget && widget->isWindow() == false
            && !delayEdit_->isAncestorOf(widget))
            FinishDelayEdit(mouse->button() == Qt::LeftButton);
    }
    return QDialog::eventFilter(watched, event);
}

void TFormSetup::OnRenameClick(QObject* target, Qt::MouseButton button)
{
    // Clicks on the name field itself, and any click during a recording, leave the rename running.
    if (!renaming_ || recording_ || target == nameEdit_)
        return;
    auto* widget = qobject_cast<QWidget*>(target);
    const bool onList = widget
        && (macroList_->isAncestorOf(widget) || eventList_->isAncestorOf(widget) || widget == macroList_
            || widget == eventList_);
    // With a skin name field, clicks on either list are left to the row handling, which accepts
    // the rename on a change of row.
    if (nameInSkin_ && !renameInPlace_ && onList)
        return;
    if (button == Qt::RightButton) {
        FinishRename(false);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    // Clicks on the skin image are hit-tested in image coordinates. "BUTTON_New" leaves the rename
    // running, and "Macro_Select" cancels it.
    if (widget == image1_ && skin_) {
        const QPoint at = image1_->mapFromGlobal(QCursor::pos());
        const auto hit = [&](const char* name) {
            const TSkinButton* control = skin_->FindButton(QLatin1String(name));
            return control && control->main.rect.Contains(at.x(), at.y());
        };
        if (hit("BUTTON_New"))
            return;
        if (hit("Macro_Select")) {
            FinishRename(false);
            return;
        }
    }
    // Any other left click accepts the rename.
    FinishRename(true);
}

// --- import and export

void TFormSetup::ImportMacro()
{
    // Uses the same room rule as the enabling of New and Import.
    if (host_.Macros().IsFull() && host_.Macros().FindMacroByName(QString()) < 0)
        return;
    FileDialogRequest request;
    request.filter = MacroFileFilter();
    request.defaultExtension = QLatin1String(kMacroFileExtension);
    const QString path = host_.ChooseFile(request);
    if (path.isEmpty())
        return;
    const std::optional<AssignmentRecord> record = ReadMacroFile(path);
    if (!record) {
        host_.ShowMessageBox(
            QStringLiteral("skin_message_hint.ini"),
            tr("\"%1\" is not a macro file: it is damaged or of another kind. Nothing was imported.").arg(path));
        return;
    }
    // A failed import leaves the menu as it was.
    if (session_->ImportMacroRecord(*record) < 0)
        return;
    RebuildMacroMenu();
}

void TFormSetup::ExportMacro()
{
    // The session decides from the number of event rows whether the working record can be
    // exported.
    if (!session_->CanExportWorkingRecord(eventList_->count()))
        return;
    FileDialogRequest request;
    request.save = true;
    request.filter = MacroFileFilter();
    request.defaultExtension = QLatin1String(kMacroFileExtension);
    // The dialog suggests the macro's name as the file name.
    request.fileName = session_->WorkingRecord().Name();
    const QString path = host_.ChooseFile(request);
    if (path.isEmpty())
        return;
    if (!WriteMacroFile(path, session_->WorkingRecord()))
        host_.ShowMessageBox(QStringLiteral("skin_message_hint.ini"),
                             tr("The macro could not be written to \"%1\".").arg(path));
}

// --- drawing the macro list

void TFormSetup::PaintNameRow(QPainter& painter, const QSize& size, const QListWidgetItem& item) const
{
    // The name is indented by 4 pixels and cut short with an ellipsis on the right to fit the
    // remaining width.
    const QRect text(kNameIndent, 0, size.width() - kNameIndent, size.height());
    const QString shown = painter.fontMetrics().elidedText(item.text(), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace j460
