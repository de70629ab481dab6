#pragma once

#include "device/ClassDevice.h"
#include "device/FirmwareUpdateState.h"
#include "firmware/FirmwareImage.h"
#include "firmware/UpdateProgress.h"

#include <QString>

#include <memory>
#include <optional>

namespace j460 {

// What an update run asks of the window that starts it: the update window,
// or a command-line tool. The progress operations show the download.
class UpdateRunWindow : public UpdateProgress
{
public:
    // The firmware file dialog with the filter "title|mask"; nothing when cancelled.
    virtual std::optional<QString> ChooseFirmwareFile(const QString& filter) = 0;
    // The question box ("skin_message.ini"); true only for OK.
    virtual bool ConfirmUpdate(const QString& message, const QString& title) = 0;
    // The error box ("skin_message_hint.ini").
    virtual void ShowFileError(const QString& message, const QString& title) = 0;
    // The field that names the image; a window without one ignores both.
    virtual void ShowImageName(const QString& text) = 0;
    virtual void SetImageNameEnabled(bool on) = 0;
    // Around the download: the progress controls are attached, and the main
    // window is disabled unless a message box is open; afterwards undone.
    virtual void DownloadStarting() = 0;
    virtual void DownloadFinished() = 0;
};

// The device's name with the version of its built-in image, "J460(V: 3.03)".
QString BuiltinImageCaption(const TClassDevice& device);

// One firmware update of one device: the image from a file the user picks or
// built into the program, its checks, the question, and the download.
class FirmwareUpdateRun
{
public:
    static constexpr int kNotStarted = -1;
    static constexpr int kDownloaded = 0;
    static constexpr int kRefused = 1;

    // handshakeFile: the handshake values, read at each download.
    // flags: the program's update state, set for the run and its download.
    FirmwareUpdateRun(const DeviceEnvironment& environment, FirmwareUpdateState& flags, QString handshakeFile);
    ~FirmwareUpdateRun();

    // kNotStarted: no device, the dialog was cancelled, or (builtin) the
    // device has no built-in image. kRefused: the image failed a check (the
    // error box was shown) or the user declined. kDownloaded: the download
    // ran; its outcome is in the state texts it showed.
    int RunFirmwareUpdate(TClassDevice* device, UpdateRunWindow& window, bool confirm, bool builtin);

private:
    int CheckAndDownload(TClassDevice& device, UpdateRunWindow& window, const QString& imageName, bool confirm,
                         bool builtin);
    bool LoadImage(const TClassDevice& device, const QString& imageName, bool builtin);
    std::optional<int> CheckedVersion(const TClassDevice& device, const QString& imageName) const;
    QString ImageNameShown(const TClassDevice& device, const QString& imageName, bool confirm, bool builtin) const;
    void Download(TClassDevice& device, UpdateRunWindow& window);

    const DeviceEnvironment environment_;
    FirmwareUpdateState& flags_;
    QString handshakeFile_;
    std::unique_ptr<FirmwareImage> image_;
};

} // namespace j460
