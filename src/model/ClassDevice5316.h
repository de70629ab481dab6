#pragma once

#include "device/ClassDevice.h"
#include "device/KeyboardPageModel.h"
#include "firmware/BuiltinFirmware.h"
#include "model/KeyMatrix.h"
#include "model/ProfileStore.h"

#include <memory>

namespace j460 {

class DeviceTimer;

// The Vaskorin J460RGB-VX: vendor 0x062A, product 0x8555, reached through its
// vendor-defined interface (usage page and usage 0xFF19, report 8 in and out).
class TClassDevice5316 final : public TClassDevice, public KeyboardPageModel
{
public:
    static constexpr std::uint16_t kVendorId = 0x062A;
    static constexpr std::uint16_t kProductId = 0x8555;

    explicit TClassDevice5316(const DeviceEnvironment& environment);
    ~TClassDevice5316() override;

    // The one keyboard object while it exists, else nullptr.
    static TClassDevice5316* Instance();

    // The table of operations this model fills in.
    void OnDisconnected() override;             // key matrix forgotten, desktop repeat put back
    void OnConnected() override;                // reads the keyboard; writes the profile if it was damaged
    void OnProfileSelected(int index) override; // pages and repeat follow; settings sent as a live change
    int PrepareModelPage(int index) override;   // starts the key colour poll
    void OnPageShown(int index) override;
    // The pages are window code: the main window builds and drives them.
    int BuildPages(const QString& skinFolder, QWidget* mainWindow, int x, int y) override;
    void UpdatePageTexts() override;
    void Resume(bool visible) override;
    void OnClosing(bool ending) override;          // edits not committed are dropped, live ones taken back
    void CommitProfile(bool makeApplied) override; // the current profile becomes active and is written
    void RestoreDefaults() override;
    void KeepForNextConnection() override;
    bool TransferProfileFile(bool import, int index, const QString& path) override;
    // The import of TransferProfileFile from the file's bytes, into profile 0..4.
    bool ImportProfile(int profile, QByteArrayView fileBytes);
    std::optional<AssignmentRecord> GetKeyAssignment(int key, int profile) const override;
    bool SetKeyAssignment(int key, const AssignmentRecord& record, int profile) override;
    std::optional<AssignmentRecord> GetModeKeyAssignment(int key, int mode, int profile) const override;
    bool SetModeKeyAssignment(int key, int mode, const AssignmentRecord& record, int profile) override;
    QString GetKeyLaunchPath(int key, int& outKey, int profile) const override;
    bool SetKeyLaunchPath(int key, const QString& path, int profile) override;
    QString GetKeyText(int key, int& outKey, int profile) const override;
    bool SetKeyText(int key, const QString& text, int profile) override;
    ProfileRecord* GetProfileRecord(int index, QString* programPath) override;
    void RefreshProfilePrograms() override;
    void RestartPollTimer() override;
    void ResumePollTimer() override;
    bool UseUserKeyMenu() const override; // for the key last selected with SelectKey
    int CurrentMode() const override;
    void SelectMode(int mode) override; // 0..3; a change is sent as a live change

    // The keyboard's memory and the program's copy of it.
    bool ReadAll();         // the active profile's file, then the keyboard's regions
    bool AdoptDeviceData(); // false: the keyboard's data was damaged or repaired
    // Only what differs from the keyboard reaches it. True when the keyboard
    // now holds the current profile; otherwise the next connection writes it.
    bool WriteAll(bool storeActive);
    // The active profile's file holds what the keyboard has not taken yet.
    bool KeyboardBehind() const;
    void ApplyLiveChange(int kind); // kind 0 settings, 1 user lighting
    void Resync(bool keepUi);
    const SettingsBlock& SettingsImage() const { return settingsImage_; }
    const KeyRemapTable& RemapImage() const { return remapImage_; }
    const KeyBlockImage& KeyBlocksImage() const { return keyBlocksImage_; }
    bool LiveChangeDone() const { return liveChangeDone_; }
    // False when the keyboard did not take the last live change sent.
    bool LiveChangeTaken() const { return liveChangeTaken_; }

    // What the pages read and edit; each edit of the settings is sent as a live change.
    KeyboardPageModel* PageModel() override { return this; }
    const ProfileRecord& ShownProfile() const override { return CurrentRecord(); }
    const KeyMatrix& Keys() const override { return keys_; }
    void ChooseEffect(int effect) override;
    void SetBrightness(int level) override;
    void SetEffectSpeed(int speed) override;
    void SetBasicColour(int colour) override;
    void SendUserLightingChange() override;
    void SetRepeatDelay(int delay) override;
    void SetRepeatSpeed(int speed) override;
    void SelectKey(int keyIndex) override { selectedKey_ = keyIndex; }
    bool ChooseKeyUsage(int keyIndex, std::uint16_t code) override;
    bool KeyActionChosen(int keyIndex) override;
    void ShowKeyColourPreview(bool readAgain) override;

    // Keys: where they sit, which can be reassigned, what they show.
    bool ReadKeyMatrix();
    bool PollConditionsHold() const;
    bool PreviewInSight() const;
    void StartPoll();
    void StopPoll();

    // The five profiles and their files.
    void LoadProfiles(int n); // n 0..4 or negative for all
    void SaveProfiles(int n);
    const ProfileStore& Profiles() const { return profiles_; }

