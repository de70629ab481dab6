#pragma once

#include "app/LightSyncData.h"

#include <QTimer>

#include <cstdint>
#include <functional>

namespace j460 {

class DeviceTable;

// Hands the record to every available device that takes part in light sync
// (all with groups, or those in group when group >= 0); a device whose
// groups the record does not name is told to leave light sync. No record:
// every taking part device is told to apply it. Returns the table count.
int SendLightSync(const DeviceTable& devices, const LightSyncRecord* record, int apply, int save, int group);

// The groups of the available devices that support light sync.
std::uint32_t LightSyncGroupsPresent(const DeviceTable& devices);

// The devices' common time base: every 10 s each device writes its tick
// report. While the program is busy a tick is put off by a second.
class TickTimer
{
public:
    static constexpr int kIntervalMs = 10000;
    static constexpr int kRetryMs = 1000;

    // busy: the tick must wait (firmware update, UI disabled, click running).
    TickTimer(const DeviceTable& devices, std::function<bool()> busy, QObject* parent);

    void Start();
    void Stop() { timer_.stop(); }
    bool IsActive() const { return timer_.isActive(); }
    int Interval() const { return timer_.interval(); }

    // The tick report of the slot, or of every slot outside 0..count-1;
    // the next tick then comes a full interval later.
    void RestartTickReports(int slot);

    // The timer's handler.
    void TimerLightSyncSetTickCountTimer();

private:
    const DeviceTable& devices_;
    std::function<bool()> busy_;
    QTimer timer_;
};

} // namespace j460
