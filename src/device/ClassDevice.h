#pragma once

#include "i18n/Language.h"
#include "macro/AssignmentRecord.h"
#include "platform/hid/HidDevice.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class QWidget;

namespace j460 {

namespace platform {
class HidController;
}

class Clock;
class DeviceHost;
class DeviceModelView;
class KeyboardPageModel;
class ProfileRecord;

Q_DECLARE_LOGGING_CATEGORY(lcDevice)

// What every device object works with: the program around it, the HID
// controller it checks devices out of, and the clock its waits run on.
struct DeviceEnvironment
{
    DeviceHost& host;
    platform::HidController& hid;
    Clock& clock;
};

// Caption and hint text numbers of one settings page.
struct PageTexts
{
    int captionTextId;
    int hintTextId;
};

// A supported device as the rest of the program sees it: its HID connection
// and transport, identity, profile and page selection (the window owns the
// pages' skins), firmware facts, and the table of operations a model fills
// in. Every operation runs on the GUI thread; transfers process events while
// they wait.
class TClassDevice
{
public:
    static constexpr int kProfileCount = 5;
    static constexpr int kProgramPathChars = 520;

    TClassDevice(const DeviceEnvironment& environment, std::uint16_t vendorId, std::uint16_t productId);
    virtual ~TClassDevice();
    TClassDevice(const TClassDevice&) = delete;
    TClassDevice& operator=(const TClassDevice&) = delete;

    // -1 when the connected device went away, 1 when a device became usable
    // (or a demo device reports itself the first time), 0 when nothing changed.
    int RefreshConnection();

    bool IsDemo() const;
    void SetDemo(bool on);
    bool IsOpen() const;
    bool IsReady(bool needSettings) const;
    int SelectProfile(int index);
    void SelectPage(int index);
    // Text numbers of page n; -1 outside the page table.
    int PageCaptionTextId(int page) const;
    int PageHintTextId(int page) const;

    // Transport. Each returns false on refusal, failure, time-out or a lost device.
    bool SendCommand(std::uint8_t command, std::uint16_t parameter, std::span<const std::uint8_t> payload = {});
    bool ReadFeature(std::uint8_t reportId, std::uint8_t* buffer, std::uint16_t length);
    bool WriteFeature(std::uint8_t reportId, const std::uint8_t* data, std::uint16_t length);
    bool WriteTickReport();
    bool HandleInputReport(const platform::HidDevice* hid, std::uint8_t reportId, const std::uint8_t* data,
                           std::uint16_t size);
    // Block protocol over the device's memory.
    bool SendBlock(std::uint8_t reportId, const std::uint8_t* data, std::uint16_t length, unsigned tries);
    bool ReadBlock(std::uint16_t address, std::uint8_t* buffer, std::uint16_t count);
    bool WriteBlock(std::uint16_t address, std::uint16_t count, const std::uint8_t* data);

    // State.
    bool Busy() const { return busy_; }
    bool FwSupported() const { return fwSupported_; }
    int ResponseCommand() const { return responseCommand_; }
    int FirmwareVersion() const { return firmwareVersion_; }
    const QString& ProductName() const { return productName_; }
    std::uint32_t LastTransferTick() const { return lastTransferTick_; }
    std::uint32_t ConnectionSerial() const { return connectionSerial_; }
    int VendorId() const { return vendorId_; }
    int ProductId() const { return productId_; }
    const platform::HidDevice* Hid() const { return hidDevice_; }
    bool ConnectedOnce() const { return connectedOnce_; }
    bool SettingsRead() const { return settingsRead_; }
    int ActiveProfile() const { return activeProfile_; }
    int AppliedProfile() const { return appliedProfile_; }
    int CurrentProfile() const { return currentProfile_; }
    const QString& ProfileProgram(int index) const;
    int ShownPage() const { return shownPage_; }
    int RequestedPage() const { return requestedPage_; }
    const QString& FirmwareFileName() const { return firmwareFileName_; }
    const QStringList& FirmwareLines() const { return firmwareLines_; }
    int BuiltinFirmwareVersion() const { return builtinFirmwareVersion_; }
    bool UpdateDue() const { return updateDue_; }
    bool UpdateSkipped() const { return updateSkipped_; }
    bool BuiltinImageOff() const { return builtinImageOff_; }
    std::span<const std::uint8_t> BuiltinImage() const { return builtinImage_; }
    // The update check marks a device due; a disconnection alone clears the mark.
    void MarkUpdateDue() { updateDue_ = true; }
    // Skipped until the user ticks the device's row in the update window.
    void SetUpdateSkipped(bool on) { updateSkipped_ = on; }