    std::uint8_t FirmwareHandshakeReportId() const override { return 6; }
    std::uint8_t FirmwareBlockReportId() const override { return 5; }
    std::uint8_t OutputReportId() const override { return 8; }
    // Takes report 8 with 63 data bytes, the keyboard's answers and notices.
    bool ParseInputReport(std::uint8_t reportId, const std::uint8_t* data, std::uint16_t size) override;
    bool MatchHidDevice(const platform::HidDevice& hid) const override;
    bool IsForeignProfilePath(const QString& path) const override;
    bool HasMouseActions() const override { return false; }
    bool HasUserKeyUsage() const override { return true; }
    bool KeyOffIsPreset() const override { return true; }
    QString FirmwareFileTitle() const override;
    int ModeCount() const override { return 4; }
    void DeleteSettingsFiles() override;
    QString DeviceImagePath() const override { return QStringLiteral("J460/Device_Image.bmp"); }
    QString GetDisplayName() const override { return QStringLiteral("J460"); }
    int LightSyncGroups() const override { return 1; }
    int MinFirmwareVersion() const override { return 0x0300; }
    int MaxFirmwareVersion() const override { return 0x0399; }
    QString ProfileFileExtension() const override { return QString::fromLatin1(kProfileFileExtension); }
    QString ProfileFileTitle() const override { return QStringLiteral("J460 Profile"); }
    bool SupportsBuiltinFirmware() const override { return true; }
    int FirmwareMethod() const override { return 3; }
    QString FirmwareFileMask() const override;
    QString FirmwareIdent() const override;
    bool ParseFirmwareFileName(const QString& name, int& version, std::uint32_t& checksum) const override;
    // Offers the build's image, or on the keyboard emulator without one the
    // test image; a bad built-in name is reported and offers nothing.
    void ResetFirmwareInfo() override;
    // The image the build embeds, replaced by tests.
    void UseBuildFirmware(std::optional<BuiltinFirmware> image) { buildFirmware_ = std::move(image); }

    bool SuppressProfileWrite() const { return suppressProfileWrite_; }

private:
    ProfileRecord& CurrentRecord() { return profiles_.Profile(CurrentProfile()); }
    const ProfileRecord& CurrentRecord() const { return profiles_.Profile(CurrentProfile()); }
    // Changes the current profile's settings, keeps their checksum right and
    // sends them as a live change.
    template <typename Edit>
    void EditSettings(Edit edit);
    void TakeSettingsReport(const std::uint8_t* settings);
    // The window shows the current profile anew; whoever follows the device learns of it.
    void ShowProfileChanges();
    void PostKeyAction(std::uint8_t action);
    int TableSlot() const;
    bool ReadKeyboardRegions();
    // fileWins: the active profile's file goes to the keyboard even when the
    // keyboard is not marked as behind it.
    bool SyncWithKeyboard(bool fileWins = false);
    void TakeBackUnappliedChanges(const ProfileRecord& held);
    void MarkKeyboardBehind(bool behind);
    bool WriteDifferingRegions();
    bool WriteDifferingKeyBlocks(const KeyBlockImage& blocks);
    bool RewriteSettingsChangedOnDevice();
    bool WaitWhileBusy();
    void OnApplyTimer();
    void OnResyncTimer();
    void OnPollTimer();
    // The profile (-1: current) holding macro key 0..6 in its key mode;
    // none for another key, a profile above 4 or a mode above 3.
    const ProfileRecord* ProfileForKey(int key, int profile) const;
    ProfileRecord* ProfileForKey(int key, int profile);
    void RememberActiveRepeat();
    // Sets the desktop's key repeat where it differs (saved: also the
    // desktop's stored settings, which compare on their own); unless forced
    // only while the keyboard is open and its firmware supported, else false.
    bool ApplyRepeat(int delay, int speed, bool save, bool force);
    // The desktop takes the profile's repeat: the user changed it or a
    // profile became active. From then on it follows the profile.
    void ApplyProfileRepeat(int profile, bool save);
    // The same, only once the desktop follows the profile: a connection, a
    // commit or a read of the keyboard never rewrites a desktop setting the
    // user has not asked this program to set.
    void ReapplyProfileRepeat(int profile, bool save);

    const BuiltinFirmware* OfferedFirmware() const;

    std::optional<BuiltinFirmware> buildFirmware_ = BuildBuiltinFirmware();
    ProfileStore profiles_;
    bool suppressProfileWrite_ = false; // set while OnClosing re-selects the profile

    // What the keyboard holds, as last read or written.
    SettingsBlock settingsImage_;
    KeyRemapTable remapImage_;
    KeyBlockImage keyBlocksImage_;
    int suspendCount_ = 0;         // nesting of WriteAll
    bool changedOnDevice_ = false; // a settings report differed while writing
    unsigned pendingBits_ = 0;     // bit 0 settings to send, bit 1 user lighting
    bool liveChangeDone_ = false;
    bool liveChangeTaken_ = true;
    std::unique_ptr<DeviceTimer> applyTimer_;
    std::unique_ptr<DeviceTimer> resyncTimer_;
    std::unique_ptr<DeviceTimer> pollTimer_;
    bool pollPaused_ = false; // stopped while the picture is out of sight, resumed when it shows

    KeyMatrix keys_;
    int selectedKey_ = -1;
    // The active profile's repeat, put back when the keyboard goes away.
    int storedRepeatDelay_ = -1;
    int storedRepeatSpeed_ = -1;
    bool desktopFollowsRepeat_ = false;
};

} // namespace j460
