#pragma once

#include "macro/MacroEditSession.h"

#include <QString>

#include <memory>

class QLineEdit;
class QMenu;
class QWidget;

namespace j460 {

class AssignmentWindow;
class MacroEditorHost;
class MacroEventList;
class NumberField;
class SkinnedListBox;
class TSkin;

// What differs between the two macro modes in showing the selected macro.
class MacroPageMode
{
public:
    // The working record's repeat and delay options are to be shown.
    virtual void ShowOptions() = 0;
    // The working record was shown afresh, after its events, name and repeat count.
    virtual void RecordShown() = 0;
    virtual void NameShown(const QString& name) = 0;
    // The store changed underneath: ends what depends on its old content.
    virtual void Refreshing() = 0;

protected:
    ~MacroPageMode() = default;
};

// What the macro manager and the macro chooser share: the session on the
// macro store, the list and menu of the stored macros, and the selected
// macro's name, events and repeat count as the window shows them; it builds
// the working record's block back from the event list. Kept for the
// window's life, it is the session's view; a macro mode attaches itself
// while it is open.
class MacroPage final : private MacroEditorView
{
public:
    MacroPage(MacroEditorHost& host, AssignmentWindow& window, QWidget& widget, SkinnedListBox* macroList,
              QLineEdit* nameEdit, NumberField& repeat, MacroEventList& events);
    ~MacroPage() override;

    MacroEditSession& Session() { return *session_; }
    const MacroEditSession& Session() const { return *session_; }
    AssignmentRecord& WorkingRecord() { return session_->WorkingRecord(); }
    QMenu* MacroMenu() const { return macroMenu_.get(); }

    // Opens the page for the mode (nullptr closes it): the store read, the menu built.
    void Open(MacroPageMode* mode);
    bool StoreIsEmpty() const;
    // The stored macro of the working record's name, -1 for none.
    int StoredIndexOfWorkingRecord() const;
    void SelectStoredMacro(int index) { session_->SelectMacro(index); }

    void ShowRecord();
    void ShowName(const QString& name);
    // The event list and repeat count into the selected macro; false (and
    // nothing stored) without a selected macro or with too many rows.
    bool BuildBlock();
    // Choice 0 repeats the given times, 1 until the key is pressed again, 2 until it is released.
    void SetRepeatMode(int choice);
    int RepeatChoice() const;

    void RebuildMacroMenu();
    // Drops the macro menu at the control; the macro chosen is selected.
    void ChooseFromMacroMenu(TSkin& skin, const QString& control);

private:
    // MacroEditorView
    void ListReset(const QStringList& names) override;
    void ListEntryAdded(const QString& name) override;
    void ListEntryChanged(int index, const QString& name) override;
    void ListEntryRemoved(int index) override;
    void SelectionChanged(int index) override;
    void WorkingNameShown(const QString& name) override { ShowName(name); }
    bool IsOpenInMacroMode() const override { return mode_ != nullptr; }
    bool IsShown() const override;
    void Refresh() override;

    MacroEditorHost& host_;
    AssignmentWindow& window_;
    QWidget& widget_;
    SkinnedListBox* macroList_;
    QLineEdit* nameEdit_;
    NumberField& repeat_;
    MacroEventList& events_;
    std::unique_ptr<MacroEditSession> session_;
    std::unique_ptr<QMenu> macroMenu_;
    MacroPageMode* mode_ = nullptr;
};

} // namespace j460
