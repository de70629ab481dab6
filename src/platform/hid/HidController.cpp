/*
 * Keeps the owned list of HID devices that backends fill through AddDevice and MarkUnplugged, and
 * hands them out by check-out and check-in. A check-out first takes the node's lock, which the
 * node's collections share and other processes cannot take, and then asks the backend to open the
 * device. A busy lock starts a one-shot timer whose timeout posts a rescan. Input reports cross to
 * the GUI thread by serial, so a report for a device freed in the meantime is dropped.
 */
#include "platform/hid/HidController.h"

#include "platform/hid/HidTrace.h"

#include "platform/ExclusiveLock.h"

#include <QMetaObject>

#include <algorithm>

namespace j460::platform {

Q_LOGGING_CATEGORY(lcHid, "j460.hid", QtWarningMsg)

namespace {
constexpr int kBusyRetryMs = 1000;
}

HidController::HidController(QObject* parent) : QObject(parent)
{
    busyRetry_.setSingleShot(true);
    busyRetry_.setInterval(kBusyRetryMs);
    // When a busy device is met, the retry fires PostRescan one second later, which enumerates and
    // emits DeviceChange so callers try again.
    connect(&busyRetry_, &QTimer::timeout, this, &HidController::PostRescan);
}

HidController::~HidController() = default;

HidDevice* HidController::CheckOutByCallback(const Matcher& match)
{
    for (const auto& device : devices_) {
        if (!device->IsPluggedIn() || device->IsCheckedOut() || !match(*device))
            continue;
        // A lock refused by another process restarts the one-second retry, and the search moves on
        // to the next matching device.
        if (!LockForCheckOut(*device)) {
            busyRetry_.start();
            continue;
        }
        if (!OpenDevice(*device)) {
            qCWarning(lcHid) << "cannot open" << device->Describe();
            // Drops only this device's share of the lock, which stays taken while another
            // collection of the node holds it.
            device->lock_.reset();
            continue;
        }
        // A successful check-out clears the holder, so a later busy result for the same holder
        // emits DeviceBusy again.
        busyHolder_.clear();
        device->SetCheckedOut(true);
        HidTrace::DeviceEvent(HidTrace::Event::CheckOut, *device);
        return device.get();
    }
    return nullptr;
}

void HidController::CheckIn(HidDevice*& device)
{
    // The caller's pointer is nulled first, so checking in the same variable twice does nothing.
    HidDevice* const returned = std::exchange(device, nullptr);
    if (!returned || !returned->IsCheckedOut())
        return;
    CloseDevice(*returned);
    returned->lock_.reset();
    returned->SetCheckedOut(false);
    HidTrace::DeviceEvent(HidTrace::Event::CheckIn, *returned);
    // MarkUnplugged kept this device because it was checked out; it is freed here, and returned
    // must not be used after.
    if (!returned->IsPluggedIn())
        Remove(*returned);
}

std::vector<HidDevice*> HidController::Devices() const
{
    std::vector<HidDevice*> list;
    for (const auto& device : devices_)
        list.push_back(device.get());
    return list;
}

HidDevice& HidController::AddDevice(std::unique_ptr<HidDevice> device)
{
    device->SetSerial(++lastSerial_);
    HidTrace::DeviceEvent(HidTrace::Event::Arrival, *device);
    devices_.push_back(std::move(device));
    return *devices_.back();
}

// The collections of one node share its lock: this process may have more
// than one of them open, other processes none.
bool HidController::LockForCheckOut(HidDevice& device)
{
    const QString path = device.LockPath();
    for (const auto& other : devices_) {
        // Another collection of the same node already holds the lock, so this one shares it
        // instead of taking it again.
        if (other->lock_ && other->LockPath() == path) {
            device.lock_ = other->lock_;
            return true;
        }
    }
    QString holder;
    std::optional<ExclusiveLock> lock = ExclusiveLock::Take(path, holder);
    if (!lock) {
        qCDebug(lcHid).noquote() << device.Describe() << "is in use by" << holder;
        // Emits only when the holder differs from the last one seen, so two busy check-outs by the
        // same holder give one DeviceBusy.
        if (std::exchange(busyHolder_, holder) != holder)
            emit DeviceBusy(holder);
        return false;
    }
    device.lock_ = std::make_shared<ExclusiveLock>(std::move(*lock));
    return true;
}

void HidController::MarkUnplugged(HidDevice& device)
{
    if (!device.IsPluggedIn())
        return;
    device.SetPluggedIn(false);
    HidTrace::DeviceEvent(HidTrace::Event::Removal, device);
    if (!device.IsCheckedOut())
        Remove(device);
}

void HidController::Remove(HidDevice& device)
{
    std::erase_if(devices_, [&device](const auto& owned) { return owned.get() == &device; });
}

void HidController::PostInputReport(const HidDevice& device, QByteArray report)
{
    // The device is named by its serial; it is looked up again on the GUI
    // thread, where it may be gone already.
    const std::uint64_t serial = device.Serial();
    QMetaObject::invokeMethod(
        this, [this, serial, report = std::move(report)] { DeliverInputReport(serial, report); }, Qt::QueuedConnection);
}

void HidController::DeliverInputReport(std::uint64_t deviceSerial, const QByteArray& report)
{
    const auto found = std::find_if(devices_.begin(), devices_.end(),
                                    [deviceSerial](const auto& owned) { return owned->Serial() == deviceSerial; });
    // Drops reports of devices removed since posting, and empty reports, which have no report id
    // byte.
    if (found == devices_.end() || report.isEmpty())
        return;
    HidDevice* device = found->get();
    const auto reportId = static_cast<std::uint8_t>(report.at(0));
    if (!device->IsCheckedOut() || !device->IsPluggedIn() || !device->UsesInputReportId(reportId))
        return;
    HidTrace::Transfer(
        HidTrace::Kind::Input,
        {reinterpret_cast<const std::uint8_t*>(report.constData()), static_cast<std::size_t>(report.size())}, true);
    // The id byte is stripped: a report 05 AA BB gives reportId 5 and data AA BB.
    emit DeviceData(device, reportId, report.mid(1));
}

void HidController::PostRescan()
{
    // A rescan already queued absorbs this request, so a burst of notices before it runs gives one
    // Enumerate.
    if (std::exchange(rescanPosted_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before enumerating, so a notice that arrives during Enumerate or a
            // DeviceChange handler queues a fresh rescan.
            rescanPosted_ = false;
            Enumerate();
            emit DeviceChange();
        },
        Qt::QueuedConnection);
}

void HidController::CloseAll()
{
    for (const auto& device : devices_) {
        if (device->IsCheckedOut())
            CloseDevice(*device);
    }
}

} // namespace j460::platform
