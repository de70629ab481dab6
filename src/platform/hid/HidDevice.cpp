/*
 * Wraps a backend's three transfers so that each is refused unless the device is plugged in and
 * checked out, and writes one trace line per attempt whatever its outcome. Backends supply only
 * the Do* methods, while the checks and tracing stay here.
 */
#include "platform/hid/HidDevice.h"

#include "platform/hid/HidTrace.h"

#include "platform/ExclusiveLock.h"

#include <algorithm>

namespace j460::platform {

HidDevice::HidDevice(HidIdentity identity, CollectionCaps caps) : identity_(std::move(identity)), caps_(std::move(caps))
{
}

HidDevice::~HidDevice() = default;

bool HidDevice::UsesReportIds() const
{
    for (const auto& ids : caps_.reportIds) {
        // A collection uses ids when it has more than one, or a single one other than 0: only id 0
        // gives false, and only id 3 gives true.
        if (ids.count() > 1 || (ids.any() && !ids.test(0)))
            return true;
    }
    return false;
}

std::optional<QString> HidDevice::Refusal() const
{
    // Unplugged is checked before checked-out, so a device that went away while checked out
    // reports unplugged.
    if (!pluggedIn_)
        return QStringLiteral("unplugged");
    if (!checkedOut_)
        return QStringLiteral("not checked out");
    return std::nullopt;
}

bool HidDevice::WriteFile(std::span<const std::uint8_t> report, std::size_t& written)
{
    // Zeroed first, so a refusal or a failure leaves written at 0.
    written = 0;
    const std::optional<QString> refusal = Refusal();
    const TransferOutcome outcome = refusal ? TransferOutcome::Failed(*refusal) : DoWrite(report);
    if (outcome.ok)
        written = outcome.count;
    HidTrace::Transfer(HidTrace::Kind::Output, report, outcome.ok, outcome.reason);
    return outcome.ok;
}

bool HidDevice::GetFeature(std::span<std::uint8_t> buffer)
{
    const std::optional<QString> refusal = Refusal();
    const TransferOutcome outcome = refusal ? TransferOutcome::Failed(*refusal) : DoGetFeature(buffer);
    // On success only the bytes received are traced, capped at the buffer size; on failure the
    // whole buffer is passed for its id and length.
    const std::span<const std::uint8_t> received = outcome.ok ? buffer.first(std::min(outcome.count, buffer.size()))
                                                              : buffer;
    HidTrace::Transfer(HidTrace::Kind::GetFeature, received, outcome.ok, outcome.reason);
    return outcome.ok;
}

bool HidDevice::SetFeature(std::span<const std::uint8_t> report)
{
    const std::optional<QString> refusal = Refusal();
    const TransferOutcome outcome = refusal ? TransferOutcome::Failed(*refusal) : DoSetFeature(report);
    HidTrace::Transfer(HidTrace::Kind::SetFeature, report, outcome.ok, outcome.reason);
    return outcome.ok;
}

QString HidDevice::Describe() const
{
    // Four upper-case hex digits, so 0x1a gives 001A.
    const auto hex = [](std::uint16_t value) { return QStringLiteral("%1").arg(value, 4, 16, QChar(u'0')).toUpper(); };
    return QStringLiteral("%1:%2 %3 %4:%5 %6")
        .arg(hex(VendorId()), hex(ProductId()), hex(VersionNumber()), hex(UsagePage()), hex(Usage()), PnpIdentity());
}

} // namespace j460::platform
