#pragma once

#include "editors/LightSyncEditor.h"
#include "editors/ProfileEditor.h"
#include "model/ProfileTable.h"
#include "skin/Skin.h"
#include "skin/SkinnedDialog.h"
#include "support/TextEntryEditor.h"

#include <memory>

class QLineEdit;

namespace j460 {

class FormEditHost;
class LightSyncControls;
class LightSyncEditorHost;
class TSkinImage;
struct FileDialogRequest;

// The window of the profile manager, the one-line entry dialog, the colour
// chooser and the light-sync editor: made once at start-up, shown modally
// when asked, with the skin of the use it is shown for. Its two fields edit
// a stored entry: Enter stores a field there, Escape brings the stored text
// back; while the window is in front, a left click outside a field acts as
// Enter for it and a right click as Escape.
class TFormEdit final : public SkinnedDialog, public TextEntryEditor, public ProfileEditor, public LightSyncEditor
{
public:
    static constexpr int kMaxNameLength = 20;
    using TextEntryEditor::kResultCancel;
    using TextEntryEditor::kResultOk;

    TFormEdit(FormEditHost& host, LightSyncEditorHost& lightSyncHost, QWidget* parent = nullptr);
    ~TFormEdit() override;

    // TextEntryEditor
    int EditText(const QString& skinFile, const QString& name, const QString& text, const QString& title,
                 const QString& hint, const QString& hint1) override;
    QString EnteredText() const override;

    // LightSyncEditor
    int EditLightSync(const QString& skinFile, LightSyncRecord& record) override;
    void RefreshLightSyncDevices(std::uint32_t groupsPresent, bool preview) override;

    // ProfileEditor
    int EditProfiles(const QString& skinFile, ProfileTable& table, const QRect& placement) override;

    // What tests look at.
    TSkin* Skin() const { return skin_.get(); }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QLineEdit* PathEdit() const { return pathEdit_; }
    LightSyncControls& LightSync() const { return *lightSync_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateFields();
    void HideFields();
    bool LoadWindowSkin(const QString& skinFile);
    void PlaceWindow(const QRect& placement);
    void PlaceFields();
    void PlaceField(const QString& control, QLineEdit* field, const QString& text);
    void SetEntryTexts(const QString& title, const QString& hint, const QString& hint1);
    int RunModal();
    void CloseWindow();
    void OnClick(const TSkinButton* control);
    void ChooseProgram();
    FileDialogRequest ProgramDialogRequest() const;

    // The profile manager: the working copy of the caller's table and its current profile.
    void SetProfileTexts();
    void GroupProfileButtons();
    void ShowProfile(int profile);
    void ShowProfileName(int profile, const QString& name); // on its button
    void StoreProfileEntry();
    bool OnProfileClick(const QString& control);
    void ApplyProfiles();
    void ImportIntoCurrentProfile();

    // The stored entry behind each field.
    QString& StoredText(const QLineEdit* field);
    void StoreField(QLineEdit* field);
    void ShowStored(QLineEdit* field);
    void OnFieldKey(QLineEdit* field, int key);
    void OnClickOutsideFields(const QPoint& globalPos, Qt::MouseButton button);

    FormEditHost& host_;
    TSkinImage* image1_;
    std::unique_ptr<TSkin> skin_;
    QLineEdit* nameEdit_ = nullptr; // the profile name
    QLineEdit* pathEdit_ = nullptr; // the program path, or the entry dialog's text
    QString storedName_;
    QString storedPath_;
    ProfileTable* callerTable_ = nullptr; // while the profile manager is open
    ProfileTable working_;
    LightSyncEditorHost& lightSyncHost_;
    std::unique_ptr<LightSyncControls> lightSync_;
};

} // namespace j460
