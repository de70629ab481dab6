#pragma once

#include "platform/hid/ReportDescriptor.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace j460::platform {

class ExclusiveLock;

// Who a HID device says it is.
struct HidIdentity
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t versionNumber = 0; // USB device release number (BCD)
    QString productName;
    // Plug-and-Play identity: the device node's sysfs path and the USB device
    // number, which changes each time the device is enumerated again.
    QString pnpIdentity;
};

// The outcome of one transfer as a backend reports it; the reason of a
// failure goes to the trace.
struct TransferOutcome
{
    bool ok = false;
    std::size_t count = 0; // bytes moved, report id included
    QString reason;

    static TransferOutcome Done(std::size_t count) { return {true, count, {}}; }
    static TransferOutcome Failed(QString reason) { return {false, 0, std::move(reason)}; }
};

// One top-level collection of a HID interface, as the program sees it: its
// identity and capabilities, its plugged-in and checked-out states, and the
// three transfers. Byte 0 of every transfer buffer is the report id.
class HidDevice
{
public:
    HidDevice(HidIdentity identity, CollectionCaps caps);
    virtual ~HidDevice();
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    std::uint16_t VendorId() const { return identity_.vendorId; }
    std::uint16_t ProductId() const { return identity_.productId; }
    std::uint16_t VersionNumber() const { return identity_.versionNumber; }
    const QString& ProductName() const { return identity_.productName; }
    const QString& PnpIdentity() const { return identity_.pnpIdentity; }

    std::uint16_t UsagePage() const { return caps_.usagePage; }
    std::uint16_t Usage() const { return caps_.usage; }
    int InputReportByteLength() const { return caps_.ReportByteLength(ReportType::Input); }
    int OutputReportByteLength() const { return caps_.ReportByteLength(ReportType::Output); }
    int FeatureReportByteLength() const { return caps_.ReportByteLength(ReportType::Feature); }
    // Whether some value of a report of that type carries the report id.
    bool HasValueCapability(ReportType type, std::uint8_t reportId) const { return caps_.HasValue(type, reportId); }
    bool UsesInputReportId(std::uint8_t reportId) const { return caps_.UsesReportId(ReportType::Input, reportId); }
    bool UsesReportIds() const;

    bool IsPluggedIn() const { return pluggedIn_; }
    bool IsCheckedOut() const { return checkedOut_; }

    // Writes the output report; written receives the bytes written.
    bool WriteFile(std::span<const std::uint8_t> report, std::size_t& written);
    // Reads the feature report whose id is in byte 0 into the buffer.
    bool GetFeature(std::span<std::uint8_t> buffer);
    bool SetFeature(std::span<const std::uint8_t> report);

    // A short description for the trace: ids, version, usage and identity.
    QString Describe() const;

protected:
    virtual TransferOutcome DoWrite(std::span<const std::uint8_t> report) = 0;
    virtual TransferOutcome DoGetFeature(std::span<std::uint8_t> buffer) = 0;
    virtual TransferOutcome DoSetFeature(std::span<const std::uint8_t> report) = 0;
    // The file every process locks while it has the device open, so that
    // one writer at a time talks to it; none: no other process can reach it.
    virtual QString LockPath() const { return {}; }

private:
    friend class HidController;
    void SetPluggedIn(bool on) { pluggedIn_ = on; }
    void SetCheckedOut(bool on) { checkedOut_ = on; }
    void SetSerial(std::uint64_t serial) { serial_ = serial; }
    std::uint64_t Serial() const { return serial_; }
    std::optional<QString> Refusal() const;

    HidIdentity identity_;
    CollectionCaps caps_;
    bool pluggedIn_ = true;
    bool checkedOut_ = false;
    std::uint64_t serial_ = 0;            // unique within the controller, never reused
    std::shared_ptr<ExclusiveLock> lock_; // held while checked out, shared by the collections of one node
};

} // namespace j460::platform
