// The keyboard's firmware facts: its file names and the built-in image it offers.

#include "model/ClassDevice5316.h"

#include "device/DeviceHost.h"
#include "firmware/FirmwareImage.h"

namespace j460 {
namespace {

// Devices of the keyboard emulator name themselves so; a hidraw device's
// identity is a sysfs path.
bool IsEmulatorDevice(const platform::HidDevice* hid)
{
    return hid && hid->PnpIdentity().startsWith(QStringLiteral("emulator/"));
}

} // namespace

QString TClassDevice5316::FirmwareFileTitle() const
{
    return QString::fromLatin1(kFirmwareFileTitle);
}

QString TClassDevice5316::FirmwareFileMask() const
{
    return QString::fromLatin1(kFirmwareFileMask);
}

QString TClassDevice5316::FirmwareIdent() const
{
    return QString::fromLatin1(kFirmwareIdent);
}

bool TClassDevice5316::ParseFirmwareFileName(const QString& name, int& version, std::uint32_t& checksum) const
{
    int parsedChecksum = -1;
    const bool ok = j460::ParseFirmwareFileName(name, version, parsedChecksum);
    checksum = static_cast<std::uint32_t>(parsedChecksum);
    return ok;
}

// Only the build's own image reaches a real keyboard; the emulator, which
// cannot be harmed, gets the test image when the build has none.
const BuiltinFirmware* TClassDevice5316::OfferedFirmware() const
{
    if (buildFirmware_)
        return &*buildFirmware_;
    return IsEmulatorDevice(Hid()) ? &EmulatorTestFirmware() : nullptr;
}

void TClassDevice5316::ResetFirmwareInfo()
{
    TClassDevice::ResetFirmwareInfo();
    const BuiltinFirmware* offered = OfferedFirmware();
    if (!offered)
        return;
    int version = -1;
    std::uint32_t checksum = 0;
    if (!offered->data.empty() && ParseFirmwareFileName(offered->name, version, checksum)
        && MinFirmwareVersion() <= version && version <= MaxFirmwareVersion()) {
        SetBuiltinFirmware(offered->name, version, offered->data);
        return;
    }
    Host().ShowPlainMessage(QStringLiteral("%1, \"%2\" define Error!").arg(GetDisplayName(), offered->name));
}

} // namespace j460
