#pragma once

#include "macro/AssignmentEditor.h"
#include "macro/MacroEditSession.h"
#include "macro/MacroRecorder.h"
#include "skin/Skin.h"
#include "skin/SkinnedDialog.h"

#include <QDialog>
#include <QImage>
#include <QPalette>

#include <array>
#include <memory>
#include <optional>

class QLineEdit;
class QListWidgetItem;
class QMenu;
class QPainter;

namespace j460 {

class MacroEditorHost;
class SkinnedListBox;
class TCenterEdit;
class TSkinImage;
struct EventRow;

// The window of the macro editor and its key-combination and fire dialogs:
// made once at start-up, shown modally when asked. In the macro modes it
// keeps the macro library (new, copy, delete, rename, import, export),
// records and edits the selected macro's events, and chooses how the macro
// plays on the key.
class TFormSetup final : public SkinnedDialog, public AssignmentEditor, private MacroEditorView, private RecordingTarget
{
public:
    // The capture takes the keys a recording records.
    TFormSetup(MacroEditorHost& host, std::unique_ptr<platform::KeyCapture> capture, QWidget* parent = nullptr);
    ~TFormSetup() override;

    // AssignmentEditor
    int EditAssignment(const QString& skinFile, int mode, AssignmentRecord& record) override;

