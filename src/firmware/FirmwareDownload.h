#pragma once

#include "device/ClassDevice.h"
#include "firmware/FirmwareBlock.h"
#include "firmware/HandshakeValues.h"

#include <QLoggingCategory>

#include <cstdint>
#include <functional>

namespace j460 {

class FirmwareImage;
class FirmwareUpdateState;
class UpdateProgress;

Q_DECLARE_LOGGING_CATEGORY(lcFirmware)

// Moves a checked image into the keyboard that is the firmware target: the
// handshake into download mode, then erase, write and read-back blocks of the
// application area, and the reboot, after which it waits for the keyboard to
// come back as a new device. It talks to the HID device directly, since the
// transport refuses the target meanwhile; every wait processes events.
class FirmwareDownload
{
public:
    // Answers of ExchangeBlock beside the keyboard's own status bytes.
    static constexpr int kNoAnswer = -1;
    static constexpr int kReadBackDiffers = 3;
    // Result of EnterDownloadMode when a handshake value after the first was refused.
    static constexpr int kHandshakeRefused = 2;

    static constexpr std::uint32_t kRebootTimeoutMs = 60000;

    // handshake may be null when the values could not be read: the download
    // then stops at its first step.
    FirmwareDownload(const DeviceEnvironment& environment, TClassDevice& target, const FirmwareImage& image,
                     const HandshakeValues* handshake, FirmwareUpdateState& flags, UpdateProgress& progress);

    // The whole download; its outcome is only shown, by the state texts 222 to 230.
    void DownloadFirmware();

    // 0 when the keyboard answered the query in download mode; kHandshakeRefused,
    // or the query's ExchangeBlock result.
    int EnterDownloadMode();
    // kNoAnswer, kReadBackDiffers or the answer's status; 0 for a written reboot.
    int ExchangeBlock(FirmwareBlock& block);
    bool EraseFirmware();
    bool WriteFirmware();
    bool VerifyFirmware();
    // True when the keyboard went away and came back as a new device in time.
    bool RebootAndWait();

private:
    platform::HidDevice* TargetHid() const;
    bool TargetOpen() const;
    bool SendBlock(const FirmwareBlock& block);
    bool ReceiveAnswer(const FirmwareBlock& request, FirmwareBlock& answer);
    bool WriteHandshakeValue(const HandshakeValue& value);
    bool TransferApplication(FirmwareBlock::Command command);
    bool SendReboot();
    bool WaitUntil(const std::function<bool()>& done, std::uint32_t timeoutMs);
    int ApplicationBytes() const;
    bool DownloadRounds();

    const DeviceEnvironment environment_;
    TClassDevice& target_;
    const FirmwareImage& image_;
    const HandshakeValues* handshake_;
    FirmwareUpdateState& flags_;
    UpdateProgress& progress_;
};

} // namespace j460