    // The table of operations, in its order; the base behaviour is what a
    // model gets unless it overrides. One line each on what a caller may rely on.
    virtual void OnDisconnected() {} // after the device went away and was checked in
    virtual void OnConnected() {}    // after a connection; reads the device, sets settingsRead
    virtual bool ParseInputReport(std::uint8_t reportId, const std::uint8_t* data,
                                  std::uint16_t size); // true: the report is this device's (its code ends a wait)
    virtual void ResetFirmwareInfo();                  // built-in image facts set anew (none in the base)
    virtual std::uint8_t FirmwareHandshakeReportId() const { return 0; } // 0: no firmware download
    virtual std::uint8_t FirmwareBlockReportId() const { return 0; }     // 0: no firmware download
    virtual std::uint8_t TickReportId() const { return 0; }              // 0: no tick report after connecting
    virtual std::uint8_t OutputReportId() const = 0;                     // report id of command reports
    virtual bool MatchHidDevice(const platform::HidDevice& hid) const;   // this model's interface; changes nothing
    virtual int CheckProfileIndex(int index) const { return index; }     // the index SelectProfile will use
    virtual void OnProfileSelected(int /*index*/) {}                     // after currentProfile changed
    virtual int PrepareModelPage(int index) { return index; }            // page to show; negative: none
    virtual void OnPageShown(int /*index*/) {}                           // after the page's skin was shown
    virtual void Resume(bool visible);                                   // demo or open: active profile selected again
    virtual void OnClosing(bool /*ending*/) {}                           // the main window closes or the program ends
    virtual void CommitProfile(bool makeApplied); // makeApplied: appliedProfile := currentProfile
    virtual void RestoreDefaults() {}             // profile and device back to defaults
    virtual void KeepForNextConnection() {}       // unplugged: profiles to their files, for the keyboard's return
    virtual bool IsForeignProfilePath(const QString& /*path*/) const { return true; } // false for own profile files
    virtual bool TransferProfileFile(bool /*import*/, int /*index*/, const QString& /*path*/) { return false; }
    // A macro key's assignment, launch path and text in the profile's key
    // mode (profile -1: the current one); records live inside the profile,
    // so they are handed out as copies and written back with the setters.
    virtual std::optional<AssignmentRecord> GetKeyAssignment(int /*key*/, int /*profile*/) const { return {}; }
    virtual bool SetKeyAssignment(int /*key*/, const AssignmentRecord& /*record*/, int /*profile*/) { return false; }
    // The same in key mode 0..ModeCount() - 1, whatever mode the profile is in; a model without modes has mode 0 only.
    virtual std::optional<AssignmentRecord> GetModeKeyAssignment(int key, int mode, int profile) const
    {
        return mode == 0 && ModeCount() == 0 ? GetKeyAssignment(key, profile) : std::nullopt;
    }
    virtual bool SetModeKeyAssignment(int key, int mode, const AssignmentRecord& record, int profile)
    {
        return mode == 0 && ModeCount() == 0 && SetKeyAssignment(key, record, profile);
    }
    virtual QString GetKeyLaunchPath(int /*key*/, int& /*outKey*/, int /*profile*/) const { return {}; }
    virtual bool SetKeyLaunchPath(int /*key*/, const QString& /*path*/, int /*profile*/) { return false; }
    virtual QString GetKeyText(int /*key*/, int& /*outKey*/, int /*profile*/) const { return {}; }
    virtual bool SetKeyText(int /*key*/, const QString& /*text*/, int /*profile*/) { return false; }
    virtual ProfileRecord* GetProfileRecord(int index, QString* programPath); // negative: current; none above 4
    virtual std::span<const PageTexts> GetPageTable() const;                  // caption and hint of each page
    virtual int MatchProfileProgram(int index, const QString& path) const; // appliedProfile when bound to path, else -1
    virtual void RefreshProfilePrograms() {} // after names and programs were written into the profile records
    virtual int BuildPages(const QString& skinFolder, QWidget* mainWindow, int x, int y); // bit mask of pages built
    // What the window's pages read and edit; none for a model without pages.
    virtual KeyboardPageModel* PageModel() { return nullptr; }
    virtual void SetPageFont(const QString& fontName, Charset charset); // applied to every page skin
    virtual void UpdatePageTexts() {}                                   // after a language change
    virtual void RestartPollTimer() {}                                  // only when it runs
    virtual void ResumePollTimer() {} // the window shows the keyboard picture again: a poll paused for it goes on
    virtual void ApplyLightSync(std::span<const std::uint8_t> /*data*/, int /*a*/, int /*b*/) {}
    virtual bool SupportsLightSync() const { return true; }
    virtual bool HasMouseActions() const { return true; }
    virtual bool HasDpiAction() const { return true; }        // consulted only with mouse actions
    virtual bool HasReportRateAction() const { return true; } // consulted only with mouse actions
    virtual bool HasShiftAction() const { return false; }
    virtual bool HasUserKeyUsage() const { return false; }
    virtual bool UseUserKeyMenu() const { return false; } // the user key-usage menu for the selected key
    virtual bool KeyOffIsPreset() const { return false; } // "Preset key" instead of "Button off"
    virtual QString FirmwareFileTitle() const { return QStringLiteral("Hex file"); }
    virtual int ModeCount() const { return 0; }
    virtual int CurrentMode() const { return 0; }
    virtual void SelectMode(int /*mode*/) {}
    // No base behaviour: every model supplies these.
    virtual void DeleteSettingsFiles() = 0;      // the model's INI and profile files removed
    virtual QString DeviceImagePath() const = 0; // relative to the skin folder
    virtual QString GetDisplayName() const = 0;
    virtual int LightSyncGroups() const = 0;
    virtual int MinFirmwareVersion() const = 0; // lowest version transfers are allowed for
    virtual int MaxFirmwareVersion() const = 0; // highest version transfers are allowed for
    virtual QString ProfileFileExtension() const = 0;
    virtual QString ProfileFileTitle() const = 0;
    virtual bool SupportsBuiltinFirmware() const = 0;
    virtual int FirmwareMethod() const = 0;
    virtual QString FirmwareFileMask() const = 0;
    virtual QString FirmwareIdent() const = 0;
    // False when the name is not one of this model's firmware images.
    virtual bool ParseFirmwareFileName(const QString& name, int& version, std::uint32_t& checksum) const = 0;

protected:
    DeviceHost& Host() const { return host_; }
    DeviceModelView& View() const;
    Clock& TransportClock() const { return clock_; }
    void SetActiveProfile(int index) { activeProfile_ = index; }
    void SetAppliedProfile(int index) { appliedProfile_ = index; }
    void SetCurrentProfile(int index) { currentProfile_ = index; }
    void SetProfileProgram(int index, const QString& path);
    void SetSettingsRead(bool on) { settingsRead_ = on; }
    void SetShownPage(int index) { shownPage_ = index; }
    void SetBuiltinFirmware(QString fileName, int version, std::span<const std::uint8_t> image);
    QStringList& MutableFirmwareLines() { return firmwareLines_; }

private:
    void Disconnect();
    void Connect();
    void ClearProfilePrograms();
    bool TransferRefused() const;
    bool WaitReady();
    void MarkTransfer();
    bool WaitForAnswer(std::uint8_t command);
    bool PollAcknowledge(unsigned tries);
    // Tells the view once when a wait begun at start has gone on too long;
    // an answer makes it tell again at the next such wait.
    void NoteWaiting(std::uint32_t start);
    void NoteAnswered() { notAnsweringTold_ = false; }
    // The data report a chunk travels in and its data bytes (header included).
    struct BlockKind
    {
        std::uint8_t reportId;
        std::uint16_t dataBytes;
    };
    using ChunkMover = std::function<bool(std::uint16_t offset, std::uint16_t chunk, BlockKind kind)>;
    bool ForEachChunk(std::uint16_t address, std::uint16_t count, const ChunkMover& move);

