// What the two macro modes share: the stored macros' list and menu and the
// selected macro as the window shows it.
#include "editors/MacroPage.h"

#include "editors/AssignmentMode.h"
#include "editors/MacroEditorHost.h"
#include "editors/MacroEventList.h"
#include "editors/NumberField.h"
#include "editors/SkinnedListBox.h"
#include "skin/SkinnedPopupMenus.h"
#include "support/KeyNames.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

namespace j460 {

// The session gets this page as its view, so its list, selection and name changes come back
// through ListReset, SelectionChanged and WorkingNameShown. session_ is declared after the
// references it uses, so it is destroyed before them.
MacroPage::MacroPage(MacroEditorHost& host, AssignmentWindow& window, QWidget& widget, SkinnedListBox* macroList,
                     QLineEdit* nameEdit, NumberField& repeat, MacroEventList& events)
    : host_(host), window_(window), widget_(widget), macroList_(macroList), nameEdit_(nameEdit), repeat_(repeat),
      events_(events),
      session_(std::make_unique<MacroEditSession>(host.Macros(), static_cast<MacroEditorView&>(*this))),
      macroMenu_(std::make_unique<QMenu>())
{
}

MacroPage::~MacroPage() = default;

void MacroPage::Open(MacroPageMode* mode)
{
    // mode_ is set before the check, so Open(nullptr) detaches the mode and IsOpenInMacroMode then
    // reports false. Only an attached mode has the store loaded and the menu rebuilt.
    mode_ = mode;
    if (!mode_)
        return;
    session_->LoadMacroStore(false);
    RebuildMacroMenu();
}

bool MacroPage::StoreIsEmpty() const
{
    return host_.Macros().Count() == 0;
}

int MacroPage::StoredIndexOfWorkingRecord() const
{
    const QString name = session_->WorkingRecord().Name();
    // An unnamed working record never matches a stored macro: the lookup is skipped and -1
    // returned.
    return name.isEmpty() ? -1 : host_.Macros().FindMacroByName(name);
}

// A delay among the events turns the record's delays on.
void MacroPage::ShowRecord()
{
    AssignmentRecord& record = session_->WorkingRecord();
    // ShowBlock's true result can only add kKeepDelays, never clear it. The flag is set before
    // RecordShown, so the mode sees it.
    if (events_.ShowBlock(record.Block()))
        record.SetDelayFlags(record.DelayFlags() | AssignmentRecord::kKeepDelays);
    ShowName(record.Name());
    repeat_.Show(record.RepeatCount());
    mode_->RecordShown();
}

void MacroPage::ShowName(const QString& name)
{
    {
        // The blocker keeps setText from firing the edit's change signals. The mode hears of the
        // new name once, through NameShown.
        const QSignalBlocker blocker(nameEdit_);
        nameEdit_->setText(name);
    }
    mode_->NameShown(name);
    window_.Skin().SetCaption(QStringLiteral("Macro_Select"), name);
}

bool MacroPage::BuildBlock()
{
    const int selected = session_->Selected();
    // With more rows than a block holds, or no selected macro, it returns false and nothing is
    // stored.
    if (events_.Count() > ActionBlock::kMaxEvents || selected < 0)
        return false;
    AssignmentRecord& record = session_->WorkingRecord();
    ActionBlock block = record.Block();
    events_.PutEvents(block);
    // The until-pressed bit is cleared first so a record moved off that mode loses it. One branch
    // then sets the repeat byte, or the bit with the repeat byte left as it came, or zeroes the
    // repeat byte (also for until-released).
    block.SetKindByte(block.KindWithoutRepeatFlag());
    const int repeatCount = ClampedFieldValue(repeat_.Text(), 1, 255);
    // The count is kept on the record in every mode, so it returns when the mode is switched back
    // to repeat times.
    record.SetRepeatCount(static_cast<std::uint8_t>(repeatCount));
    if (record.RepeatTimes())
        block.SetRepeatByte(static_cast<std::uint8_t>(repeatCount));
    else if (record.RepeatUntilPress())
        block.SetKindByte(block.KindByte() | ActionBlock::kRepeatUntilPressedBit);
    else
        block.SetRepeatByte(0);
    record.SetBlock(block);
    return session_->StoreWorkingRecord(selected);
}

void MacroPage::SetRepeatMode(int choice)
{
    // Each choice 0 to 2 sets exactly one flag. ShowOptions then redraws the options.
    session_->WorkingRecord().SetRepeatMode(choice == 0, choice == 1, choice == 2);
    mode_->ShowOptions();
}

int MacroPage::RepeatChoice() const
{
    const AssignmentRecord& record = session_->WorkingRecord();
    // Until-pressed is tested first and wins if both flags are set; neither flag means repeat
    // times (0).
    return record.RepeatUntilPress() ? 1 : record.RepeatUntilRelease() ? 2 : 0;
}

// --- the macro menu

void MacroPage::RebuildMacroMenu()
{
    // Each action carries its store index as data, which ChooseFromMacroMenu reads back. So the
    // menu is rebuilt after anything that changes the store's names or order.
    macroMenu_->clear();
    const MacroStore& macros = host_.Macros();
    for (int i = 0; i < macros.Count(); ++i)
        macroMenu_->addAction(EscapeMenuText(macros.MacroName(i)))->setData(i);
}

void MacroPage::ChooseFromMacroMenu(TSkin& skin, const QString& control)
{
    const TSkinButton* anchor = skin.FindButton(control);
    // Without the anchor button, or if the popup is dismissed, nothing changes.
    const QAction* chosen = anchor ? OpenPopupAtControl(macroMenu_.get(), skin, *anchor, false) : nullptr;
    if (!chosen)
        return;
    const int index = chosen->data().toInt();
    ShowName(host_.Macros().MacroName(index));
    SelectStoredMacro(index);
}

// --- the view of the session

void MacroPage::ListReset(const QStringList& names)
{
    // Signals are blocked so the reset sends no selection changes back into the session. Updates
    // are paused so the list redraws once, after all the names.
    const QSignalBlocker blocker(macroList_);
    macroList_->setUpdatesEnabled(false);
    macroList_->clear();
    macroList_->addItems(names);
    macroList_->setUpdatesEnabled(true);
}

void MacroPage::ListEntryAdded(const QString& name)
{
    const QSignalBlocker blocker(macroList_);
    macroList_->addItem(name);
}

void MacroPage::ListEntryChanged(int index, const QString& name)
{
    // An index with no item is ignored.
    if (QListWidgetItem* item = macroList_->item(index))
        item->setText(name);
}

void MacroPage::ListEntryRemoved(int index)
{
    const QSignalBlocker blocker(macroList_);
    // takeItem hands the item over; deleting it frees it.
    delete macroList_->takeItem(index);
}

void MacroPage::SelectionChanged(int index)
{
    {
        const QSignalBlocker blocker(macroList_);
        macroList_->setCurrentRow(index);
        // Row -1 leaves no current item; the selection is cleared too, so no row stays
        // highlighted.
        if (index < 0)
            macroList_->clearSelection();
    }
    if (index >= 0)
        macroList_->scrollToItem(macroList_->item(index));
    ShowRecord();
}

bool MacroPage::IsShown() const
{
    return widget_.isVisible();
}

void MacroPage::Refresh()
{
    // The mode ends what hangs on the old content before the store is reloaded. The name is then
    // shown only if a stored macro still has it; otherwise the selection is -1 and the field is
    // emptied.
    mode_->Refreshing();
    session_->LoadMacroStore(true);
    RebuildMacroMenu();
    const int stored = StoredIndexOfWorkingRecord();
    const QString name = session_->WorkingRecord().Name();
    SelectStoredMacro(stored);
    ShowName(stored >= 0 ? name : QString());
}

} // namespace j460
