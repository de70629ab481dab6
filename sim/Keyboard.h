#pragma once

#include "platform/hid/HidEndpoint.h"
#include "sim/DownloadMode.h"
#include "sim/KeyMatrix.h"
#include "sim/KeyboardMemory.h"
#include "sim/Lighting.h"
#include "sim/Scheduler.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace j460::sim {

// Faults and latency the keyboard can be told to show.
struct KeyboardFaults
{
    int transferDelayMs = 0;      // every transfer takes this long
    int answerDelayMs = 0;        // answers to commands arrive this late
    int droppedAnswers = 0;       // the next N commands get no answer
    int wrongAnswerCodes = 0;     // the next N answers carry another command code
    int wrongReportIdReplies = 0; // the next N feature reads reply with another report id
    int unplugAtTransfer = 0;     // unplugged during the N-th transfer from now (0: never)
    int acknowledgeZeroPolls = 0; // status polls answered 0 before "done" (-1: never done)
};

// One transfer as the keyboard saw it, for tests to inspect.
struct SeenTransfer
{
    enum class Kind { Output, GetFeature, SetFeature };
    Kind kind = Kind::Output;
    QByteArray bytes; // as it arrived: report id first; for reads the request buffer
};

// The Vaskorin J460RGB-VX seen from its own side of the cable: its identity,
// its two HID interfaces, the commands it answers, its feature reports, the
// block protocol over its memory, plugging and unplugging, and fault knobs.
class Keyboard final : public platform::HidEndpoint
{
public:
    static constexpr std::uint16_t kVendorId = 0x062A;
    static constexpr std::uint16_t kProductId = 0x8555;
    static constexpr int kKeyboardInterface = 0;
    static constexpr int kVendorInterface = 1;

    // With a state file, the memory comes from it and every change goes back to it.
    explicit Keyboard(Scheduler& scheduler = RealTimeScheduler(), QString stateFile = {});

    // The version takes effect at the next plug, as a new firmware would.
    void SetVersion(std::uint16_t version) { version_ = version; }
    std::uint16_t Version() const { return version_; }
    static QString ProductName();

    void Plug();
    void Unplug();
    bool IsPlugged() const { return plugged_; }

    void SetFaults(const KeyboardFaults& faults);
    const KeyboardFaults& Faults() const { return faults_; }

    const KeyboardMemory& Memory() const { return memory_; }
    // Changes the memory as the keyboard itself would and saves it.
    void DamageChecksum(KeyboardMemory::Region region);
    void ResetMemory();

    // The user changes a setting with the keyboard's own keys: settings byte
    // 0..14 changes and the keyboard reports 0x72.
    bool ChangeSetting(int index, std::uint8_t value);
    // Macro key 0..6 is pressed: when its block in the key mode in use
    // launches a program or types a text, the keyboard reports 0x11 with the
    // low byte of the block's event word; false when it holds no such action.
    bool PressMacroKey(int key);
    // The keyboard reports its settings (0x01) without being asked.
    bool ReportSettings();

    // The lock lamps; num, caps and scroll also follow the host's LED report.
    const LockState& Locks() const { return locks_; }
    void SetLocks(const LockState& locks) { locks_ = locks; }
    // The milliseconds the lighting animates by; tests give their own clock.
    void SetTimeSource(std::function<std::uint32_t()> now) { now_ = std::move(now); }

    // The loader that takes new firmware (feature reports 5 and 6).
    DownloadMode& Download() { return download_; }
    const DownloadMode& Download() const { return download_; }

    // The transfers since the last clear, the newest kSeenTransferLimit of
    // them: far more than a commit or a flash takes, and a keyboard served
    // for days does not grow without end.
    static constexpr std::size_t kSeenTransferLimit = 16384;
    const std::deque<SeenTransfer>& SeenTransfers() const { return seen_; }
    void ClearSeenTransfers() { seen_.clear(); }

    // platform::HidEndpoint
    void SetListener(Listener* listener) override { listener_ = listener; }
    platform::HidEndpointState State() const override;
    platform::TransferOutcome Write(std::uint32_t deviceNumber, int interfaceIndex,
                                    std::span<const std::uint8_t> report) override;
    platform::TransferOutcome GetFeature(std::uint32_t deviceNumber, int interfaceIndex,
                                         std::span<std::uint8_t> buffer) override;
    platform::TransferOutcome SetFeature(std::uint32_t deviceNumber, int interfaceIndex,
                                         std::span<const std::uint8_t> report) override;

private:
    using Answer = std::array<std::uint8_t, 63>;
    using CommandHandler = void (Keyboard::*)(Answer& answer);
    using FeatureReader = void (Keyboard::*)(std::span<std::uint8_t> data);
    using FeatureWriter = void (Keyboard::*)(std::span<const std::uint8_t> data);

    // Command handlers: each fills the answer after its code.
    void AnswerSettings(Answer& answer);
    void AnswerFactoryReset(Answer& answer);
    static const std::map<std::uint8_t, CommandHandler>& CommandHandlers();

    // Feature report handlers, on the data bytes after the report id.
    void ReadSettings(std::span<std::uint8_t> data);
    void ReadKeyColours(std::span<std::uint8_t> data);
    void ReadMatrixDescription(std::span<std::uint8_t> data) { FillMatrixDescription(data); }
    void ReadKeyPositions(std::span<std::uint8_t> data) { FillKeyPositions(data); }
    void ReadAuxiliaryTable(std::span<std::uint8_t> data) { FillAuxiliaryTable(data); }
    void ReadAcknowledge(std::span<std::uint8_t> data);
    void ReadStagedBlock(std::span<std::uint8_t> data);
    void RequestBlockRead(std::span<const std::uint8_t> data);
    void WriteDataBlock(std::span<const std::uint8_t> data);
    void ReadFirmwareBlock(std::span<std::uint8_t> data) { download_.ReadBlock(data); }
    void WriteFirmwareBlock(std::span<const std::uint8_t> data) { download_.WriteBlock(data); }
    void WriteFirmwareHandshake(std::span<const std::uint8_t> data) { download_.WriteHandshake(data); }
    static const std::map<std::uint8_t, FeatureReader>& FeatureReaders();
    static const std::map<std::uint8_t, FeatureWriter>& FeatureWriters();

    // Refusal of a transfer that cannot reach the keyboard, counting it and
    // applying the delay and unplug knobs; none when it goes through.
    std::optional<QString> BeginTransfer(std::uint32_t deviceNumber, int interfaceIndex);
    void SendInputReport(const Answer& data);
    void SendAnswer(std::uint8_t command, Answer answer);
    void StartAcknowledge();
    void Save();
    void See(SeenTransfer::Kind kind, std::span<const std::uint8_t> bytes);

    Scheduler& scheduler_;
    QString stateFile_;
    KeyboardMemory memory_;
    Listener* listener_ = nullptr;
    std::uint16_t version_ = 0x0303;
    bool plugged_ = true;
    std::uint32_t deviceNumber_ = 1;
    KeyboardFaults faults_;
    int acknowledgeZeroPollsLeft_ = 0;
    std::vector<std::uint8_t> stagedBlock_; // header and data of the last block read request
    std::deque<SeenTransfer> seen_;
    std::shared_ptr<bool> alive_; // lets late answers see that the keyboard is gone
    LockState locks_;
    std::function<std::uint32_t()> now_;
    // Its flash is kept beside the state file.
    DownloadMode download_{*this, scheduler_, stateFile_.isEmpty() ? QString() : stateFile_ + QStringLiteral(".flash")};
};

} // namespace j460::sim
