#pragma once

#include "platform/hid/HidController.h"
#include "platform/hid/HidEndpoint.h"

#include <memory>

namespace j460::platform {

// The emulator backend: the devices of one HidEndpoint, each top-level
// collection of each of its interfaces one HidDevice.
class EmulatedHidController final : public HidController, private HidEndpoint::Listener
{
    Q_OBJECT

public:
    // The endpoint must outlive the controller.
    explicit EmulatedHidController(HidEndpoint& endpoint, QObject* parent = nullptr);
    // The controller owns the endpoint.
    explicit EmulatedHidController(std::unique_ptr<HidEndpoint> endpoint, QObject* parent = nullptr);
    ~EmulatedHidController() override;

    void Enumerate() override;
    // The file that stands for the emulated keyboard, made when missing:
    // every process that opens the keyboard locks it. Set before the first
    // Enumerate; none: the keyboard lives in this process only.
    void SetLockPath(const QString& path);

protected:
    bool OpenDevice(HidDevice& device) override;
    void CloseDevice(HidDevice& device) override;

private:
    void InputReport(std::uint32_t deviceNumber, int interfaceIndex, const QByteArray& report) override;
    void StateChanged() override;
    void AddInterfaces(const HidEndpointState& state);

    std::unique_ptr<HidEndpoint> ownedEndpoint_;
    HidEndpoint& endpoint_;
    QString lockPath_;
    std::uint32_t enumeratedNumber_ = 0; // the plug whose devices are listed, 0 for none
};

} // namespace j460::platform
