/*
 * Hands light-sync records to the devices that take part and keeps their tick reports going.
 * SendLightSync and LightSyncGroupsPresent visit only slots whose device is ready and supports
 * light sync, and choose by each device's group bits. TickTimer asks devices to write tick reports
 * each interval, and while busy() holds it waits for the shorter retry interval instead.
 */
#include "app/LightSync.h"

#include "device/DeviceTable.h"
#include "support/SystemHelpers.h"

#include <QLoggingCategory>

namespace j460 {

// Every hand-off of a light-sync record and every tick, with what each device
// was given: for models that send nothing, the only record of it.
Q_LOGGING_CATEGORY(lcLightSync, "j460.lightsync", QtWarningMsg)

namespace {

// Hex of the record's bytes for the log, or "none" for a null record.
QString RecordText(const LightSyncRecord* record)
{
    return record ? QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(record->Bytes().data()),
                                                   static_cast<qsizetype>(record->Bytes().size()))
                                            .toHex())
                  : QStringLiteral("none");
}

template <typename Action>
void ForLightSyncDevices(const DeviceTable& devices, Action action)
{
    // Empty slots are skipped.
    for (int slot = 0; slot < devices.DeviceCount(); ++slot) {
        TClassDevice* device = devices.DeviceAt(slot);
        if (device && device->IsReady(false) && device->SupportsLightSync())
            action(*device);
    }
}

} // namespace

int SendLightSync(const DeviceTable& devices, const LightSyncRecord* record, int apply, int save, int group)
{
    qCDebug(lcLightSync).noquote() << "send record" << RecordText(record) << "apply" << apply << "save" << save
                                   << "group" << group;
    ForLightSyncDevices(devices, [&](TClassDevice& device) {
        const auto groups = static_cast<std::uint32_t>(device.LightSyncGroups());
        // A negative group picks every device in at least one group. Otherwise the group's bit is
        // tested: with group 2 and groups 0b0101, (5 >> 2) & 1 is 1, so the device takes part.
        const bool takesPart = group < 0 ? groups != 0 : (groups >> group) & 1;
        if (!takesPart)
            return;
        // With no record every taking device follows and gets an empty span. With a record, a
        // device whose groups share no bit with the record's groups gets an empty span with apply
        // and save set to 0.
        const bool follows = !record || (groups & record->DeviceGroups());
        qCDebug(lcLightSync).noquote() << device.GetDisplayName() << (follows ? "applies" : "leaves light sync");
        if (follows)
            device.ApplyLightSync(
                record ? std::span<const std::uint8_t>(record->Bytes()) : std::span<const std::uint8_t>(), apply, save);
        else
            device.ApplyLightSync({}, 0, 0);
    });
    // The result is the table's slot count, not the number of devices given the record.
    return devices.DeviceCount();
}

std::uint32_t LightSyncGroupsPresent(const DeviceTable& devices)
{
    std::uint32_t groups = 0;
    // This is the OR over all light-sync devices: groups 0b01 and 0b10 give 0b11.
    ForLightSyncDevices(devices,
                        [&](TClassDevice& device) { groups |= static_cast<std::uint32_t>(device.LightSyncGroups()); });
    return groups;
}

TickTimer::TickTimer(const DeviceTable& devices, std::function<bool()> busy, QObject* parent)
    : devices_(devices), busy_(std::move(busy)), timer_(parent)
{
    timer_.setInterval(kIntervalMs);
    // Connected with timer_ as the context, so the connection lasts as long as the timer.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { TimerLightSyncSetTickCountTimer(); });
}

void TickTimer::Start()
{
    timer_.start(kIntervalMs);
}

void TickTimer::RestartTickReports(int slot)
{
    // A slot outside the table, such as -1, writes reports for every slot; a slot inside it writes
    // for that slot only.
    const bool oneSlot = slot >= 0 && slot < devices_.DeviceCount();
    for (int s = oneSlot ? slot : 0; s < (oneSlot ? slot + 1 : devices_.DeviceCount()); ++s) {
        if (TClassDevice* device = devices_.DeviceAt(s))
            qCDebug(lcLightSync).noquote()
                << device->GetDisplayName() << "tick report" << (device->WriteTickReport() ? "written" : "not written");
    }
    // The normal interval is restored after a busy retry shortened it.
    timer_.setInterval(kIntervalMs);
    RestartTimer(&timer_, false);
}

void TickTimer::TimerLightSyncSetTickCountTimer()
{
    // A timeout that arrives after the timer was stopped is ignored.
    if (!timer_.isActive())
        return;
    if (busy_()) {
        // While busy() holds, no report is written and the check comes back after kRetryMs.
        timer_.setInterval(kRetryMs);
        RestartTimer(&timer_, false);
        return;
    }
    RestartTickReports(-1);
}

} // namespace j460
