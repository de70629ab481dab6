#pragma once

#include "firmware/FirmwareUpdateRun.h"
#include "skin/Skin.h"
#include "skin/SkinnedDialog.h"
#include "update/UpdateProgressTarget.h"

#include <QTimer>

#include <array>
#include <memory>

class QLineEdit;

namespace j460 {

class TSkinImage;
class UpdateWindowHost;

// The device's name with its firmware file title and built-in version,
// "J460(J460 F/W file, V: 3.03)": how the update window lists a due device.
QString UpdateCaption(const TClassDevice& device);

// The update window: made once at start-up, shown modally when asked. Its
// list page ("skin_update_hint.ini") shows the keyboards whose firmware is
// due and updates the ticked ones one after another; its progress page
// ("skin_update_exe.ini") shows a download, flashes a HEX file the user
// picks ("Borwse"), or, in built-in mode, updates the current keyboard from
// the built-in image.
class TFormUpdate final : public SkinnedDialog, private UpdateRunWindow
{
public:
    static constexpr int kResultCancel = 2;
    static constexpr int kRowCount = 10;
    static constexpr int kStartDelayMs = 100;

    explicit TFormUpdate(UpdateWindowHost& host, QWidget* parent = nullptr);
    ~TFormUpdate() override;

    // Marks the open devices whose firmware is older than their built-in
    // image, or not supported, as due and hands their number to the main
    // window. False, with nothing changed, while an update run goes on.
    bool CheckForUpdates();
    // A line break and the caption of each due device.
    QString UpdateSummaryText() const;
    // builtin: the current keyboard is updated from the built-in image,
    // started kStartDelayMs after the window shows. Otherwise the list page
    // when an update is due, else the progress page alone. The modal result;
    // 2 when a skin does not load.
    int ShowUpdateWindow(bool builtin);

    // What tests and benchmarks look at.
    TSkin* ListSkin() const { return listSkin_.get(); }
    TSkin* ProgressSkin() const { return progressSkin_.get(); }
    QLineEdit* FileNameField() const { return fileNameField_; }
    bool ProgressPageShown() const { return progressShown_; }
    bool UpdateRunning() const { return updateRunning_; }

    // Closing waits for the end of a run: a half-written keyboard must be finished.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // building the window (FormUpdate.cpp)
    bool LoadSkins();
    std::unique_ptr<TSkin> LoadPage(const char* iniName, TSkinImage* image);
    void SetListPage();
    void FillRows();
    void UpdateCommandButtons();
    void SetProgressPage();
    void PreparePage(TSkin* page);
    void CloseWindow();
    void OnClick(const TSkinButton* control);
    void RowClicked(int row, bool checked);
    QString Text(int n) const;

    // the updates (FormUpdateRun.cpp)
    int DueCount() const;
    bool AnyTickedDue(bool needsBuiltinImageOff) const;
    void RunUpdates();
    void BrowseClicked();
    void StartBuiltinUpdate();
    int RunFirmwareUpdate(TClassDevice* device, bool confirm, bool builtin);
    int RunWithButtonsLocked(TClassDevice* device, bool confirm, bool builtin);
    bool Busy() const { return updateRunning_ || runs_ > 0; }

    // UpdateRunWindow (FormUpdateRun.cpp)
    std::optional<QString> ChooseFirmwareFile(const QString& filter) override;
    bool ConfirmUpdate(const QString& message, const QString& title) override;
    void ShowFileError(const QString& message, const QString& title) override;
    void ShowImageName(const QString& text) override;
    void SetImageNameEnabled(bool on) override;
    void DownloadStarting() override;
    void DownloadFinished() override;
    void SetUpdateProgressRange(int minimum, int maximum, int value) override;
    void SetUpdateProgress(int value) override;
    void CompleteUpdateProgress() override;
    void ShowUpdateState(int textId) override;

    UpdateWindowHost& host_;
    TSkinImage* image1_;
    TSkinImage* image2_;
    std::unique_ptr<TSkin> listSkin_;
    std::unique_ptr<TSkin> progressSkin_;
    QLineEdit* fileNameField_ = nullptr; // EditLocalFirmwareName
    QTimer startTimer_;                  // TimerInternalFwUpdateStart
    UpdateProgressTarget progress_;
    // Device number + 1 of the device each row shows, -1 for an empty row.
    std::array<int, kRowCount> rowMap_{};
    bool progressShown_ = false;
    bool standAlone_ = false;
    bool builtinMode_ = false;
    bool updateRunning_ = false;
    int runs_ = 0; // firmware updates going on
};

} // namespace j460