    DeviceHost& host_;
    platform::HidController& hid_;
    Clock& clock_;

    // Transport and connection state, then identity, profiles, pages and firmware.
    bool busy_ = false;
    bool fwSupported_ = true;
    std::int32_t responseCommand_ = 0;
    std::int32_t firmwareVersion_ = -1;
    QString productName_;
    std::uint32_t lastTransferTick_ = 0;
    bool notAnsweringTold_ = false;
    bool demoMode_ = false;
    std::uint32_t connectionSerial_ = 0;
    std::uint32_t transferSerial_ = 0;
    std::int32_t vendorId_;
    std::int32_t productId_;
    platform::HidDevice* hidDevice_ = nullptr;
    bool connectedOnce_ = false;
    bool settingsRead_ = false;
    std::int32_t activeProfile_ = 0;
    std::int32_t appliedProfile_ = 0;
    std::int32_t currentProfile_ = 0;
    std::array<QString, kProfileCount> profilePrograms_;
    std::int32_t shownPage_ = 0;
    std::int32_t requestedPage_ = -1;
    QString firmwareFileName_;
    QStringList firmwareLines_;
    std::int32_t builtinFirmwareVersion_ = -1;
    bool updateDue_ = false;
    bool updateSkipped_ = true;
    bool builtinImageOff_ = false;
    std::span<const std::uint8_t> builtinImage_;

    // Fixed transfer buffers: a command report, and a feature report of up
    // to 1024 data bytes; the block protocol's request and data frames.
    std::array<std::uint8_t, 256> commandBuffer_{};
    std::array<std::uint8_t, 1025> featureBuffer_{};
    static constexpr std::uint16_t kBlockHeaderBytes = 4;
    std::array<std::uint8_t, kBlockHeaderBytes + 1024> blockBuffer_{};
};

} // namespace j460
