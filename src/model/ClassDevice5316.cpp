#include "model/ClassDevice5316.h"

#include "device/HidHelpers.h"
#include "device/MainWindowServices.h"

namespace j460 {
namespace {

constexpr std::uint16_t kVendorUsagePage = 0xFF19;
constexpr std::uint16_t kVendorUsage = 0xFF19;
constexpr int kCommandReportLength = 64; // report id included
constexpr std::uint8_t kCommandReportId = 8;
constexpr std::uint16_t kInputReportDataBytes = 63;

TClassDevice5316* instance = nullptr;

} // namespace

TClassDevice5316::TClassDevice5316(const DeviceEnvironment& environment)
    : TClassDevice(environment, kVendorId, kProductId), profiles_(Services().ConfigFolder())
{
    instance = this;
}

TClassDevice5316::~TClassDevice5316()
{
    if (instance == this)
        instance = nullptr;
}

TClassDevice5316* TClassDevice5316::Instance()
{
    return instance;
}

// Only the vendor-defined interface passes; the keyboard's ordinary
// keyboard interfaces are never checked out.
bool TClassDevice5316::MatchHidDevice(const platform::HidDevice& hid) const
{
    return IsHidPresent(&hid) && hid.VendorId() == VendorId() && hid.ProductId() == ProductId()
        && hid.UsagePage() == kVendorUsagePage && hid.Usage() == kVendorUsage
        && hid.InputReportByteLength() == kCommandReportLength && hid.OutputReportByteLength() == kCommandReportLength
        && HasReportId(&hid, kCommandReportId, platform::ReportType::Input)
        && HasReportId(&hid, kCommandReportId, platform::ReportType::Output);
}

bool TClassDevice5316::ParseInputReport(std::uint8_t reportId, const std::uint8_t* /*data*/, std::uint16_t size)
{
    return reportId == kCommandReportId && size == kInputReportDataBytes;
}

bool TClassDevice5316::IsForeignProfilePath(const QString& path) const
{
    return profiles_.IsForeignProfilePath(path);
}

void TClassDevice5316::DeleteSettingsFiles()
{
    profiles_.DeleteSettingsFiles();
}

bool TClassDevice5316::ParseFirmwareFileName(const QString& /*name*/, int& version, std::uint32_t& checksum) const
{
    // The firmware image names are read with the firmware images.
    version = -1;
    checksum = 0;
    return false;
}

} // namespace j460
