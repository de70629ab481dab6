#include "platform/hid/HidapiController.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSocketNotifier>

#include <hidapi/hidapi.h>
#include <libudev.h>

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <thread>

namespace j460::platform {
namespace {

constexpr int kReadTimeoutMs = 50; // how quickly a reader notices it must stop
constexpr std::size_t kMaxInputReport = 4096;
constexpr char kUsbBus[] = "0003:"; // the bus in a HID device's HID_ID

struct UdevDeleter
{
    void operator()(udev* handle) const { udev_unref(handle); }
    void operator()(udev_enumerate* handle) const { udev_enumerate_unref(handle); }
    void operator()(udev_monitor* handle) const { udev_monitor_unref(handle); }
    void operator()(udev_device* handle) const { udev_device_unref(handle); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

struct HidDeleter
{
    void operator()(hid_device* handle) const { hid_close(handle); }
    void operator()(hid_device_info* list) const { hid_free_enumeration(list); }
};

QString ErrorText(hid_device* handle)
{
    const wchar_t* text = hid_error(handle);
    return text ? QString::fromWCharArray(text) : QStringLiteral("unknown error");
}

QByteArray Property(udev_device* device, const char* name)
{
    const char* value = udev_device_get_property_value(device, name);
    return value ? QByteArray(value) : QByteArray();
}

// What the interfaces of one physical device share: vendor and product, the
// serial, and the physical path before its "/input<N>", as USB interfaces do.
QByteArray PhysicalDeviceKey(udev_device* hid)
{
    QByteArray phys = Property(hid, "HID_PHYS");
    if (const qsizetype interfaceAt = phys.lastIndexOf("/input"); interfaceAt >= 0)
        phys.truncate(interfaceAt);
    return Property(hid, "HID_ID") + ' ' + Property(hid, "HID_UNIQ") + ' ' + phys;
}

// The version of a USB HID device made from user space (uhid): it has no
// USB parent whose bcdDevice hidapi could read, and the kernel shows its version
// only on the input devices made from it, which a vendor interface has none
// of. It is taken from such an input device of an interface of the same
// physical device; none while there is none (yet).
std::optional<std::uint16_t> VirtualDeviceVersion(udev* context, udev_device* hid)
{
    const QByteArray key = PhysicalDeviceKey(hid);
    UdevPtr<udev_enumerate> inputs(udev_enumerate_new(context));
    if (!inputs || udev_enumerate_add_match_subsystem(inputs.get(), "input") < 0
        || udev_enumerate_add_match_sysattr(inputs.get(), "id/version", nullptr) < 0
        || udev_enumerate_scan_devices(inputs.get()) < 0)
        return std::nullopt;
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(inputs.get()); entry;
         entry = udev_list_entry_get_next(entry)) {
        UdevPtr<udev_device> input(udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
        if (!input)
            continue;
        udev_device* owner = udev_device_get_parent_with_subsystem_devtype(input.get(), "hid", nullptr);
        const char* version = owner ? udev_device_get_sysattr_value(input.get(), "id/version") : nullptr;
        if (version && PhysicalDeviceKey(owner) == key)
            return static_cast<std::uint16_t>(QByteArray(version).toUInt(nullptr, 16));
    }
    return std::nullopt;
}

// The hidraw node's sysfs facts: its report descriptor, the USB device number
// and, for a USB device made from user space, its version.
struct NodeFacts
{
    QByteArray descriptor;
    QString syspath;
    QString deviceNumber;
    bool madeFromUserSpace = false;
    std::optional<std::uint16_t> virtualVersion;
};

NodeFacts ReadNodeFacts(udev* context, const QString& devicePath)
{
    NodeFacts facts;
    const QString name = QFileInfo(devicePath).fileName(); // "hidrawN"
    UdevPtr<udev_device> node(udev_device_new_from_subsystem_sysname(context, "hidraw", name.toUtf8().constData()));
    if (!node)
        return facts;
    facts.syspath = QString::fromUtf8(udev_device_get_syspath(node.get()));
    QFile descriptor(facts.syspath + QStringLiteral("/device/report_descriptor"));
    if (descriptor.open(QIODevice::ReadOnly))
        facts.descriptor = descriptor.readAll();
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(node.get(), "usb", "usb_device");
    const char* devnum = usb ? udev_device_get_sysattr_value(usb, "devnum") : nullptr;
    facts.deviceNumber = devnum ? QString::fromUtf8(devnum) : QStringLiteral("0");
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(node.get(), "hid", nullptr);
    facts.madeFromUserSpace = !usb && hid && Property(hid, "HID_ID").startsWith(kUsbBus);
    if (facts.madeFromUserSpace)
        facts.virtualVersion = VirtualDeviceVersion(context, hid);
    return facts;
}

// One open hidraw node and its reader thread; closing joins the thread first.
// The reader is the first to see the node go: it calls lost then.
class OpenNode
{
public:
    OpenNode(hid_device* handle, std::function<void(QByteArray)> deliver, std::function<void()> lost, bool prefixId)
        : handle_(handle), deliver_(std::move(deliver)), lost_(std::move(lost)), prefixId_(prefixId),
          reader_([this] { ReadLoop(); })
    {
    }
    ~OpenNode()
    {
        stop_ = true;
        reader_.join();
    }
    hid_device* Handle() const { return handle_.get(); }

private:
    void ReadLoop()
    {
        std::uint8_t buffer[kMaxInputReport + 1];
        std::uint8_t* const target = prefixId_ ? buffer + 1 : buffer;
        buffer[0] = 0;
        while (!stop_) {
            const int count = hid_read_timeout(handle_.get(), target, kMaxInputReport, kReadTimeoutMs);
            if (count < 0) {
                lost_();
                return;
            }
            if (count > 0)
                deliver_(QByteArray(reinterpret_cast<const char*>(buffer), count + (prefixId_ ? 1 : 0)));
        }
    }

    std::unique_ptr<hid_device, HidDeleter> handle_;
    std::function<void(QByteArray)> deliver_;
    std::function<void()> lost_;
    bool prefixId_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

class HidapiDevice final : public HidDevice
{
public:
    HidapiDevice(HidIdentity identity, CollectionCaps caps, QByteArray path)
        : HidDevice(std::move(identity), std::move(caps)), path_(std::move(path))
    {
    }

    const QByteArray& Path() const { return path_; }
    void Open(std::unique_ptr<OpenNode> node) { node_ = std::move(node); }
    void Close() { node_.reset(); }

protected:
    TransferOutcome DoWrite(std::span<const std::uint8_t> report) override
    {
        return Outcome(hid_write(Handle(), report.data(), report.size()));
    }
    TransferOutcome DoGetFeature(std::span<std::uint8_t> buffer) override
    {
        return Outcome(hid_get_feature_report(Handle(), buffer.data(), buffer.size()));
    }
    TransferOutcome DoSetFeature(std::span<const std::uint8_t> report) override
    {
        return Outcome(hid_send_feature_report(Handle(), report.data(), report.size()));
    }
    QString LockPath() const override { return QFile::decodeName(path_); }

private:
    hid_device* Handle() const { return node_ ? node_->Handle() : nullptr; }
    TransferOutcome Outcome(int result) const
    {
        if (!Handle())
            return TransferOutcome::Failed(QStringLiteral("not open"));
        if (result < 0)
            return TransferOutcome::Failed(ErrorText(Handle()));
        return TransferOutcome::Done(static_cast<std::size_t>(result));
    }

    QByteArray path_;
    std::unique_ptr<OpenNode> node_;
};

} // namespace

// The udev context and its hidraw monitor, watched on the GUI thread.
class HidapiController::Monitor
{
public:
    explicit Monitor(HidapiController& owner) : context_(udev_new())
    {
        if (!context_)
            return;
        monitor_.reset(udev_monitor_new_from_netlink(context_.get(), "udev"));
        if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "hidraw", nullptr) < 0
            || udev_monitor_enable_receiving(monitor_.get()) < 0) {
            qCWarning(lcHid) << "no udev monitor: devices plugged in later are not seen";
            monitor_.reset();
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_.get()), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, &owner, [this, &owner] {
            while (UdevPtr<udev_device> event{udev_monitor_receive_device(monitor_.get())})
                qCDebug(lcHid) << "udev" << udev_device_get_action(event.get()) << udev_device_get_sysname(event.get());
            owner.PostRescan();
        });
    }

