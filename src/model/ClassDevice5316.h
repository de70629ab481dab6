#pragma once

#include "device/ClassDevice.h"
#include "model/ProfileStore.h"

namespace j460 {

// The Vaskorin J460RGB-VX: vendor 0x062A, product 0x8555, reached through its
// vendor-defined interface (usage page and usage 0xFF19, report 8 in and out).
class TClassDevice5316 final : public TClassDevice
{
public:
    static constexpr std::uint16_t kVendorId = 0x062A;
    static constexpr std::uint16_t kProductId = 0x8555;

    explicit TClassDevice5316(const DeviceEnvironment& environment);
    ~TClassDevice5316() override;

    // The one keyboard object while it exists, else nullptr.
    static TClassDevice5316* Instance();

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
    QString FirmwareFileTitle() const override { return QStringLiteral("J460 F/W file"); }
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
    // A raw string, so that the question marks stay question marks.
    QString FirmwareFileMask() const override { return QString::fromLatin1(R"(RZ-5316-PK2741D-??????-*.??-????-????)"); }
    QString FirmwareIdent() const override { return QStringLiteral("RZ-5316-PK2741D"); }
    bool ParseFirmwareFileName(const QString& name, int& version, std::uint32_t& checksum) const override;

    bool SuppressProfileWrite() const { return suppressProfileWrite_; }

private:
    ProfileStore profiles_;
    bool suppressProfileWrite_ = false; // set while OnClosing re-selects the profile
};

} // namespace j460
