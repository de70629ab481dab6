#include "platform/hid/EmulatedHidController.h"

#include <QFile>

namespace j460::platform {
namespace {

class EmulatedHidDevice final : public HidDevice
{
public:
    EmulatedHidDevice(HidIdentity identity, CollectionCaps caps, HidEndpoint& endpoint, std::uint32_t deviceNumber,
                      int interfaceIndex, QString lockPath)
        : HidDevice(std::move(identity), std::move(caps)), endpoint_(endpoint), deviceNumber_(deviceNumber),
          interfaceIndex_(interfaceIndex), lockPath_(std::move(lockPath))
    {
    }

    bool IsOn(std::uint32_t deviceNumber, int interfaceIndex) const
    {
        return deviceNumber == deviceNumber_ && interfaceIndex == interfaceIndex_;
    }
    std::uint32_t DeviceNumber() const { return deviceNumber_; }

protected:
    TransferOutcome DoWrite(std::span<const std::uint8_t> report) override
    {
        return endpoint_.Write(deviceNumber_, interfaceIndex_, report);
    }
    TransferOutcome DoGetFeature(std::span<std::uint8_t> buffer) override
    {
        return endpoint_.GetFeature(deviceNumber_, interfaceIndex_, buffer);
    }
    TransferOutcome DoSetFeature(std::span<const std::uint8_t> report) override
    {
        return endpoint_.SetFeature(deviceNumber_, interfaceIndex_, report);
    }
    QString LockPath() const override { return lockPath_; }

private:
    HidEndpoint& endpoint_;
    std::uint32_t deviceNumber_;
    int interfaceIndex_;
    QString lockPath_;
};

} // namespace

EmulatedHidController::EmulatedHidController(HidEndpoint& endpoint, QObject* parent)
    : HidController(parent), endpoint_(endpoint)
{
    endpoint_.SetListener(this);
}

EmulatedHidController::EmulatedHidController(std::unique_ptr<HidEndpoint> endpoint, QObject* parent)
    : HidController(parent), ownedEndpoint_(std::move(endpoint)), endpoint_(*ownedEndpoint_)
{
    endpoint_.SetListener(this);
}

EmulatedHidController::~EmulatedHidController()
{
    endpoint_.SetListener(nullptr);
}

void EmulatedHidController::SetLockPath(const QString& path)
{
    QFile file(path);
    if (!file.exists() && !file.open(QIODevice::WriteOnly))
        qCWarning(lcHid) << "cannot make the emulated keyboard's lock file" << path;
    lockPath_ = path;
}

void EmulatedHidController::Enumerate()
{
    const HidEndpointState state = endpoint_.State();
    const std::uint32_t current = state.plugged ? state.deviceNumber : 0;
    for (HidDevice* device : Devices()) {
        if (static_cast<EmulatedHidDevice*>(device)->DeviceNumber() != current)
            MarkUnplugged(*device);
    }
    if (current != 0 && current != enumeratedNumber_)
        AddInterfaces(state);
    enumeratedNumber_ = current;
}

void EmulatedHidController::AddInterfaces(const HidEndpointState& state)
{
    for (int index = 0; index < static_cast<int>(state.interfaces.size()); ++index) {
        const HidInterfaceInfo& info = state.interfaces[static_cast<std::size_t>(index)];
        const auto* descriptor = reinterpret_cast<const std::uint8_t*>(info.reportDescriptor.constData());
        const std::vector<CollectionCaps> collections = ParseReportDescriptor(
            {descriptor, static_cast<std::size_t>(info.reportDescriptor.size())});
        for (const CollectionCaps& caps : collections) {
            HidIdentity identity{info.vendorId, info.productId, info.versionNumber, info.productName,
                                 QStringLiteral("emulator/%1/if%2").arg(state.deviceNumber).arg(index)};
            AddDevice(std::make_unique<EmulatedHidDevice>(std::move(identity), caps, endpoint_, state.deviceNumber,
                                                          index, lockPath_));
        }
    }
}

bool EmulatedHidController::OpenDevice(HidDevice& device)
{
    return device.IsPluggedIn();
}

void EmulatedHidController::CloseDevice(HidDevice& /*device*/) {}

void EmulatedHidController::InputReport(std::uint32_t deviceNumber, int interfaceIndex, const QByteArray& report)
{
    for (HidDevice* device : Devices()) {
        if (device->IsCheckedOut() && static_cast<EmulatedHidDevice*>(device)->IsOn(deviceNumber, interfaceIndex))
            PostInputReport(*device, report);
    }
}

void EmulatedHidController::StateChanged()
{
    PostRescan();
}

} // namespace j460::platform
