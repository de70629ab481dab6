#pragma once

#include "editors/AssignmentMode.h"
#include "macro/AssignmentEditor.h"
#include "macro/MacroEditSession.h"
#include "macro/MacroRecorder.h"
#include "skin/Skin.h"
#include "skin/SkinnedDialog.h"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;
class QMenu;

namespace j460 {

class KeyField;
class MacroEditorHost;
class MacroEventList;
class MacroManagerMode;
class MacroPage;
class NumberField;
class SkinnedListBox;
class TCenterEdit;
class TSkinImage;

// The window of the macro editor and its key-combination and fire dialogs:
// made once at start-up, shown modally when asked, in one of its modes
// (AssignmentEditor::Mode), each of which decides what the window shows and
// what its controls do. The window keeps the fields the modes place over
// their skins, the macro session and the key recorder.
class TFormSetup final : public SkinnedDialog,
                         public AssignmentEditor,
                         private AssignmentWindow,
                         private RecordingTarget
{
public:
    // The capture takes the keys a recording records.
    TFormSetup(MacroEditorHost& host, std::unique_ptr<platform::KeyCapture> capture, QWidget* parent = nullptr);
    ~TFormSetup() override;

    // AssignmentEditor
    int EditAssignment(const QString& skinFile, int mode, AssignmentRecord& record) override;

    // What tests and benchmarks look at.
    const MacroEditSession& Session() const;
    TSkin* MainSkin() const { return skin_.get(); }
    TSkin* InsertSkin() const;
    TSkin* DelayInsertSkin() const;
    SkinnedListBox* MacroList() const { return macroList_; }
    SkinnedListBox* EventList() const { return eventList_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QLineEdit* DelayEdit() const { return delayEdit_; }
    QMenu* EventMenu() const;
    QMenu* MacroMenu() const;
    TCenterEdit* KeyField() const;
    TCenterEdit* SpeedField() const;
    TCenterEdit* RepeatField() const;
    bool IsRecording() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // AssignmentWindow
    AssignmentWindow& AsWindow() { return *this; }
    TSkin& Skin() override { return *skin_; }
    QString Text(int n) const override;
    void PlaceControl(TSkin* skin, const QString& control, QWidget* field) override;
    std::unique_ptr<TSkin> LoadPage(const QString& skinFile, TSkinImage* image, QPoint at,
                                    SkinClickHandler onClick) override;
    void TakeEscape(bool taken) override { SetEscapeTaken(taken); }
    void Finish(int result) override { done(result); }

    // RecordingTarget
    bool EditorActive() const override { return isActiveWindow(); }
    bool KeyFieldFocused() const override;
    void KeyFieldTaken(const QString& name, std::uint16_t word) override;
    bool KeyFieldHoldsKey() const override;
    bool Recording() const override { return IsRecording(); }
    std::uint8_t DelayFlags() const override;
    int FixedDelay() const override;
    int RowCount() const override;
    bool InsertRecordedKey(const QString& name, std::uint16_t word) override;
    void InsertRecordedDelay(int milliseconds) override;
    void StopRecording() override;

    void CreateControls();
    void CreateModes();
    void HidePlacedControls();
    bool LoadMainSkin(const QString& skinFile, AssignmentMode& mode);
    void SetOkCancelCaptions(const AssignmentMode& mode, int modeIndex);
    int RunModal();
    void CloseEditor();

    MacroEditorHost& host_;
    std::unique_ptr<platform::KeyCapture> capture_;
    MacroRecorder recorder_;

    TSkinImage* image1_;
    TSkinImage* insertImage_;
    TSkinImage* delayImage_;
    std::unique_ptr<TSkin> skin_;

    SkinnedListBox* macroList_;
    SkinnedListBox* eventList_;
    QLineEdit* nameEdit_ = nullptr;
    QLineEdit* delayEdit_ = nullptr;
    std::unique_ptr<NumberField> repeat_;
    std::unique_ptr<NumberField> fixedDelay_;
    std::unique_ptr<NumberField> recordPageDelay_;
    std::unique_ptr<NumberField> insertDelay_;
    std::unique_ptr<NumberField> speed_;
    std::unique_ptr<j460::KeyField> keyField_;
    std::unique_ptr<MacroEventList> events_;
    std::unique_ptr<MacroPage> page_;

    // By mode number; the manager is also reached for its recording.
    std::array<std::unique_ptr<AssignmentMode>, 5> modes_;
    MacroManagerMode* manager_ = nullptr;
    AssignmentMode* shown_ = nullptr;
};

} // namespace j460
