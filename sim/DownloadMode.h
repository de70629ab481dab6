#pragma once

#include "sim/Scheduler.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace j460::sim {

class Keyboard;

// Faults the keyboard's loader can be told to show. A fault "at N" hits
// the N-th such block from now, once (0: never).
struct DownloadFaults
{
    int busyPolls = 0;               // every answer reads "not ready" this many times first
    int badChecksumAt = 0;           // that answer carries a wrong block checksum
    int differingReadBackAt = 0;     // that read-back answer has its last data byte changed
    int failedStatusAt = 0;          // that answer reports status 1
    int unplugAtWrite = 0;           // unplugged when that write block arrives
    bool rebootNeverReturns = false; // after the reboot the keyboard stays away
};

// The keyboard's loader: nine handshake reports (id 6) switch it into
// download mode; there it answers 135-byte blocks (report 5) that query,
// erase, write, read back and reboot into its application flash
// (0x8000..0xF3FF). After a reboot the keyboard leaves the bus and comes back
// as a new device with the version of the image it was given. The flash is
// kept in a file of its own beside the memory's state file.
class DownloadMode
{
public:
    using HandshakeValue = std::array<std::uint8_t, 7>;
    // The values this emulator's loader expects (the program ships them in
    // packaging/firmware-handshake.txt).
    static const std::array<HandshakeValue, 9>& Handshake();

    static constexpr std::uint16_t kApplicationStart = 0x8000;
    static constexpr std::uint16_t kApplicationLimit = 0xF400; // first address past the application
    static constexpr std::uint32_t kFlashEnd = 0x10000;
    static constexpr int kRebootLeaveMs = 50;
    static constexpr int kRebootReturnMs = 800;

    DownloadMode(Keyboard& keyboard, Scheduler& scheduler, QString flashFile);

    void WriteHandshake(std::span<const std::uint8_t> data); // report 6, data after the id
    void WriteBlock(std::span<const std::uint8_t> data);     // report 5, data after the id
    void ReadBlock(std::span<std::uint8_t> data);            // report 5, data after the id
    // The keyboard left the bus: download mode ends.
    void Leave();

    bool Active() const { return active_; }
    std::span<const std::uint8_t> Flash() const { return flash_; }
    // The version the image in the flash names in its header; none when it names none.
    std::optional<std::uint16_t> FlashVersion() const;

    void SetFaults(const DownloadFaults& faults) { faults_ = faults; }
    const DownloadFaults& Faults() const { return faults_; }

    // State, handshake progress and flash version, for the shell.
    QString Describe() const;

private:
    using Block = std::array<std::uint8_t, 135>; // report id first

    std::uint8_t Execute(const Block& request, Block& answer);
    bool InApplication(std::uint16_t address, std::size_t length) const;
    void Erase(int blocks);
    void Reboot();
    void ApplyAnswerFaults(Block& answer);
    static bool Hits(int& countdown);
    void SaveFlash() const;

    Keyboard& keyboard_;
    Scheduler& scheduler_;
    QString flashFile_;
    std::array<std::uint8_t, kFlashEnd - kApplicationStart> flash_{};
    std::size_t handshakeStep_ = 0;
    bool active_ = false;
    std::optional<Block> answer_;
    int busyPollsLeft_ = 0;
    DownloadFaults faults_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // lets a late reboot see the keyboard is gone
};

} // namespace j460::sim
