#pragma once

#include "editors/AssignmentMode.h"
#include "editors/InsertPages.h"
#include "editors/MacroPage.h"
#include "editors/MacroRecording.h"

#include <QColor>
#include <QObject>

#include <memory>

class QAction;
class QLineEdit;
class QListWidgetItem;
class QMenu;
class QPainter;

namespace j460 {

class MacroEditorHost;
class MacroEventList;
class NumberField;
class SkinnedListBox;

namespace platform {
class KeyCapture;
}

// The macro manager: the macro library (new, copy, delete, rename, import,
// export), the selected macro's events recorded and edited in the event
// list, with the insert pages, and how the macro plays on the key. "Ok"
// (shown "SAVE") puts the selected macro on the key and saves the library.
class MacroManagerMode final : public AssignmentMode, private MacroPageMode
{
public:
    // The window's fields and pictures the manager shows.
    struct Fields
    {
        SkinnedListBox* macroList;
        QLineEdit* nameEdit;
        NumberField& repeat;
        NumberField& fixedDelay;
        NumberField& recordPageDelay;
        NumberField& insertDelay;
        QWidget* mainImage;
        TSkinImage* recordPageImage;
        TSkinImage* delayPageImage;
    };

    MacroManagerMode(MacroEditorHost& host, AssignmentWindow& window, QWidget& widget, MacroPage& page,
                     MacroEventList& events, MacroRecorder& recorder, const platform::KeyCapture& capture,
                     const Fields& fields);
    ~MacroManagerMode() override;

    bool SavesOnOk() const override { return true; }
    bool Open() override;
    void Click(const QString& control) override;
    // While a name is typed, a click elsewhere in the window acts as Enter
    // (left) or Escape (right); one outside the delay editor ends its edit.
    void MousePressed(QWidget* target, Qt::MouseButton button) override;
    void Close() override;

    // The name field's Enter or Escape, and its typing.
    void FinishRename(bool accept);
    void OnNameEdited();

    MacroRecording& Recording() { return recording_; }
    const MacroRecording& Recording() const { return recording_; }
    const InsertPages& Pages() const { return pages_; }
    QMenu* EventMenu() const { return eventMenu_.get(); }

private:
    // MacroPageMode
    void ShowOptions() override;
    void RecordShown() override;
    void NameShown(const QString&) override { OnNameEdited(); }
    void Refreshing() override;

    void CaptionMenus();
    void SetTexts();
    void PlaceLists();
    void MakeOptionGroups();
    void UpdateCommands();
    void ShowRecordingButtons();
    void RecordingChanged();

    // clicks
    void OkClicked(int);
    void CancelClicked(int);
    void NewClicked(int);
    void DeleteClicked(int);
    void CopyClicked(int);
    void ExportClicked(int);
    void ImportClicked(int);
    void RecordClicked(int);
    void KeepDelaysClicked(int);
    void DelayChoiceClicked(int button);
    void RecordModeClicked(int after);
    void RepeatModeClicked(int choice);
    void MacroSelectClicked(int);
    void InsertDelayClicked(int);
    void DeleteRowsClicked(int);
    void DeleteAllClicked(int);
    void InsertClicked(int);
    void InsertModeClicked(int);
    void MoveClicked(int step);

    // the macro library
    void SelectMacroRow(int index);
    void PaintNameRow(QPainter& painter, const QSize& size, const QListWidgetItem& item) const;
    void DeleteIfUnnamed(int index);
    void StartRename(bool inPlace, int selectedBefore);
    bool NameBelongsToAnother(const QString& name) const;
    bool ClickOnControl(QWidget* target, const char* control) const;

    // the event list's commands
    bool EventCommandsAllowed() const;
    void UpdateEventCommands();
    void OnEventRightClick(QPoint globalPos);
    void OnEventMenuChoice(const QAction& action);
    void InsertDelayRow(int at, int milliseconds, bool edit);
    void AfterEventCommand();
    void OpenDelayEditor(int row);
    void StartRecordingAt(int position);

    MacroEditorHost& host_;
    AssignmentWindow& window_;
    QWidget& widget_;
    MacroPage& page_;
    MacroEventList& events_;
    Fields fields_;
    MacroRecording recording_;
    InsertPages pages_;
    std::unique_ptr<QMenu> eventMenu_;
    QObject connections_; // the lists' signals reach the manager only while it lives
    bool open_ = false;
    bool nameInSkin_ = false;
    QColor nameColour_;
    bool renaming_ = false;
    bool renameInPlace_ = false;
    int selectedBeforeRename_ = -1;
};

} // namespace j460