    // What tests and benchmarks look at.
    const MacroEditSession& Session() const { return *session_; }
    TSkin* MainSkin() const { return skin_.get(); }
    TSkin* InsertSkin() const { return insertSkin_.get(); }
    TSkin* DelayInsertSkin() const { return delaySkin_.get(); }
    SkinnedListBox* MacroList() const { return macroList_; }
    SkinnedListBox* EventList() const { return eventList_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QLineEdit* DelayEdit() const { return delayEdit_; }
    QMenu* EventMenu() const { return eventMenu_.get(); }
    QMenu* MacroMenu() const { return macroMenu_.get(); }
    TCenterEdit* KeyField() const { return keyEdit_; }
    TCenterEdit* SpeedField() const { return speedEdit_; }
    TCenterEdit* RepeatField() const { return repeatEdit_; }
    bool IsRecording() const { return recording_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class InsertPage { None, Record, Delay };
    struct Snapshot
    {
        AssignmentRecord record;
        int topRow = 0;
        int currentRow = -1;
        int rowCount = 0;
    };

    // MacroEditorView
    void ListReset(const QStringList& names) override;
    void ListEntryAdded(const QString& name) override;
    void ListEntryChanged(int index, const QString& name) override;
    void ListEntryRemoved(int index) override;
    void SelectionChanged(int index) override;
    void WorkingNameShown(const QString& name) override;
    bool IsOpenInMacroMode() const override;
    bool IsShown() const override { return isVisible(); }
    void Refresh() override;

    // building the window (FormSetup.cpp)
    void CreateControls();
    void CreateMenus();
    void CaptionMenus();
    void LoadIcons();
    bool LoadMainSkin(const QString& skinFile);
    void LoadInsertPages();
    void HidePlacedControls();
    void PlaceControl(TSkin* skin, const QString& name, QWidget* control);
    void PlaceLists();
    void SetOkCancelCaptions();
    void SetMacroManagerTexts();
    void SetSelectMacroTexts();
    void SetInsertPageTexts();
    void SetLabel(TSkin* skin, const QString& name, int text);
    void SetTextCaption(TSkin* skin, const QString& name, const QString& text);
    void MakeOptionGroups();
    QString Text(int n) const;
    int RunModal();
    bool OpenMacroMode();
    void CloseEditor();

    // the key-combination and fire modes (FormSetupKeys.cpp)
    void OpenKeyMode();
    void SetKeyModeTexts();
    void ShowKeyRecord();
    void ShowCombinationToggles();
    void ShowMouseButton();
    void OnKeyModeClick(const TSkinButton* control);
    void ChooseMouseButton();
    bool BuildKeyBlock();
    bool SpeedGiven();
    void MarkSpeedField(bool marked);
    bool BuildCombinationBlock(ActionBlock& block);
    bool BuildFireBlock(ActionBlock& block, std::uint16_t press, std::uint16_t release);
    void StartKeyField();
    void StopKeyField();

    // showing the record (FormSetup.cpp)
    void ShowRecord();
    void ShowOptionButtons();
    void ShowInsertPageOptions();
    void ShowName(const QString& name);
    bool BuildBlock();
    void LoadSelectedMacro();

    // the macro library (FormSetupMacros.cpp)
    void RebuildMacroMenu();
    void ChooseFromMacroMenu(TSkin& skin, const QString& control);
    void SelectMacroRow(int index);
    void UpdateCommands();
    void NewMacro();
    void CopyMacro();
    void DeleteSelectedMacro();
    void ImportMacro();
    void ExportMacro();
    void StartRename(bool inPlace, int selectedBefore);
    void FinishRename(bool accept);
    void OnNameEdited();
    bool NameBelongsToAnother(const QString& name) const;
    void DeleteIfUnnamed(int index);
    void SelectStoredMacro(int index);
    void OnRenameClick(QObject* target, Qt::MouseButton button);

    // clicks (FormSetup.cpp)
    void OnMainClick(const TSkinButton* control);
    void OnSelectMacroClick(const TSkinButton* control);
    void OnInsertPageClick(TSkin& skin, const TSkinButton* control);
    void SetDelayFlags(AssignmentRecord& record, std::uint8_t low);
    void SetRepeatMode(int choice);
    void ShowNumber(QLineEdit* edit, int value);
    void OnNumberField(QLineEdit* edit);

    // the event list (FormSetupEvents.cpp)
    void PaintEventRow(QPainter& painter, const QSize& size, const QListWidgetItem& item) const;
    void PaintNameRow(QPainter& painter, const QSize& size, const QListWidgetItem& item) const;
    void AddRow(const EventRow& row);
    void InsertRow(int at, const EventRow& row);
    EventRow RowAt(int index) const;
    std::vector<int> SelectedRows() const;
    void ReduceSelectionToCurrent();
    bool EventCommandsAllowed() const;
    void UpdateEventCommands();
    void OnEventRightClick(int row, QPoint globalPos);
    void OnEventMenuChoice(QAction* action);
    void InsertDelayRow(int at, int milliseconds, bool edit);
    void DeleteSelectedRows();
    void DeleteAllRows();
    void MoveSelectedRows(int step);
    void AfterEventCommand();
    void OpenDelayEditor(int row);
    void FinishDelayEdit(bool commit);

    // insert pages (FormSetupEvents.cpp)
    void ChooseInsertMode();
    void OpenInsertPage(int mode);
    void CloseInsertPage();
    void InsertPageOk();
    void InsertPageCancel();
    void StartInsertRecording();
    void UpdateInsertPageOk();

    // recording (FormSetupEvents.cpp)
    void RecordButtonClicked();
    void StartRecordingAt(int position);
    void ToggleRecording(bool start, bool commit);
    void StartKeyCapture();
    void StopKeyCapture();
    void ShowRecordingButtons();
    void SayCaptureIsInWindowOnly();

    // RecordingTarget
    bool EditorActive() const override { return isActiveWindow(); }
    bool KeyFieldFocused() const override;
    void KeyFieldTaken(const QString& name, std::uint16_t word) override;
    bool KeyFieldHoldsKey() const override { return keyWord_ != 0; }
    bool Recording() const override { return recording_; }
    std::uint8_t DelayFlags() const override { return session_->WorkingRecord().DelayFlags(); }
    int FixedDelay() const override { return session_->WorkingRecord().FixedDelay(); }
    int RowCount() const override;
    bool InsertRecordedKey(const QString& name, std::uint16_t word) override;
    void InsertRecordedDelay(int milliseconds) override;
    void StopRecording() override { ToggleRecording(false, true); }

    MacroEditorHost& host_;
    std::unique_ptr<MacroEditSession> session_;
    std::unique_ptr<platform::KeyCapture> capture_;
    MacroRecorder recorder_;
    bool toldInWindowOnly_ = false;
    int mode_ = kMacroManager;
    bool open_ = false;
    bool nameInSkin_ = false;

    TSkinImage* image1_;
    TSkinImage* insertImage_;
    TSkinImage* delayImage_;
    std::unique_ptr<TSkin> skin_;
    std::unique_ptr<TSkin> insertSkin_;
    std::unique_ptr<TSkin> delaySkin_;

    SkinnedListBox* macroList_;
    SkinnedListBox* eventList_;
    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* delayEdit_ = nullptr;
    TCenterEdit* repeatEdit_ = nullptr;
    TCenterEdit* fixedDelayEdit_ = nullptr;
    TCenterEdit* fixedDelay1Edit_ = nullptr;
    TCenterEdit* insertDelayEdit_ = nullptr;
    TCenterEdit* speedEdit_ = nullptr;
    TCenterEdit* keyEdit_ = nullptr; // the key field; keyWord_ is the key it holds
    std::uint16_t keyWord_ = 0;
    bool keyFieldCapturing_ = false;
    std::unique_ptr<QMenu> mouseMenu_;
    int mouseChoice_ = 0;
    std::optional<QPalette> unmarkedSpeedPalette_; // while the speed field is marked as refused
    std::unique_ptr<QMenu> macroMenu_;
    std::unique_ptr<QMenu> eventMenu_;
    std::unique_ptr<QMenu> insertMenu_;
    int insertMode_ = 1;

    // device and action column icons, by row kind
    std::array<QImage, 3> deviceIcons_;
    std::array<QImage, 3> actionIcons_;
    std::array<int, 8> columns_{}; // left and right of the number, device, action and key columns

    InsertPage insertPage_ = InsertPage::None;
    AssignmentRecord insertSettings_ = AssignmentRecord::Default();
    std::optional<Snapshot> snapshot_;
    bool recording_ = false;
    int insertPosition_ = -1;
    bool insertPageRecording_ = false;
    int editedDelayRow_ = -1;
    QString editedDelayText_;
    QColor nameColour_;
    bool renaming_ = false;
    bool renameInPlace_ = false;
    int selectedBeforeRename_ = -1;
    bool settingFields_ = false;
};

} // namespace j460
