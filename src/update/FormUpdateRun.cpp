// The update window's updates: the check for due devices, the run over the
// ticked ones, "Borwse", the built-in start, and what a run shows.
#include "update/FormUpdate.h"

#include "device/ClassDevice.h"
#include "support/FileDialogRequest.h"
#include "support/WindowHelpers.h"
#include "update/UpdateWindowHost.h"

#include <QLineEdit>

namespace j460 {
namespace {

// Names of controls in the progress skin, which SetCaption, SetEnabled and IsEnabled look up.
const QString kClose = QStringLiteral("Close");
const QString kExit = QStringLiteral("Exit");
const QString kBrowse = QStringLiteral("Borwse");
const QString kDownloadFileName = QStringLiteral("Caption Download FileName");

// An image of the device's own is what makes an update due: without one in
// the build there is nothing to offer, whatever the keyboard runs.
bool BecomesDue(const TClassDevice& device)
{
    // FwSupported false makes the device due whatever its version. Otherwise FirmwareVersion 3
    // against BuiltinFirmwareVersion 4 makes it due, while 4 against 4 does not.
    return device.IsOpen() && device.SupportsBuiltinFirmware() && !device.FirmwareFileName().isEmpty()
        && (!device.FwSupported() || device.FirmwareVersion() < device.BuiltinFirmwareVersion());
}

} // namespace

bool TFormUpdate::CheckForUpdates()
{
    // A refusal leaves the due marks and the host's count untouched while RunUpdates loops over
    // them.
    if (updateRunning_)
        return false;
    for (int slot = 0; slot < host_.DeviceCount(); ++slot) {
        TClassDevice* device = host_.DeviceAt(slot);
        // Here a mark is only ever set, never cleared: a device that is already due is passed
        // over.
        if (device && !device->UpdateDue() && BecomesDue(*device))
            device->MarkUpdateDue();
    }
    // The count covers every due device, including those marked before this call.
    host_.SetUpdateCount(DueCount());
    return true;
}

// Counts due marks only; UpdateSkipped plays no part, and empty slots are passed over.
int TFormUpdate::DueCount() const
{
    int due = 0;
    for (int slot = 0; slot < host_.DeviceCount(); ++slot) {
        const TClassDevice* device = host_.DeviceAt(slot);
        due += device && device->UpdateDue() ? 1 : 0;
    }
    return due;
}

// Each due device adds a line that starts with '\n', so two due devices give "\nA\nB", and none
// gives an empty string.
QString TFormUpdate::UpdateSummaryText() const
{
    QString text;
    for (int slot = 0; slot < host_.DeviceCount(); ++slot) {
        const TClassDevice* device = host_.DeviceAt(slot);
        if (device && device->UpdateDue())
            text += u'\n' + UpdateCaption(*device);
    }
    return text;
}

// needsBuiltinImageOff: only devices that take their image from elsewhere count.
bool TFormUpdate::AnyTickedDue(bool needsBuiltinImageOff) const
{
    // A device counts as ticked when UpdateSkipped is false. The loop returns at the first match.
    for (int slot = 0; slot < host_.DeviceCount(); ++slot) {
        const TClassDevice* device = host_.DeviceAt(slot);
        if (device && device->UpdateDue() && !device->UpdateSkipped()
            && (!needsBuiltinImageOff || device->BuiltinImageOff()))
            return true;
    }
    return false;
}

// "Update": the ticked devices one after another from their built-in
// images, without a question; the window stays open on the last state.
void TFormUpdate::RunUpdates()
{
    PreparePage(progressSkin_.get());
    // Called before updateRunning_ is set, because it returns early while that flag is true;
    // devices that became due since the last check join the run.
    CheckForUpdates();
    // Any CheckForUpdates reached during the loop is refused from here on.
    updateRunning_ = true;
    for (int slot = 0; slot < host_.DeviceCount(); ++slot) {
        TClassDevice* device = host_.DeviceAt(slot);
        // Passes over empty slots, devices not due, unticked devices and devices without a
        // firmware file name.
        if (!device || !device->UpdateDue() || device->UpdateSkipped() || device->FirmwareFileName().isEmpty())
            continue;
        progressSkin_->SetCaption(kDownloadFileName, UpdateCaption(*device));
        // The result is ignored, so the loop goes on to the next device whatever this run
        // returned.
        RunFirmwareUpdate(device, false, true);
    }
    updateRunning_ = false;
    // Runs after the flag is cleared, so the host's count is refreshed after the run.
    CheckForUpdates();
    // Only Close and Exit are enabled here; "Borwse" is left as it was.
    progressSkin_->SetEnabled({kClose, kExit}, true);
}

void TFormUpdate::BrowseClicked()
{
    TClassDevice* device = host_.CurrentDevice();
    // Passing false for builtin means this run does not take the image from the build.
    if (standAlone_ && device && device->IsOpen() && device->SupportsBuiltinFirmware())
        RunWithButtonsLocked(device, false, false);
}

// TimerInternalFwUpdateStart: the built-in mode's one update, asked first.
void TFormUpdate::StartBuiltinUpdate()
{
    // Stops the timer first, so the start is not repeated while the question is open.
    startTimer_.stop();
    // Also guards RunWithButtonsLocked, which dereferences progressSkin_ without a check.
    if (host_.ProgramEnding() || !progressSkin_)
        return;
    TClassDevice* device = host_.CurrentDevice();
    // A null device gets an empty caption and is still passed on to the run.
    progressSkin_->SetCaption(kDownloadFileName, device ? BuiltinImageCaption(*device) : QString());
    // Any result other than kDownloaded closes the window, whether the run was declined or failed.
    if (RunWithButtonsLocked(device, true, true) != FirmwareUpdateRun::kDownloaded)
        CloseWindow();
}

int TFormUpdate::RunFirmwareUpdate(TClassDevice* device, bool confirm, bool builtin)
{
    // runs_ counts the runs in progress, nested ones included. The form passes itself as *this, so
    // the run can reach the methods under "what a run shows".
    ++runs_;
    const int result = host_.FirmwareUpdate().RunFirmwareUpdate(device, *this, confirm, builtin);
    --runs_;
    return result;
}

// The window cannot be closed, nor another file chosen, while the run goes on.
int TFormUpdate::RunWithButtonsLocked(TClassDevice* device, bool confirm, bool builtin)
{
    // Remembers "Borwse" so it is restored exactly: if it was disabled before, it stays disabled.
    // Close and Exit are always enabled again.
    const bool browseEnabled = progressSkin_->IsEnabled(kBrowse);
    progressSkin_->SetEnabled({kClose, kExit, kBrowse}, false);
    const int result = RunFirmwareUpdate(device, confirm, builtin);
    progressSkin_->SetEnabled({kClose, kExit}, true);
    progressSkin_->SetEnabled(kBrowse, browseEnabled);
    return result;
}

// --- what a run shows

std::optional<QString> TFormUpdate::ChooseFirmwareFile(const QString& filter)
{
    FileDialogRequest request;
    request.filter = filter;
    request.defaultExtension = QStringLiteral(".HEX");
    const QString file = host_.ChooseFile(request);
    // The host's empty answer becomes nullopt, so a caller never receives an empty path.
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

bool TFormUpdate::ConfirmUpdate(const QString& message, const QString& title)
{
    // Following the host's contract, 1 means "Ok", and any other answer counts as no.
    return host_.ShowMessageBox(QStringLiteral("skin_message.ini"), message, title) == 1;
}

void TFormUpdate::ShowFileError(const QString& message, const QString& title)
{
    qCDebug(lcUpdate).noquote() << "file error:" << message;
    // The box's answer is ignored, because this is only a notice.
    host_.ShowMessageBox(QStringLiteral("skin_message_hint.ini"), message, title);
}

void TFormUpdate::ShowImageName(const QString& text)
{
    fileNameField_->setText(text);
    // Moves the cursor to the end without selecting, which keeps the tail of a long name in view.
    fileNameField_->end(false);
}

void TFormUpdate::SetImageNameEnabled(bool on)
{
    fileNameField_->setEnabled(on);
    if (on)
        FocusControl(fileNameField_);
}

void TFormUpdate::DownloadStarting()
{
    // DownloadFinished undoes these two steps in reverse order. The host's lock calls nest, so
    // each start needs its finish.
    host_.LockMainWindow(true);
    // Until this attach, the progress calls below have no effect.
    progress_.Attach(progressSkin_.get(), QStringLiteral("Caption State"), QStringLiteral("ProgressBar"));
}

void TFormUpdate::DownloadFinished()
{
    qCDebug(lcUpdate) << "download ended";
    // Detach draws the last pending state before the main window is unlocked.
    progress_.Detach();
    host_.LockMainWindow(false);
}

// This method and the three after it only forward to progress_, which limits how often it draws.
void TFormUpdate::SetUpdateProgressRange(int minimum, int maximum, int value)
{
    progress_.SetUpdateProgressRange(minimum, maximum, value);
}

void TFormUpdate::SetUpdateProgress(int value)
{
    progress_.SetUpdateProgress(value);
}

void TFormUpdate::CompleteUpdateProgress()
{
    progress_.CompleteUpdateProgress();
}

void TFormUpdate::ShowUpdateState(int textId)
{
    progress_.ShowUpdateState(textId);
}

} // namespace j460
