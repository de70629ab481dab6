#pragma once

#include "platform/hid/HidController.h"

#include <memory>

namespace j460::platform {

// The system's HID devices: hidapi on hidraw for transfers, a libudev
// monitor for device changes, each hidraw node's report descriptor from
// sysfs for the capabilities, and one reader thread per open device.
class HidapiController final : public HidController
{
    Q_OBJECT

public:
    explicit HidapiController(QObject* parent = nullptr);
    ~HidapiController() override;

    void Enumerate() override;

protected:
    bool OpenDevice(HidDevice& device) override;
    void CloseDevice(HidDevice& device) override;

private:
    class Monitor;
    std::unique_ptr<Monitor> monitor_;
};

} // namespace j460::platform
