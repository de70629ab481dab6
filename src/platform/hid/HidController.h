#pragma once

#include "platform/hid/HidDevice.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace j460::platform {

Q_DECLARE_LOGGING_CATEGORY(lcHid)

// The HID devices of the machine: enumeration, check-out and check-in, and
// two events on the GUI thread: the set of devices changed, and a checked-out
// device sent an input report. Backends: hidapi on hidraw, and the keyboard
// emulator.
class HidController : public QObject
{
    Q_OBJECT

public:
    using Matcher = std::function<bool(HidDevice&)>;

    explicit HidController(QObject* parent = nullptr);
    ~HidController() override;

    // Brings the device list up to date: devices that went away are marked
    // unplugged (and freed unless checked out), new ones are added.
    virtual void Enumerate() = 0;

    // Checks out the first plugged-in device, not checked out yet, that
    // match accepts; nullptr when there is none or it cannot be opened.
    // A device another process has open is refused: BusyHolder names that
    // process, and the device change is announced again every second until
    // a check-out no longer finds it busy.
    HidDevice* CheckOutByCallback(const Matcher& match);
    // Who holds the device a check-out found busy ("j460ctl (process
    // 4242)"); empty again once a check-out takes a device.
    const QString& BusyHolder() const { return busyHolder_; }
    // Hands the device back and clears the reference; an unplugged device is
    // freed here.
    void CheckIn(HidDevice*& device);

    // The devices known now, in enumeration order.
    std::vector<HidDevice*> Devices() const;

signals:
    void DeviceChange();
    // data holds the bytes after the report id; its size is their count.
    void DeviceData(j460::platform::HidDevice* device, quint8 reportId, const QByteArray& data);
    // A check-out found a device another process holds, named as BusyHolder
    // names it; once for each new holder.
    void DeviceBusy(const QString& holder);

protected:
    // Opens the device for transfers and starts its input reports.
    virtual bool OpenDevice(HidDevice& device) = 0;
    // Stops its input reports and closes it; safe on a device that is gone.
    virtual void CloseDevice(HidDevice& device) = 0;

    // Takes a device found by enumeration.
    HidDevice& AddDevice(std::unique_ptr<HidDevice> device);
    // The device went away; freed at once unless checked out.
    void MarkUnplugged(HidDevice& device);
    // Hands an input report (report id first) of the device to the GUI
    // thread; callable from any thread. Reports of devices that are checked
    // in or gone by then are dropped.
    void PostInputReport(const HidDevice& device, QByteArray report);
    // Enumerates again and announces the device change, on the GUI thread
    // and once for a burst of system notices.
    void PostRescan();
    // Closes every checked-out device; backends call it in their destructors.
    void CloseAll();

private:
    void DeliverInputReport(std::uint64_t deviceSerial, const QByteArray& report);
    void Remove(HidDevice& device);
    bool LockForCheckOut(HidDevice& device);

    std::vector<std::unique_ptr<HidDevice>> devices_;
    bool rescanPosted_ = false;
    QString busyHolder_;
    QTimer busyRetry_; // runs only while a device is busy
    std::uint64_t lastSerial_ = 0;
};

// The controller of this run: the keyboard emulator over its socket with
// "--simulate" among the arguments or J460_SIMULATE=<socket> in the
// environment, else the system's HID devices.
std::unique_ptr<HidController> CreateHidController(const QStringList& arguments, QObject* parent = nullptr);

} // namespace j460::platform
