/*
 * Carries out one firmware update of one device. RunFirmwareUpdate marks the device as the update
 * target, takes the image name from a file dialog or from the device's built-in name, and clears
 * the target afterwards. CheckAndDownload then loads the image into the run's FirmwareImage,
 * checks it against the name and the image header, and asks for confirmation. Download passes the
 * image and freshly read handshake values to a FirmwareDownload. Busy and updating flags bracket
 * the download. The same FirmwareImage object serves every run, and each load refills it.
 */
#include "firmware/FirmwareUpdateRun.h"

#include "device/DeviceHost.h"
#include "firmware/FirmwareDownload.h"
#include "firmware/HandshakeValues.h"
#include "support/SystemHelpers.h"

#include <QFileInfo>

namespace j460 {
namespace {

// CheckedVersion refuses a device that reports any other method.
constexpr int kFirmwareMethodBlocks = 3; // the only method this download speaks
// Ids in the host's text table for the file error box and the confirmation question.
constexpr int kFirmwareFileError = 220;
constexpr int kConfirmUpdate = 221;

// The mask names a firmware file without its extension; the dialog offers
// the files in the two spellings of the extension a HEX file may have.
QString FirmwareFileFilter(const TClassDevice& device)
{
    const QString mask = device.FirmwareFileMask();
    // With title T and mask M the filter reads "T|M.hex;M.HEX".
    return device.FirmwareFileTitle() + u'|' + mask + QStringLiteral(".hex;") + mask + QStringLiteral(".HEX");
}

} // namespace

QString BuiltinImageCaption(const TClassDevice& device)
{
    // The caption follows the name with no space before "(V:".
    return device.GetDisplayName()
        + QStringLiteral("(V: %1)").arg(FormatBcdVersion(static_cast<std::uint16_t>(device.BuiltinFirmwareVersion())));
}

FirmwareUpdateRun::FirmwareUpdateRun(const DeviceEnvironment& environment, FirmwareUpdateState& flags,
                                     QString handshakeFile)
    : environment_(environment), flags_(flags), handshakeFile_(std::move(handshakeFile)),
      image_(std::make_unique<FirmwareImage>())
{
}

FirmwareUpdateRun::~FirmwareUpdateRun() = default;

int FirmwareUpdateRun::RunFirmwareUpdate(TClassDevice* device, UpdateRunWindow& window, bool confirm, bool builtin)
{
    // No path returns early, so the target set here is cleared at the end even for a null device.
    flags_.SetFirmwareTarget(device);
    int result = kNotStarted;
    if (device) {
        // The name field stays disabled while the dialog and the checks run and is enabled again
        // on both branches.
        window.SetImageNameEnabled(false);
        const QString filter = FirmwareFileFilter(*device);
        // A cancelled dialog gives an empty name, which leaves the result at kNotStarted.
        const QString imageName = builtin ? device->FirmwareFileName()
                                          : window.ChooseFirmwareFile(filter).value_or(QString());
        if (!imageName.isEmpty())
            result = CheckAndDownload(*device, window, imageName, confirm, builtin);
        else
            window.ShowImageName(ImageNameShown(*device, imageName, confirm, builtin));
        window.SetImageNameEnabled(true);
    }
    flags_.SetFirmwareTarget(nullptr);
    return result;
}

int FirmwareUpdateRun::CheckAndDownload(TClassDevice& device, UpdateRunWindow& window, const QString& imageName,
                                        bool confirm, bool builtin)
{
    // CheckedVersion runs only after a successful load, because after a failed one the image's sum
    // belongs to an earlier load.
    const std::optional<int> version = LoadImage(device, imageName, builtin) ? CheckedVersion(device, imageName)
                                                                             : std::nullopt;
    // The name is shown before the error box or the question, so the user sees which image they
    // concern.
    window.ShowImageName(ImageNameShown(device, imageName, confirm, builtin));
    const QString title = device.GetDisplayName();
    if (!version) {
        window.ShowFileError(environment_.host.TextById(kFirmwareFileError), title);
        return kRefused;
    }
    // Only the built-in image without confirm skips the question; a file the user picked is always
    // confirmed.
    if (confirm || !builtin) {
        const QString question = environment_.host.TextById(kConfirmUpdate)
            + QStringLiteral("\n\n(FW: %1)").arg(FormatBcdVersion(static_cast<std::uint16_t>(*version)));
        if (!window.ConfirmUpdate(question, title))
            return kRefused;
    }
    Download(device, window);
    return kDownloaded;
}

bool FirmwareUpdateRun::LoadImage(const TClassDevice& device, const QString& imageName, bool builtin)
{
    // Passing no lines makes LoadFirmwareImage read the named file itself.
    if (!builtin)
        return image_->LoadFirmwareImage(imageName, std::nullopt, {});
    // With an empty span LoadFirmwareImage parses the device's lines, or reads the named file when
    // it has none. A non-empty span is copied as raw bytes, but only when the device also supplies
    // lines.
    const std::span<const std::uint8_t> data = device.BuiltinImageOff() ? std::span<const std::uint8_t>()
                                                                        : device.BuiltinImage();
    return image_->LoadFirmwareImage(imageName, device.FirmwareLines(), data);
}

// The version the file name gives, when the name's checksum is the image's
// sum and the image's header carries the identification and that version.
std::optional<int> FirmwareUpdateRun::CheckedVersion(const TClassDevice& device, const QString& imageName) const
{
    int version = -1;
    std::uint32_t checksum = 0;
    // Only the base name is parsed, so folders in the path do not disturb the pattern. A name the
    // device cannot parse, or whose checksum differs from the image's sum, refuses the image.
    if (!device.ParseFirmwareFileName(QFileInfo(imageName).fileName(), version, checksum)
        || checksum != image_->ImageSum())
        return std::nullopt;
    // The version from the name must also be the version written in the image header.
    if (device.FirmwareMethod() != kFirmwareMethodBlocks
        || !image_->CheckFirmwareImage(device.FirmwareIdent(), version))
        return std::nullopt;
    return version;
}

QString FirmwareUpdateRun::ImageNameShown(const TClassDevice& device, const QString& imageName, bool confirm,
                                          bool builtin) const
{
    return builtin && confirm ? BuiltinImageCaption(device) : imageName;
}

void FirmwareUpdateRun::Download(TClassDevice& device, UpdateRunWindow& window)
{
    // Read at each download, so that new values take effect without a restart.
    const std::optional<HandshakeValues> handshake = ReadHandshakeValues(handshakeFile_);
    // The flags are set before the window prepares and cleared in reverse order after it is
    // restored.
    flags_.SetUpdateBusy(true);
    flags_.SetFirmwareUpdating(true);
    window.DownloadStarting();
    // When the handshake file is missing or malformed, null is passed; the FirmwareDownload lives
    // only for this statement and uses the image by reference.
    FirmwareDownload(environment_, device, *image_, handshake ? &*handshake : nullptr, flags_, window)
        .DownloadFirmware();
    window.DownloadFinished();
    flags_.SetFirmwareUpdating(false);
    flags_.SetUpdateBusy(false);
}

} // namespace j460
