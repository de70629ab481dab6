#pragma once

#include "platform/hid/HidDevice.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace j460::platform {

// One interface of a USB HID device as the host reads it at enumeration.
struct HidInterfaceInfo
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t versionNumber = 0;
    QString productName;
    QByteArray reportDescriptor;
};

// Whether the device is on the bus; deviceNumber changes with every plug, like
// the USB device number, so that transfers meant for an earlier plug fail.
struct HidEndpointState
{
    bool plugged = false;
    std::uint32_t deviceNumber = 0;
    std::vector<HidInterfaceInfo> interfaces;
};

// The device end of the cable, for the emulator backend: a simulated
// keyboard in this process, or one served by j460-sim over a local socket.
// Every report buffer starts with the report id.
class HidEndpoint
{
public:
    class Listener
    {
    public:
        virtual void InputReport(std::uint32_t deviceNumber, int interfaceIndex, const QByteArray& report) = 0;
        virtual void StateChanged() = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~HidEndpoint() = default;

    virtual void SetListener(Listener* listener) = 0;
    virtual HidEndpointState State() const = 0;

    // Each fails when deviceNumber is not the current plug's.
    virtual TransferOutcome Write(std::uint32_t deviceNumber, int interfaceIndex,
                                  std::span<const std::uint8_t> report) = 0;
    // Byte 0 of the buffer names the report; the reply fills the buffer.
    virtual TransferOutcome GetFeature(std::uint32_t deviceNumber, int interfaceIndex,
                                       std::span<std::uint8_t> buffer) = 0;
    virtual TransferOutcome SetFeature(std::uint32_t deviceNumber, int interfaceIndex,
                                       std::span<const std::uint8_t> report) = 0;
};

} // namespace j460::platform