    udev* Context() const { return context_.get(); }

private:
    UdevPtr<udev> context_;
    UdevPtr<udev_monitor> monitor_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

HidapiController::HidapiController(QObject* parent) : HidController(parent)
{
    if (hid_init() != 0)
        qCWarning(lcHid) << "hidapi failed to start:" << ErrorText(nullptr);
    monitor_ = std::make_unique<Monitor>(*this);
}

HidapiController::~HidapiController()
{
    CloseAll();
    monitor_.reset();
    hid_exit();
}

void HidapiController::Enumerate()
{
    std::unique_ptr<hid_device_info, HidDeleter> list(hid_enumerate(0, 0));
    // hidapi lists a node once per top-level collection; the node's own
    // descriptor gives the collections, so each node is taken once.
    std::set<QByteArray> present;
    std::set<QString> listed;
    for (HidDevice* device : Devices())
        listed.insert(device->PnpIdentity());
    std::set<QString> found;
    for (const hid_device_info* info = list.get(); info; info = info->next) {
        const QByteArray path(info->path);
        if (!present.insert(path).second)
            continue;
        const NodeFacts facts = monitor_->Context() ? ReadNodeFacts(monitor_->Context(), QString::fromUtf8(path))
                                                    : NodeFacts{};
        // A device made from user space waits for its version: the next
        // device change (its keyboard interface's node) brings it.
        if (facts.madeFromUserSpace && !facts.virtualVersion)
            continue;
        const QString pnp = facts.syspath + u'#' + facts.deviceNumber;
        found.insert(pnp);
        if (listed.contains(pnp))
            continue;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(facts.descriptor.constData());
        for (const CollectionCaps& caps :
             ParseReportDescriptor({bytes, static_cast<std::size_t>(facts.descriptor.size())})) {
            HidIdentity identity{info->vendor_id, info->product_id, facts.virtualVersion.value_or(info->release_number),
                                 info->product_string ? QString::fromWCharArray(info->product_string) : QString(), pnp};
            AddDevice(std::make_unique<HidapiDevice>(std::move(identity), caps, path));
        }
    }
    for (HidDevice* device : Devices()) {
        if (!found.contains(device->PnpIdentity()))
            MarkUnplugged(*device);
    }
}

bool HidapiController::OpenDevice(HidDevice& device)
{
    auto& node = static_cast<HidapiDevice&>(device);
    hid_device* handle = hid_open_path(node.Path().constData());
    if (!handle) {
        qCWarning(lcHid) << "hid_open_path failed:" << ErrorText(nullptr);
        return false;
    }
    auto deliver = [this, &device](QByteArray report) { PostInputReport(device, std::move(report)); };
    // udev's notice of the removal comes later, maybe after a command
    // has ended believing the keyboard still there.
    auto lost = [this] {
        QMetaObject::invokeMethod(
            this, [this] { PostRescan(); }, Qt::QueuedConnection);
    };
    node.Open(std::make_unique<OpenNode>(handle, std::move(deliver), std::move(lost), !device.UsesReportIds()));
    return true;
}

void HidapiController::CloseDevice(HidDevice& device)
{
    static_cast<HidapiDevice&>(device).Close();
}

} // namespace j460::platform
