/*
 * Works on a MacroStore for the editor, keeping a working record and the selected index. Each
 * change to the store is mirrored onto the view's list, and every view call is skipped when there
 * is no view. The session is the store's listener from its constructor to its destructor. Change
 * notices reach MacroStoreChanged, which calls RefreshMacroEditor(false), so a refresh waits while
 * the editor is hidden. Adding and importing end in StoreWorkingRecord, while deleting and
 * importing end in SelectMacro, so the working record follows the stored macro.
 */
#include "macro/MacroEditSession.h"

#include <algorithm>

namespace j460 {

MacroEditSession::MacroEditSession(MacroStore& library) : MacroEditSession(library, nullptr) {}

MacroEditSession::MacroEditSession(MacroStore& library, MacroEditorView& view) : MacroEditSession(library, &view) {}

// Both public constructors delegate here, with a null view meaning no editor window.
MacroEditSession::MacroEditSession(MacroStore& library, MacroEditorView* view) : library_(library), view_(view)
{
    library_.SetListener(this);
}

MacroEditSession::~MacroEditSession()
{
    library_.RemoveListener(this);
}

void MacroEditSession::LoadMacroStore(bool showInList)
{
    library_.LoadMacroStore();
    if (!showInList)
        return;
    // Only a load for the list cuts the names and tells the view; otherwise the names stay as
    // read.
    library_.TerminateStoredNames();
    if (view_)
        view_->ListReset(library_.MacroNames());
}

void MacroEditSession::SelectMacro(int index)
{
    // An index the store does not hold, whether negative or past the end, gives -1 and a reset
    // working record.
    selected_ = library_.HasMacro(index) ? index : -1;
    if (selected_ < 0) {
        ResetWorkingRecord();
    } else {
        const AssignmentRecord stored = library_.Macro(selected_);
        working_.SetName(stored.Name());
        working_.SetBlock(stored.Block());
    }
    if (view_)
        view_->SelectionChanged(selected_);
}

bool MacroEditSession::StoreWorkingRecord(int index)
{
    if (!library_.HasMacro(index))
        return false;
    // The view gets the working record's name before the store writes the record.
    if (view_)
        view_->ListEntryChanged(index, working_.Name());
    library_.StoreMacro(index, working_);
    return true;
}

bool MacroEditSession::SetNameAndStore(int index, const QString& name)
{
    // An empty name is refused, so this never clears a name; AddMacro stores an unnamed record
    // through StoreWorkingRecord instead.
    if (!library_.HasMacro(index) || name.isEmpty())
        return false;
    working_.SetName(name);
    return StoreWorkingRecord(index);
}

bool MacroEditSession::RenameMacro(int index, const QString& name, bool alsoWorking)
{
    if (!library_.HasMacro(index) || name.isEmpty())
        return false;
    library_.SetMacroName(index, name);
    // The list shows the name as read back from the store, not the argument.
    if (view_)
        view_->ListEntryChanged(index, library_.MacroName(index));
    if (alsoWorking)
        working_.SetName(name);
    return true;
}

int MacroEditSession::AddMacro(const QString& name)
{
    if (library_.IsFull())
        return -1;
    // The view gets an empty entry first; the store call below sets its text through
    // ListEntryChanged.
    if (view_)
        view_->ListEntryAdded(QString());
    // The new macro starts from the default record, and any unsaved edit is dropped.
    ResetWorkingRecord();
    const int index = library_.AppendMacro(working_);
    if (name.isEmpty())
        StoreWorkingRecord(index);
    else
        SetNameAndStore(index, name);
    if (view_)
        view_->WorkingNameShown(working_.Name());
    return index;
}

void MacroEditSession::DeleteMacro(int index)
{
    if (!library_.HasMacro(index))
        return;
    if (view_)
        view_->ListEntryRemoved(index);
    library_.RemoveMacro(index);
    // For example, with three macros and selection 2, deleting any one leaves Count() 2 and
    // selects 1. A selection of -1 stays -1, and an emptied store gives -1.
    SelectMacro(std::min(selected_, library_.Count() - 1));
}

bool MacroEditSession::NameUnnamedMacros(bool all)
{
    bool named = false;
    for (int i = 0; i < library_.Count(); ++i) {
        // With all false, only the selected macro is considered; named macros are always skipped.
        if ((!all && i != selected_) || !library_.MacroName(i).isEmpty())
            continue;
        const QString name = library_.FirstFreeName("New-%05d", 1, MacroStore::kMaxMacros);
        // An empty result means no free name, so the remaining macros stay unnamed.
        if (name.isEmpty())
            break;
        RenameMacro(i, name, i == selected_);
        named = true;
    }
    return named;
}

int MacroEditSession::ImportMacroRecord(const AssignmentRecord& record)
{
    if (library_.IsFull())
        return -1;
    // The session's header is kept, so the import takes the working record's playback settings
    // rather than the file's.
    const AssignmentRecord kept = working_;

    // At most 100 names are in use, so one of the first 101 tried is free.
    QString name = record.Name();
    // Each variant is built from the file's name, not from the last name tried.
    for (int n = 1; library_.FindMacroByName(name) >= 0 && n <= MacroStore::kMaxMacros; ++n)
        name = MacroStore::NumberedVariant(record.Name(), n);

    // An existing unnamed macro is reused before a new one is added.
    int slot = library_.FindMacroByName(QString());
    if (slot < 0)
        slot = AddMacro(name);
    if (slot < 0)
        return -1;
    working_ = record;
    working_.CopyHeaderFrom(kept);
    // Stored even without a name (a file may carry none); it is named below.
    working_.SetName(name);
    StoreWorkingRecord(slot);
    // Every unnamed macro is named here, not only the imported one.
    NameUnnamedMacros(true);
    // Reloads name and block from the store into the working record and the view.
    SelectMacro(slot);
    return slot;
}

bool MacroEditSession::CanExportWorkingRecord(int editorEventCount) const
{
    // The event count comes from the editor's list, not from the working record's block.
    return library_.Count() >= 1 && selected_ >= 0 && editorEventCount >= 1 && !working_.Name().isEmpty();
}

void MacroEditSession::RefreshMacroEditor(bool now)
{
    if (!view_ || !view_->IsOpenInMacroMode())
        return;
    // Hidden without now, the refresh is counted; hidden with now, it runs only if one is pending;
    // a shown editor always refreshes and clears the count.
    if (!view_->IsShown() && !now) {
        ++pendingRefreshes_;
        return;
    }
    if (view_->IsShown() || pendingRefreshes_ > 0) {
        pendingRefreshes_ = 0;
        view_->Refresh();
    }
}

} // namespace j460
