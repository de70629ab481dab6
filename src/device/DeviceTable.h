#pragma once

#include "device/ClassDevice.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace j460 {

// The main window's table of device objects: which exist, which one is shown,
// and how the HID controller's two events reach them. Built for up to 32
// devices although the program makes one.
class DeviceTable
{
public:
    static constexpr int DEVICE_MAX_COUNT = 32;
    // Makes one device object of a model; nullptr when it cannot.
    using DeviceFactory = std::function<std::unique_ptr<TClassDevice>(const DeviceEnvironment&)>;

    DeviceTable(const DeviceEnvironment& environment, std::vector<DeviceFactory> factories);
    ~DeviceTable();
    DeviceTable(const DeviceTable&) = delete;
    DeviceTable& operator=(const DeviceTable&) = delete;

    // Empties the table, makes the models' device objects and applies demo
    // mode; false (after a plain message for a bad count) when that fails.
    bool CreateDevices();
    void DestroyDevices();

    TClassDevice* DeviceAt(int slot) const;
    int DeviceCount() const { return count_; }
    TClassDevice* CurrentDevice() const { return DeviceAt(currentSlot_); }
    int CurrentSlot() const { return currentSlot_; }
    void SetCurrentSlot(int slot) { currentSlot_ = slot; }

    // slot -1 is the current one.
    bool IsSlotAvailable(bool requireSettings, int slot) const;
    bool AnyAvailable(bool requireSettings) const;
    bool AnyHidOpen() const;
    bool SelectDevice(int slot, bool force);
    bool NextDevice();
    bool PreviousDevice();

    // Handlers of the HID controller's events.
    void OnDeviceChange();
    void OnDeviceData(const platform::HidDevice* hid, std::uint8_t reportId, const QByteArray& data);
    // Routes the controller's events to the two handlers while context lives.
    void ListenTo(platform::HidController& controller, QObject* context);

private:
    bool TrySlots(int from, int step);

    DeviceEnvironment environment_;
    std::vector<DeviceFactory> factories_;
    std::array<std::unique_ptr<TClassDevice>, DEVICE_MAX_COUNT> slots_;
    int count_ = 0;
    int currentSlot_ = 0;
};

} // namespace j460
