/*
 * Keeps up to 32 device objects made by the factories, tracks which slot the window shows, and
 * turns the HID controller's change and data events into device refreshes, slot selection and view
 * reactions. CreateDevices has to run before the handlers can reach any device. DeviceAt checks
 * every slot against count_, so a slot that is out of range or was never filled reads as nullptr.
 * SelectDevice changes the shown slot together with the view's updates, and NextDevice,
 * PreviousDevice and OnDeviceChange all go through it.
 */
#include "device/DeviceTable.h"

#include "device/DeviceHost.h"
#include "device/DeviceViews.h"
#include "device/FirmwareUpdateState.h"
#include "platform/hid/HidController.h"

#include <QObject>

namespace j460 {

DeviceTable::DeviceTable(const DeviceEnvironment& environment, std::vector<DeviceFactory> factories)
    : environment_(environment), factories_(std::move(factories))
{
}

DeviceTable::~DeviceTable()
{
    DestroyDevices();
}

bool DeviceTable::CreateDevices()
{
    // Emptying the table first means a repeated call starts again from slot 0.
    DestroyDevices();
    for (const DeviceFactory& factory : factories_) {
        // count_ counts every factory, even past 32 where nothing is stored, so too many factories
        // fail the check below instead of being cut off silently.
        if (count_ < DEVICE_MAX_COUNT)
            slots_[static_cast<std::size_t>(count_)] = factory(environment_);
        ++count_;
    }
    DeviceHost& host = environment_.host;
    if (count_ <= 0 || count_ > DEVICE_MAX_COUNT) {
        host.ShowPlainMessage(count_ <= 0 ? QStringLiteral("deviceMaxCount <= 0")
                                          : QStringLiteral("deviceMaxCount > DEVICE_MAX_COUNT!!"));
        return false;
    }
    for (int slot = 0; slot < count_; ++slot) {
        TClassDevice* device = DeviceAt(slot);
        // A factory that returned nullptr fails the creation with no message.
        if (!device)
            return false;
        if (host.DemoMode())
            device->SetDemo(true);
    }
    return true;
}

void DeviceTable::DestroyDevices()
{
    for (std::unique_ptr<TClassDevice>& slot : slots_)
        slot.reset();
    count_ = 0;
}

TClassDevice* DeviceTable::DeviceAt(int slot) const
{
    if (slot < 0 || slot >= count_ || slot >= DEVICE_MAX_COUNT)
        return nullptr;
    return slots_[static_cast<std::size_t>(slot)].get();
}

bool DeviceTable::IsSlotAvailable(bool requireSettings, int slot) const
{
    const TClassDevice* device = DeviceAt(slot < 0 ? currentSlot_ : slot);
    return device && device->IsReady(requireSettings);
}

bool DeviceTable::AnyAvailable(bool requireSettings) const
{
    for (int slot = 0; slot < count_; ++slot) {
        if (IsSlotAvailable(requireSettings, slot))
            return true;
    }
    return false;
}

bool DeviceTable::AnyHidOpen() const
{
    for (int slot = 0; slot < count_; ++slot) {
        const TClassDevice* device = DeviceAt(slot);
        if (device && device->IsOpen())
            return true;
    }
    return false;
}

bool DeviceTable::SelectDevice(int slot, bool force)
{
    // Only a slot whose device is ready with its settings can be shown.
    if (slot < 0 || slot >= count_ || !IsSlotAvailable(true, slot))
        return false;
    DeviceTableView& view = environment_.host.TableView();
    // Captions are refreshed on every call, but the page buttons and the page change only when the
    // slot changes or force is set.
    const bool changed = force || slot != currentSlot_;
    if (changed) {
        currentSlot_ = slot;
        view.RebuildPageButtons();
    }
    view.RefreshProfileCaptions();
    view.RefreshDeviceCaptions();
    if (changed)
        view.ShowPage();
    return true;
}

// Tries up to count slots from `from`, moving by step and wrapping, and stops
// at the first that can be selected.
bool DeviceTable::TrySlots(int from, int step)
{
    if (count_ <= 0)
        return false;
    int slot = from;
    for (int tried = 0; tried < count_; ++tried, slot += step) {
        // This wraps in both directions: with 3 devices, from -1 gives (-1 % 3 + 3) % 3 = 2, so
        // PreviousDevice from slot 0 tries 2, then 1, then 0.
        slot = (slot % count_ + count_) % count_;
        if (SelectDevice(slot, false))
            return true;
    }
    return false;
}

bool DeviceTable::NextDevice()
{
    return TrySlots(currentSlot_ + 1, 1);
}

bool DeviceTable::PreviousDevice()
{
    return TrySlots(currentSlot_ - 1, -1);
}

void DeviceTable::OnDeviceChange()
{
    DeviceHost& host = environment_.host;
    DeviceTableView& view = host.TableView();
    if (!host.DevicesReady() || host.ProgramEnding())
        return;
    // This is read before RefreshConnection updates the devices, so it tells whether a device was
    // open before this event.
    const bool wasConnected = AnyHidOpen();
    bool connected = false;
    bool disconnected = false;
    int foundSlot = -1;
    for (int slot = 0; slot < count_; ++slot) {
        TClassDevice* device = DeviceAt(slot);
        // A positive change means the device has just connected and a negative one that it went
        // away; foundSlot keeps the first newly connected device that is open.
        const int change = device ? device->RefreshConnection() : 0;
        if (change > 0) {
            connected = true;
            if (foundSlot < 0 && device->IsOpen())
                foundSlot = slot;
        } else if (change < 0) {
            disconnected = true;
        }
    }

    if (AnyAvailable(false)) {
        // After a loss, the current slot stays if it can still be selected; otherwise the next
        // selectable slot is taken.
        if (disconnected && !SelectDevice(currentSlot_, false))
            NextDevice();
        if (connected) {
            view.SetTrayStateAutomatic();
            if (wasConnected) {
                // When a device was already open, a newly connected one is resumed only during an
                // update or when it is not the shown slot, and the shown slot stays as it is.
                if (host.UpdateState().UpdateBusy() || (foundSlot >= 0 && foundSlot != currentSlot_)) {
                    if (TClassDevice* device = DeviceAt(foundSlot >= 0 ? foundSlot : currentSlot_))
                        device->Resume(false);
                }
                view.RefreshDeviceCaptions();
            } else {
                // On the first connection, the new device is shown and the main window opens; the
                // show-once flag is then cleared.
                if (foundSlot >= 0)
                    SelectDevice(foundSlot, false);
                view.OpenMainWindow(host.ShowOnFirstConnection(), true);
                host.ClearShowOnFirstConnection();
            }
        }
        host.RestartTickReports();
        host.SetShellHook(true);
    } else {
        host.SetShellHook(false);
        view.SetTrayStateAutomatic();
        view.LastKeyboardGone();
    }
    if (connected || disconnected) {
        view.CheckForUpdates();
        view.RefreshLightSyncDevices();
    }
}

void DeviceTable::OnDeviceData(const platform::HidDevice* hid, std::uint8_t reportId, const QByteArray& data)
{
    DeviceHost& host = environment_.host;
    if (!host.DevicesReady() || host.ProgramEnding())
        return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
    // The size is clamped to fit the 16-bit parameter, so longer data is passed with a size of
    // 0xFFFF.
    const auto size = static_cast<std::uint16_t>(std::min<qsizetype>(data.size(), 0xFFFF));
    for (int slot = 0; slot < count_; ++slot) {
        TClassDevice* device = DeviceAt(slot);
        // The first device that takes the report ends the routing.
        if (device && device->HandleInputReport(hid, reportId, bytes, size))
            return;
    }
}

void DeviceTable::ListenTo(platform::HidController& controller, QObject* context)
{
    // The connections end when context is destroyed, and until then the lambdas call this table.
    QObject::connect(&controller, &platform::HidController::DeviceChange, context, [this] { OnDeviceChange(); });
    QObject::connect(&controller, &platform::HidController::DeviceData, context,
                     [this](platform::HidDevice* hid, quint8 reportId, const QByteArray& data) {
                         OnDeviceData(hid, reportId, data);
                     });
}

} // namespace j460
