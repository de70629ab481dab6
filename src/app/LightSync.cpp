#include "app/LightSync.h"

#include "device/DeviceTable.h"
#include "support/SystemHelpers.h"

namespace j460 {
namespace {

template <typename Action>
void ForLightSyncDevices(const DeviceTable& devices, Action action)
{
    for (int slot = 0; slot < devices.DeviceCount(); ++slot) {
        TClassDevice* device = devices.DeviceAt(slot);
        if (device && device->IsReady(false) && device->SupportsLightSync())
            action(*device);
    }
}

} // namespace

int SendLightSync(const DeviceTable& devices, const LightSyncRecord* record, int apply, int save, int group)
{
    ForLightSyncDevices(devices, [&](TClassDevice& device) {
        const auto groups = static_cast<std::uint32_t>(device.LightSyncGroups());
        const bool takesPart = group < 0 ? groups != 0 : (groups >> group) & 1;
        if (!takesPart)
            return;
        if (!record || (groups & record->DeviceGroups()))
            device.ApplyLightSync(record ? std::span<const std::uint8_t>(record->Bytes())
                                         : std::span<const std::uint8_t>(),
                                  apply, save);
        else
            device.ApplyLightSync({}, 0, 0);
    });
    return devices.DeviceCount();
}

std::uint32_t LightSyncGroupsPresent(const DeviceTable& devices)
{
    std::uint32_t groups = 0;
    ForLightSyncDevices(devices, [&](TClassDevice& device) {
        groups |= static_cast<std::uint32_t>(device.LightSyncGroups());
    });
    return groups;
}

TickTimer::TickTimer(const DeviceTable& devices, std::function<bool()> busy, QObject* parent)
    : devices_(devices), busy_(std::move(busy)), timer_(parent)
{
    timer_.setInterval(kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { TimerLightSyncSetTickCountTimer(); });
}

void TickTimer::Start()
{
    timer_.start(kIntervalMs);
}

void TickTimer::RestartTickReports(int slot)
{
    const bool oneSlot = slot >= 0 && slot < devices_.DeviceCount();
    for (int s = oneSlot ? slot : 0; s < (oneSlot ? slot + 1 : devices_.DeviceCount()); ++s) {
        if (TClassDevice* device = devices_.DeviceAt(s))
            device->WriteTickReport();
    }
    timer_.setInterval(kIntervalMs);
    RestartTimer(&timer_, false);
}

void TickTimer::TimerLightSyncSetTickCountTimer()
{
    if (!timer_.isActive())
        return;
    if (busy_()) {
        timer_.setInterval(kRetryMs);
        RestartTimer(&timer_, false);
        return;
    }
    RestartTickReports(-1);
}

} // namespace j460
