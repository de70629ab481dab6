/*
 * Simulates the keyboard's side of the HID link. Write, GetFeature and SetFeature each pass
 * BeginTransfer first, which refuses transfers to another plug or interface and applies the delay
 * and unplug knobs. They then dispatch on the command code or report id through static tables of
 * member-function pointers, whose handlers read or change KeyboardMemory and save it to the state
 * file. Command answers go through SendAnswer, which schedules them on the scheduler and drops
 * them if the keyboard is gone or replugged by then. A block read takes two steps: SetFeature 0x40
 * stages the block, then GetFeature 0x42 or 0x44 returns it, and report 0x16 tells when the last
 * block operation is done.
 */
#include "sim/Keyboard.h"

#include "sim/Descriptors.h"
#include "support/Checksum.h"

#include <algorithm>
#include <chrono>

namespace j460::sim {
namespace {

// Command codes, taken from the second byte of a command report; every answer echoes its code in
// its first byte.
constexpr std::uint8_t kCommandSettings = 0x01;
constexpr std::uint8_t kCommandFactoryReset = 0x71;
// Codes of input reports sent without a request: 0x11 from PressMacroKey, 0x72 from ChangeSetting.
constexpr std::uint8_t kReportKeyAction = 0x11;
constexpr std::uint8_t kReportSettingsChanged = 0x72;
// XORed into the echoed code when an answer is to carry a wrong code, so 0x01 comes back as 0x81.
constexpr std::uint8_t kWrongCodeMask = 0x80;
// What report 0x16 returns once no zero polls are left.
constexpr std::uint8_t kAcknowledgeDone = 1;
// A block request starts with a little-endian address and a little-endian length.
constexpr std::size_t kBlockHeaderBytes = 4;
// Cap on a requested read, so a staged block holds at most 4 + 1024 bytes.
constexpr std::uint16_t kLongestBlock = 1024;
// 7 keys times 4 modes gives the 28 action blocks of the memory.
constexpr int kMacroKeyCount = 7;
constexpr int kKeyModes = 4;
// The settings byte that picks the key mode; the lighting reads the same byte as its mode.
constexpr std::size_t kKeyModeByte = 5;
// The event word checked by PressMacroKey sits this many bytes into its action block.
constexpr std::size_t kFirstEventOffset = 4;
// Event words of a launch (0x3080 | key) and a type-text (0x30C0 | key) action.
constexpr std::uint16_t kHostActionMask = 0xFF80;
// The mask clears the low 7 bits (the key), so both 0x3080|key and 0x30C0|key match: 0x30C3 &
// 0xFF80 gives 0x3080.
constexpr std::uint16_t kHostActionWord = 0x3080;
// The boot keyboard's LED output report: num, caps and scroll lock bits.
constexpr std::uint8_t kNumLockLed = 0x01;
constexpr std::uint8_t kCapsLockLed = 0x02;
constexpr std::uint8_t kScrollLockLed = 0x04;

// The default time source: steady-clock milliseconds cut to 32 bits, so the value wraps after
// about 49.7 days.
std::uint32_t SteadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Copies the bytes into a new QByteArray of the same length.
QByteArray AsBytes(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

// The memory starts at its defaults from KeyboardMemory's constructor, and a failed Load leaves it
// so; Save then writes that image so the file exists next time.
Keyboard::Keyboard(Scheduler& scheduler, QString stateFile)
    : scheduler_(scheduler), stateFile_(std::move(stateFile)), alive_(std::make_shared<bool>(true)),
      now_(SteadyMilliseconds)
{
    if (!stateFile_.isEmpty() && !memory_.Load(stateFile_))
        Save(); // a missing or damaged state file starts from the factory state
}

QString Keyboard::ProductName()
{
    return QStringLiteral("Vaskorin J460RGB-VX");
}

// Built once on first use. A code missing from the table is still answered: its code followed by
// zeros.
const std::map<std::uint8_t, Keyboard::CommandHandler>& Keyboard::CommandHandlers()
{
    static const std::map<std::uint8_t, CommandHandler> handlers = {
        {kCommandSettings, &Keyboard::AnswerSettings},
        {kCommandFactoryReset, &Keyboard::AnswerFactoryReset},
    };
    return handlers;
}

// Ids 0x42 and 0x44 both return the staged block. An id that has a size but no reader replies with
// zeros.
const std::map<std::uint8_t, Keyboard::FeatureReader>& Keyboard::FeatureReaders()
{
    static const std::map<std::uint8_t, FeatureReader> readers = {
        {0x05, &Keyboard::ReadFirmwareBlock}, {0x10, &Keyboard::ReadMatrixDescription},
        {0x11, &Keyboard::ReadKeyPositions},  {0x12, &Keyboard::ReadAuxiliaryTable},
        {0x13, &Keyboard::ReadKeyColours},    {0x14, &Keyboard::ReadSettings},
        {0x16, &Keyboard::ReadAcknowledge},   {0x42, &Keyboard::ReadStagedBlock},
        {0x44, &Keyboard::ReadStagedBlock},
    };
    return readers;
}

// Ids 0x42 and 0x44 both write a data block. An id that has a size but no writer is accepted and
// ignored.
const std::map<std::uint8_t, Keyboard::FeatureWriter>& Keyboard::FeatureWriters()
{
    static const std::map<std::uint8_t, FeatureWriter> writers = {
        {0x05, &Keyboard::WriteFirmwareBlock}, {0x06, &Keyboard::WriteFirmwareHandshake},
        {0x40, &Keyboard::RequestBlockRead},   {0x42, &Keyboard::WriteDataBlock},
        {0x44, &Keyboard::WriteDataBlock},
    };
    return writers;
}

// A new device number makes transfers and late answers meant for the previous plug fail or drop.
void Keyboard::Plug()
{
    if (plugged_)
        return;
    plugged_ = true;
    ++deviceNumber_;
    if (listener_)
        listener_->StateChanged();
}

// Drops the staged block and leaves download mode. The device number changes only at the next
// Plug.
void Keyboard::Unplug()
{
    if (!plugged_)
        return;
    plugged_ = false;
    stagedBlock_.clear();
    download_.Leave();
    if (listener_)
        listener_->StateChanged();
}

void Keyboard::SetFaults(const KeyboardFaults& faults)
{
    faults_ = faults;
}

void Keyboard::DamageChecksum(KeyboardMemory::Region region)
{
    memory_.DamageChecksum(region);
    Save();
}

void Keyboard::ResetMemory()
{
    memory_.ResetToDefaults();
    Save();
}

// The 0x72 report carries only its code. It is sent at once, without answer faults, and only when
// plugged with a listener.
bool Keyboard::ChangeSetting(int index, std::uint8_t value)
{
    if (!memory_.SetSettingsByte(index, value))
        return false;
    Save();
    Answer report{};
    report[0] = kReportSettingsChanged;
    SendInputReport(report);
    return true;
}

// Block is mode * 7 + key, and the word is read at 0x300 + block * 256 + 4. With mode 1 and key 2
// that is block 9 and address 0xC04, little-endian. A mode of 4 or more returns false.
bool Keyboard::PressMacroKey(int key)
{
    const std::uint8_t mode = memory_.SettingsRegion()[kKeyModeByte];
    if (key < 0 || key >= kMacroKeyCount || mode >= kKeyModes || !plugged_)
        return false;
    std::array<std::uint8_t, 2> word{};
    const int block = mode * kMacroKeyCount + key;
    memory_.Read(static_cast<std::uint16_t>(KeyboardMemory::kActionAddress + block * KeyboardMemory::kActionBlockStride
                                            + kFirstEventOffset),
                 word);
    const std::uint16_t event = ReadLe16(word.data());
    if ((event & kHostActionMask) != kHostActionWord)
        return false;
    Answer report{};
    report[0] = kReportKeyAction;
    report[1] = static_cast<std::uint8_t>(event & 0xFF);
    SendInputReport(report);
    return true;
}

// Same layout as the answer to command 0x01, but sent directly, so answer delay, drops and wrong
// codes do not apply.
bool Keyboard::ReportSettings()
{
    if (!plugged_)
        return false;
    Answer report{};
    report[0] = kCommandSettings;
    AnswerSettings(report);
    SendInputReport(report);
    return true;
}

// The list order fixes the indexes: entry 0 is the boot keyboard interface, entry 1 the vendor
// interface.
platform::HidEndpointState Keyboard::State() const
{
    platform::HidEndpointState state;
    state.plugged = plugged_;
    state.deviceNumber = deviceNumber_;
    state.interfaces = {
        {kVendorId, kProductId, version_, ProductName(), KeyboardInterfaceDescriptor()},
        {kVendorId, kProductId, version_, ProductName(), VendorInterfaceDescriptor()},
    };
    return state;
}

// A transfer refused for plug or interface neither waits nor counts toward the unplug knob. With
// unplugAtTransfer 2, the next transfer counts it down to 1 and passes, and the one after unplugs
// and fails.
std::optional<QString> Keyboard::BeginTransfer(std::uint32_t deviceNumber, int interfaceIndex)
{
    if (!plugged_ || deviceNumber != deviceNumber_)
        return QStringLiteral("no such device");
    if (interfaceIndex != kKeyboardInterface && interfaceIndex != kVendorInterface)
        return QStringLiteral("no such interface");
    if (faults_.transferDelayMs > 0)
        scheduler_.Sleep(faults_.transferDelayMs);
    if (faults_.unplugAtTransfer > 0 && --faults_.unplugAtTransfer == 0) {
        Unplug();
        return QStringLiteral("unplugged during the transfer");
    }
    return std::nullopt;
}

// Keeps only the newest kSeenTransferLimit entries by dropping the oldest before adding.
void Keyboard::See(SeenTransfer::Kind kind, std::span<const std::uint8_t> bytes)
{
    if (seen_.size() == kSeenTransferLimit)
        seen_.pop_front();
    seen_.push_back({kind, AsBytes(bytes)});
}

// Keyboard interface reports only set the lamps and are not recorded. Vendor reports need the
// command report id and a command byte; any such code gets an answer, handled or not.
platform::TransferOutcome Keyboard::Write(std::uint32_t deviceNumber, int interfaceIndex,
                                          std::span<const std::uint8_t> report)
{
    if (const std::optional<QString> refusal = BeginTransfer(deviceNumber, interfaceIndex))
        return platform::TransferOutcome::Failed(*refusal);
    if (interfaceIndex == kKeyboardInterface) {
        // The LED report: one byte of lamps, after a report id 0 when the host
        // sent one (hidraw writers do; the kernel's own LED requests do not).
        if (!report.empty()) {
            // The last byte is the lamp byte whether or not a report id comes first; an empty
            // report changes nothing.
            locks_.numLock = report.back() & kNumLockLed;
            locks_.capsLock = report.back() & kCapsLockLed;
            locks_.scrollLock = report.back() & kScrollLockLed;
        }
        return platform::TransferOutcome::Done(report.size());
    }
    if (report.size() < 2 || report[0] != kCommandReportId)
        return platform::TransferOutcome::Failed(QStringLiteral("stall: not a command report"));
    See(SeenTransfer::Kind::Output, report);
    const std::uint8_t command = report[1];
    // 63 zeroed bytes; with the report id SendInputReport prefixes, an input report is 64 bytes.
    Answer answer{};
    answer[0] = command;
    const auto handler = CommandHandlers().find(command);
    if (handler != CommandHandlers().end())
        (this->*handler->second)(answer);
    SendAnswer(command, answer);
    return platform::TransferOutcome::Done(report.size());
}

// The buffer's first byte names the report. The reply is the id plus FeatureReportBytes(id) bytes,
// copied only as far as the buffer reaches: a 10-byte buffer for a 64-byte report gets 10 bytes,
// and Done reports 10.
platform::TransferOutcome Keyboard::GetFeature(std::uint32_t deviceNumber, int interfaceIndex,
                                               std::span<std::uint8_t> buffer)
{
    if (const std::optional<QString> refusal = BeginTransfer(deviceNumber, interfaceIndex))
        return platform::TransferOutcome::Failed(*refusal);
    const std::uint8_t id = buffer.empty() ? 0 : buffer[0];
    const std::uint16_t size = FeatureReportBytes(id);
    if (interfaceIndex != kVendorInterface || size == 0)
        return platform::TransferOutcome::Failed(QStringLiteral("stall: no such feature report"));
    // Recorded before the reader runs, so the record holds the request buffer as the host sent it.
    See(SeenTransfer::Kind::GetFeature, buffer);

    std::vector<std::uint8_t> reply(1 + size, 0);
    reply[0] = id;
    const auto reader = FeatureReaders().find(id);
    if (reader != FeatureReaders().end())
        (this->*reader->second)(std::span(reply).subspan(1));
    // Applied after the reader, so the data is correct and only the id is off by one.
    if (faults_.wrongReportIdReplies > 0) {
        --faults_.wrongReportIdReplies;
        reply[0] = static_cast<std::uint8_t>(id + 1);
    }
    const std::size_t count = std::min(buffer.size(), reply.size());
    std::copy_n(reply.begin(), count, buffer.begin());
    return platform::TransferOutcome::Done(count);
}

// The writer gets the bytes after the id. Done reports the whole report size whatever the writer
// did with it.
platform::TransferOutcome Keyboard::SetFeature(std::uint32_t deviceNumber, int interfaceIndex,
                                               std::span<const std::uint8_t> report)
{
    if (const std::optional<QString> refusal = BeginTransfer(deviceNumber, interfaceIndex))
        return platform::TransferOutcome::Failed(*refusal);
    const std::uint8_t id = report.empty() ? 0 : report[0];
    if (interfaceIndex != kVendorInterface || FeatureReportBytes(id) == 0)
        return platform::TransferOutcome::Failed(QStringLiteral("stall: no such feature report"));
    See(SeenTransfer::Kind::SetFeature, report);
    const auto writer = FeatureWriters().find(id);
    if (writer != FeatureWriters().end())
        (this->*writer->second)(report.subspan(1));
    return platform::TransferOutcome::Done(report.size());
}

// Places the 15 settings bytes, without their checksum, in answer bytes 1 to 15.
void Keyboard::AnswerSettings(Answer& answer)
{
    const std::span<const std::uint8_t> settings = memory_.SettingsRegion();
    std::copy_n(settings.begin(), KeyboardMemory::kSettingsBytes, answer.begin() + 1);
}

void Keyboard::AnswerFactoryReset(Answer& /*answer*/)
{
    ResetMemory();
}

// Copies the settings region with its two checksum bytes, up to 17 bytes.
void Keyboard::ReadSettings(std::span<std::uint8_t> data)
{
    const std::span<const std::uint8_t> settings = memory_.SettingsRegion();
    std::copy_n(settings.begin(), std::min(settings.size(), data.size()), data.begin());
}

// The lighting sees only the 15 settings bytes, with the lamps and the current time.
void Keyboard::ReadKeyColours(std::span<std::uint8_t> data)
{
    FillKeyColours(memory_.SettingsRegion().first(KeyboardMemory::kSettingsBytes), locks_, now_(), data);
}

// With 0 polls left it replies done. A positive count replies 0 and counts down. A negative count
// is never counted down, so it replies 0 forever. With 2 the polls read 0, 0, then 1.
void Keyboard::ReadAcknowledge(std::span<std::uint8_t> data)
{
    if (acknowledgeZeroPollsLeft_ == 0) {
        data[0] = kAcknowledgeDone;
        return;
    }
    if (acknowledgeZeroPollsLeft_ > 0)
        --acknowledgeZeroPollsLeft_;
    data[0] = 0;
}

// Returns the staged header and data; with nothing staged the reply stays zero.
void Keyboard::ReadStagedBlock(std::span<std::uint8_t> data)
{
    std::copy_n(stagedBlock_.begin(), std::min(stagedBlock_.size(), data.size()), data.begin());
}

// Data shorter than the header is ignored and keeps the last staged block. The staged header
// echoes the address and the capped length, and bytes past the memory read as 0xFF.
void Keyboard::RequestBlockRead(std::span<const std::uint8_t> data)
{
    if (data.size() < kBlockHeaderBytes)
        return;
    const std::uint16_t address = ReadLe16(data.data());
    const std::uint16_t length = std::min(ReadLe16(data.data() + 2), kLongestBlock);
    stagedBlock_.assign(kBlockHeaderBytes + length, 0);
    WriteLe16(stagedBlock_.data(), address);
    WriteLe16(stagedBlock_.data() + 2, length);
    memory_.Read(address, std::span(stagedBlock_).subspan(kBlockHeaderBytes));
    StartAcknowledge();
}

// Writes the smaller of the header's length and the bytes present: a header length of 100 with 60
// data bytes writes 60. Checksums are written as the host sends them; nothing is resealed.
void Keyboard::WriteDataBlock(std::span<const std::uint8_t> data)
{
    if (data.size() < kBlockHeaderBytes)
        return;
    const std::uint16_t address = ReadLe16(data.data());
    const std::size_t length = std::min<std::size_t>(ReadLe16(data.data() + 2), data.size() - kBlockHeaderBytes);
    memory_.Write(address, data.subspan(kBlockHeaderBytes, length));
    Save();
    StartAcknowledge();
}

// Re-arms the zero-poll count from the faults for each new block operation.
void Keyboard::StartAcknowledge()
{
    acknowledgeZeroPollsLeft_ = faults_.acknowledgeZeroPolls;
}

// A dropped answer is checked before a wrong code, so one answer never uses both knobs.
void Keyboard::SendAnswer(std::uint8_t command, Answer answer)
{
    if (faults_.droppedAnswers > 0) {
        --faults_.droppedAnswers;
        return;
    }
    if (faults_.wrongAnswerCodes > 0) {
        --faults_.wrongAnswerCodes;
        answer[0] = static_cast<std::uint8_t>(command ^ kWrongCodeMask);
    }
    std::weak_ptr<bool> alive = alive_;
    const std::uint32_t plug = deviceNumber_;
    // The answer is captured by value. When the timer fires, it is sent only if the keyboard still
    // exists, is plugged and has the same device number.
    scheduler_.After(faults_.answerDelayMs, [this, alive, plug, answer] {
        if (alive.lock() && plugged_ && deviceNumber_ == plug)
            SendInputReport(answer);
    });
}

// Prefixes the command report id and hands the report to the listener on the vendor interface.
void Keyboard::SendInputReport(const Answer& data)
{
    if (!plugged_ || !listener_)
        return;
    QByteArray report(1, static_cast<char>(kCommandReportId));
    report.append(AsBytes(data));
    listener_->InputReport(deviceNumber_, kVendorInterface, report);
}

// Without a state file the memory lives only in this object.
void Keyboard::Save()
{
    if (!stateFile_.isEmpty())
        memory_.Save(stateFile_);
}

} // namespace j460::sim
