#pragma once

#include "macro/MacroStore.h"

#include <QString>
#include <QStringList>

namespace j460 {

// The macro editor as its session sees it: a list that mirrors the stored
// names, a name field, and a refresh when the store changed underneath.
class MacroEditorView
{
public:
    virtual ~MacroEditorView() = default;
    virtual void ListReset(const QStringList& names) = 0;
    virtual void ListEntryAdded(const QString& name) = 0;
    virtual void ListEntryChanged(int index, const QString& name) = 0;
    virtual void ListEntryRemoved(int index) = 0;
    virtual void SelectionChanged(int index) = 0;
    virtual void WorkingNameShown(const QString& name) = 0;
    virtual bool IsOpenInMacroMode() const = 0;
    virtual bool IsShown() const = 0;
    // Ends insert mode and recording, reloads the list, finds the working
    // record's macro again and shows it.
    virtual void Refresh() = 0;
};

// The macro editor's work on the library: the record being edited, the
// selected macro, and the editor's list kept in step with the stored names.
// The editor window keeps one for its whole life, so that the working record
// and the refreshes waiting while the window is hidden outlive a switch of
// its mode. Without a view it edits the library alone (the command-line
// import). While it lives it is the library's listener.
class MacroEditSession : private MacroStoreListener
{
public:
    explicit MacroEditSession(MacroStore& library);
    MacroEditSession(MacroStore& library, MacroEditorView& view);
    ~MacroEditSession();
    MacroEditSession(const MacroEditSession&) = delete;
    MacroEditSession& operator=(const MacroEditSession&) = delete;

    // Reads the library's file; shown in the list, the names are cut to 15 units first.
    void LoadMacroStore(bool showInList);

    AssignmentRecord& WorkingRecord() { return working_; }
    const AssignmentRecord& WorkingRecord() const { return working_; }
    static void ResetRecord(AssignmentRecord& record) { record = AssignmentRecord::Default(); }
    void ResetWorkingRecord() { ResetRecord(working_); }

    int Selected() const { return selected_; }
    // Selecting a macro loads its name and block into the working record and
    // keeps the record's playback settings; selecting none resets it.
    void SelectMacro(int index);
    // No macro selected, the working record left as it is (a new showing).
    void ForgetSelection() { selected_ = -1; }

    bool StoreWorkingRecord(int index);
    bool SetNameAndStore(int index, const QString& name);
    bool RenameMacro(int index, const QString& name, bool alsoWorking);
    // A new macro holding the reset working record; -1 when the store is full.
    int AddMacro(const QString& name);
    // The selection keeps its index, or takes the new last one when that is
    // past the end; the working record follows it.
    void DeleteMacro(int index);
    // True when at least one macro got a name.
    bool NameUnnamedMacros(bool all);

    // Adds the content of a ".macro" file as a new macro under a free variant
    // of its name and selects it; -1 when there is no room.
    int ImportMacroRecord(const AssignmentRecord& record);
    // Whether the working record can be exported: a macro selected, events, a name.
    bool CanExportWorkingRecord(int editorEventCount) const;

    // A hidden editor is refreshed later, when asked with now set.
    void RefreshMacroEditor(bool now);
    int PendingRefreshes() const { return pendingRefreshes_; }

private:
    MacroEditSession(MacroStore& library, MacroEditorView* view);
    void MacroStoreChanged() override { RefreshMacroEditor(false); }

    MacroStore& library_;
    MacroEditorView* view_;
    AssignmentRecord working_ = AssignmentRecord::Default();
    int selected_ = -1;
    int pendingRefreshes_ = 0;
};

} // namespace j460
