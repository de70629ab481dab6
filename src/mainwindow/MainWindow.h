#pragma once

#include "app/ProgramShell.h"
#include "device/DeviceViews.h"
#include "editors/FormEditHost.h"
#include "editors/LightSyncEditorHost.h"
#include "editors/MacroEditorHost.h"
#include "i18n/DesktopTexts.h"
#include "model/ProfileTable.h"
#include "mainwindow/FileChooser.h"
#include "mainwindow/KeyboardPagesHost.h"
#include "platform/DesktopNotifier.h"
#include "platform/ProgramLauncher.h"
#include "platform/TextTyper.h"
#include "support/Messages.h"
#include "update/UpdateWindowHost.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <QWidget>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QMenu;

namespace j460 {

class AssignmentEditor;
class AutostartItem;
class BalloonHint;
class ControlFactory;
class InstanceChannel;
class KeyActions;
class KeyboardPages;
class LightSyncEditor;
class ProfileEditor;
class TFormHint;
class TFormUpdate;
class TextEntryEditor;
class TrayIcon;
class TSkin;
class TSkinImage;
struct TSkinButton;
class UiLock;

Q_DECLARE_LOGGING_CATEGORY(lcWindow)

// What a start of the program hands its main window besides the shell.
// Everything has the program's own default; tests replace the pieces that
// reach the outside.
struct MainWindowSetup
{
    QStringList arguments;                               // after the program's name
    QString instanceName;                                // the single-instance channel's name
    FileChooser chooseFile;                              // open and save dialogs
    std::function<bool(const QString&)> openAddress;     // "Help" and "Web"; false when nothing opened it
    std::unique_ptr<platform::ProgramLauncher> launcher; // what launch keys start
    std::unique_ptr<platform::TextTyper> typer;          // how text keys type
    std::unique_ptr<platform::DesktopNotifier> notifier; // the tray's messages where there is no tray
    std::function<bool()> trayAvailable;                 // whether the desktop has a tray; none: it has
};

// The defaults of this run: the folders, the HID controller of the
// arguments, the keyboard model and the desktop's messages for the shell;
// the channel and the desktop's dialogs for the window.
ShellSetup DesktopShellSetup(const QStringList& arguments);
MainWindowSetup ProgramSetup(const QStringList& arguments);

// The address "Help" and "Web" open and "Web" shows.
QString WebAddress();

// The main window: a borderless window drawn by "skin_main.ini" that shows the
// program shell's current device, its versions and its pages, carries the
// global commands, and lives in the tray. It is the shell's view: it follows
// the device table and shows what the models change.
class TForm1 final : public QWidget,
                     public DeviceTableView,
                     public DeviceModelView,
                     public KeyboardPagesHost,
                     public MacroEditorHost,
                     public FormEditHost,
                     public LightSyncEditorHost,
                     public UpdateWindowHost
{
public:
    // Runs the whole first start-up; Terminating() tells whether it failed or
    // this start handed over to a running instance.
    TForm1(ProgramShell& shell, MainWindowSetup setup);
    ~TForm1() override;

    // The pictures the constructor reads for the window and its pages, in its order.
    static QStringList PicturePaths(const QString& skinFolder);

    // The other windows, closed with the main window.
    void SetOtherWindows(std::vector<QWidget*> windows, TFormHint* messageBox);
    // Texts, tray menu, devices ready, first device search, tick timer.
    void MainInitialisation();
    // The window the key-assignment menu opens for macros, combinations and fire actions.
    void SetAssignmentEditor(AssignmentEditor* editor) { editor_ = editor; }
    AssignmentEditor* Editor() const override { return editor_; }
    // The window the key-assignment menu asks for a key's program or text in.
    void SetTextEntryEditor(TextEntryEditor* editor) { textEditor_ = editor; }
    TextEntryEditor* TextEditor() const override { return textEditor_; }
    // The profile manager.
    void SetProfileEditor(ProfileEditor* editor) { profileEditor_ = editor; }
    // The light-sync dialog.
    void SetLightSyncEditor(LightSyncEditor* editor) { lightSyncEditor_ = editor; }
    // The window that counts due updates and runs them.
    void SetUpdateWindow(TFormUpdate* window) { updateWindow_ = window; }

    // --- program state
    bool Terminating() const { return shell_.ProgramEnding(); }
    bool Constructed() const { return constructed_; }
    bool Exiting() const { return exiting_; }
    bool DeleteOnExit() const { return deleteOnExit_; }
    TSkin* MainSkin() const { return skin_.get(); }
    TrayIcon& Tray() const { return *tray_; }
    QMenu* ProfileMenu() const { return profileMenu_.get(); }
    KeyboardPages* ModelPages() const { return keyboardPages_.get(); }
    QString TextById(int n) const override { return shell_.TextById(n); }
    QString DesktopTextOf(DesktopText text) const override { return j460::DesktopTextOf(shell_.Language(), text); }
    QString SkinFolder() const override { return shell_.ProgramFolders().skins; }
    TClassDevice* CurrentDevice() const override { return shell_.CurrentDevice(); }

    // --- main window (skin and pages)
    bool BuildMainWindow();
    void RefreshDeviceCaptions() override;
    void RebuildPageButtons() override;
    // -1: the device's requested page if set, else its shown page.
    void ShowPage(int index);
    void ShowPage() override { ShowPage(-1); }
    // The next (step 1) or previous (-1) page in use, as its page button's click shows it.
    void StepPage(int step);
    void AddPageKeys();
    void RefreshUpdateButton();
    void SetUpdateCount(int count) override;
    void RefreshModeCaption(TClassDevice& device) override;
    void OnMainSkinClick(TSkin& skin, const TSkinButton* control);

    // --- tray and window behaviour
    void SetTrayIcon(bool normal);
    // < 0: automatic (a device available with settings read); 0 false; > 0 true.
    void SetTrayState(int state);
    void SetTrayStateAutomatic() override { SetTrayState(-1); }
    void OpenMainWindow(bool show, bool force) override;
    void LastKeyboardGone() override;
    void EnableUi(bool on) override;
    bool UiEnabled() const override { return uiEnabled_; }
    // "Exit" of the tray menu.
    void ExitProgram();
    bool TrayAvailable() const;

    // --- languages
    void SetLanguage(int id);
    void ApplyLanguage();
    void ApplyFonts();
    void ApplyToolkitTranslation();

    // --- profiles
    void RefreshProfileCaption();
    void RefreshProfileCaptions() override { RefreshProfileCaption(); }
    void SelectProfileOnSlot(int profile, int slot);
    // 0: the profile manager opened at placement; 1: the table applied; -1:
    // the table reloaded from the current device. The table's current
    // profile, or -1 when the profile manager was cancelled.
    int ManageProfiles(int mode, const QRect& placement);
    int ManageProfiles(int mode) override { return ManageProfiles(mode, {}); }
    const ProfileTable& Profiles() const { return profileTable_; }
    void ExportProfile(int profile) override;
    void ImportProfile(int profile) override;
    // MSG_SELECT_PROFILE: a bound program's window appeared.
    void PostSelectProfile(std::uintptr_t wParam) override;
    void OnSelectProfile(const PrivateMessage& message);
    void SwitchToProfile(const PrivateMessage& message);

    // --- what the macro window and the profile and entry window ask of the program
    QWidget* MainWindow() const override { return const_cast<TForm1*>(this); }
    QString MainFontFace() const override;
    ControlFactory& Controls() override { return *controls_; }
    const KeyState& HeldKeys() const override { return shell_.HeldKeys(); }
    MacroStore& Macros() override { return shell_.Macros(); }
    int ShowMessageBox(const QString& skinFile, const QString& message) override;
    QString ChooseFile(const FileDialogRequest& request) override { return setup_.chooseFile(request); }

    // --- light sync: the dialog's previews and the groups it shows
    int SendLightSync(const LightSyncRecord* record, int apply, int save, int group) override
    {
        return shell_.SendLightSync(record, apply, save, group);
    }
    std::uint32_t LightSyncGroupsPresent() const override { return shell_.LightSyncGroupsPresent(); }
    void RefreshLightSyncDevices() override;

    // --- the private messages of the main window
    void OnPrivateMessage(const PrivateMessage& message);

    // --- the update window: what it counts and what it asks of the program
    void CheckForUpdates() override;
    bool ProgramEnding() const override { return shell_.ProgramEnding(); }
    int DeviceCount() const override { return shell_.DeviceCount(); }
    TClassDevice* DeviceAt(int slot) const override { return shell_.DeviceAt(slot); }
    FirmwareUpdateRun& FirmwareUpdate() override { return shell_.FirmwareUpdate(); }
    int ShowMessageBox(const QString& skinFile, const QString& message, const QString& title) override;
    void SuspendProfileSwitching(bool suspend) override { shell_.SetAutoSwitch(!suspend, false); }
    void LockMainWindow(bool lock) override { EnableUi(!lock); }

    // --- the keyboard model's pages and window state
    int BuildModelPages(TClassDevice& device, QPoint origin) override;
    void PrepareModelPage(TClassDevice& device, int index) override;
    bool ShowModelPage(TClassDevice& device, int index) override;
    void ModelPageShown(TClassDevice& device, int index) override;
    void UpdateModelPageTexts(TClassDevice& device) override;
    void SetModelPageFont(TClassDevice& device, const QString& face, Charset charset) override;
    void RefreshDevicePages(TClassDevice& device) override;
    void ClearKeyHighlights() override;
    bool HasKeyboardPicture() const override;
    void ShowKeyColours(std::span<const KeyOverlay> overlays) override;
    void PostKeyAction(std::uintptr_t wParam) override;
    bool MainWindowVisible() const override { return isVisible(); }
    bool MainWindowMinimised() const override { return isMinimized(); }
    bool MainWindowInForeground() const override { return isActiveWindow(); }
    bool PopupMenuOpen() const override { return popupMenuOpen_; }
    bool ClickHandlerRunning() const override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // start-up and shutdown
    void PrepareMenus();
    platform::PortalTokenStore PortalTokens() const;
    bool StartInstance();
    bool HandOverOrClaim();
    void FinishConstruction();
    void Shutdown();

    // the main skin
    void DestroySkins();
    bool BuildDevicePages();
    void FillProfileMenu();
    void SetPageButtonCaptions();
    QString FirmwareText(const TClassDevice* device) const;
    QString StatusLine(const TClassDevice* device) const;
    void SetMainCaptions();
    void MouseLeaveAll();
    void HidePlacedControls();
    KeyboardPages* PagesOf(const TClassDevice& device) const;
    DeviceTable& Devices() const { return shell_.Devices(); }
    const Folders& ProgramFolders() const { return shell_.ProgramFolders(); }

    // clicks of the main skin; the profile manager and the light-sync dialog
    // have no action yet
    void MinimiseClicked();
    void CloseClicked();
    void OkClicked();
    void ApplyClicked();
    void HelpClicked();
    void LanguageClicked();
    void PreviousDeviceClicked();
    void NextDeviceClicked();
    void ProfileSelectClicked();
    void ProfileManagementClicked();
    void DeviceSelectClicked();
    void ResetDefaultClicked();
    void ResetClicked();
    void ImportClicked();
    void ExportClicked();
    void ModeSelectClicked();
    void UpdateToolClicked();
    void UpdateButtonClicked();
    void LightSyncClicked();
    void OpenUpdateWindow(bool builtin);
    void CommitAll();
    using ClickAction = void (TForm1::*)();
    static const std::array<ClickAction, 22> kClickActions;

    bool ResumeDevices(bool show, bool force);
    bool ShowInFront(bool refreshedWhileVisible);
    bool WaitForForeground();
    void ShowUnplugged();
    bool AllDevicesAccept(const QString& path) const;
    FileDialogRequest ProfileDialogRequest(const TClassDevice& device, bool save) const;

    ProgramShell& shell_;
    MainWindowSetup setup_;

    // start-up flags
    bool deleteOnExit_ = false;
    bool constructed_ = false;
    bool exiting_ = false;
    bool shutDown_ = false;

    std::unique_ptr<InstanceChannel> instance_;
    // The keyboard's pages own their skins.
    std::unique_ptr<KeyboardPages> keyboardPages_;
    std::unique_ptr<ControlFactory> controls_;
    std::unique_ptr<BalloonHint> balloonHint_;

    TSkinImage* image1_;
    std::unique_ptr<TSkin> skin_;
    QPoint pageOrigin_;
    std::array<bool, 4> pageButtonInUse_{};

    std::unique_ptr<QMenu> languageMenu_;
    std::unique_ptr<QMenu> profileMenu_;
    QMenu* deviceSelectMenu_ = nullptr;
    std::unique_ptr<TrayIcon> tray_;
    AutostartItem* autostart_ = nullptr; // in the tray's menu, owned by the tray
    std::unique_ptr<UiLock> uiLock_;
    bool uiEnabled_ = true;
    bool opening_ = false;
    bool popupMenuOpen_ = false;
    int updateCount_ = 0;
    int installedFontId_ = -1;
    QTranslator toolkitTranslator_;
    // Private messages without a handler, each logged the first time it comes.
    std::set<unsigned> unhandledMessages_;
    // MSG_SELECT_PROFILE messages that came while a switch was being written, in order.
    std::deque<PrivateMessage> queuedSwitches_;
    bool switching_ = false;

    std::vector<QPointer<QWidget>> otherWindows_;
    TFormHint* messageBox_ = nullptr;
    AssignmentEditor* editor_ = nullptr;
    TextEntryEditor* textEditor_ = nullptr;
    ProfileEditor* profileEditor_ = nullptr;
    ProfileTable profileTable_; // what the profile manager edits, for the whole run
    TFormUpdate* updateWindow_ = nullptr;
    LightSyncEditor* lightSyncEditor_ = nullptr;
    std::unique_ptr<KeyActions> keyActions_;
};

} // namespace j460
