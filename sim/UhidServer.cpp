#include "sim/UhidServer.h"

#include "sim/Descriptors.h"
#include "sim/Keyboard.h"

#include <QSocketNotifier>
#include <QTextStream>

#include <linux/input.h>
#include <linux/uhid.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace j460::sim {
namespace {

constexpr char kUhidPath[] = "/dev/uhid";

QString OpenFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return QStringLiteral("cannot open /dev/uhid: the uhid module is not loaded (sudo modprobe uhid)");
    case EACCES:
    case EPERM: return QStringLiteral("cannot open /dev/uhid: permission denied (run j460-sim --uhid as root)");
    default: return QStringLiteral("cannot open /dev/uhid: %1").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Copies the text into a zero-filled field of the event, keeping its last byte zero.
template <std::size_t N>
void CopyText(__u8 (&field)[N], const QByteArray& text)
{
    std::copy_n(text.constData(), std::min<std::size_t>(static_cast<std::size_t>(text.size()), N - 1), field);
}

void Complain(const QString& what)
{
    QTextStream(stderr) << "j460-sim: " << what << ": " << QString::fromLocal8Bit(std::strerror(errno)) << Qt::endl;
}

std::unique_ptr<uhid_event> AnswerGetReport(Keyboard& keyboard, std::uint32_t plug, int index,
                                            const uhid_get_report_req& request)
{
    auto reply = std::make_unique<uhid_event>();
    reply->type = UHID_GET_REPORT_REPLY;
    uhid_get_report_reply_req& answer = reply->u.get_report_reply;
    answer.id = request.id;
    // The kernel does not say how much the reader asked for: the whole
    // report goes back and the kernel cuts it to the reader's buffer.
    const std::span<std::uint8_t> buffer(answer.data, 1 + FeatureReportBytes(request.rnum));
    buffer[0] = request.rnum;
    const platform::TransferOutcome outcome = request.rtype == UHID_FEATURE_REPORT
        ? keyboard.GetFeature(plug, index, buffer)
        : platform::TransferOutcome::Failed(QStringLiteral("not a feature report"));
    answer.err = outcome.ok ? 0 : EIO;
    answer.size = static_cast<__u16>(outcome.count);
    return reply;
}

std::unique_ptr<uhid_event> AnswerSetReport(Keyboard& keyboard, std::uint32_t plug, int index,
                                            const uhid_set_report_req& request)
{
    auto reply = std::make_unique<uhid_event>();
    reply->type = UHID_SET_REPORT_REPLY;
    reply->u.set_report_reply.id = request.id;
    const std::span<const std::uint8_t> report(request.data, std::min<std::size_t>(request.size, UHID_DATA_MAX));
    const platform::TransferOutcome outcome = request.rtype == UHID_FEATURE_REPORT
        ? keyboard.SetFeature(plug, index, report)
        : keyboard.Write(plug, index, report);
    reply->u.set_report_reply.err = outcome.ok ? 0 : EIO;
    return reply;
}

// The keyboard's side of one event of the kernel; the reply, none for an
// event that takes none.
std::unique_ptr<uhid_event> Answer(Keyboard& keyboard, std::uint32_t plug, int index, const uhid_event& event)
{
    switch (event.type) {
    case UHID_OUTPUT:
        keyboard.Write(plug, index, {event.u.output.data, std::min<std::size_t>(event.u.output.size, UHID_DATA_MAX)});
        return nullptr;
    case UHID_GET_REPORT: return AnswerGetReport(keyboard, plug, index, event.u.get_report);
    case UHID_SET_REPORT: return AnswerSetReport(keyboard, plug, index, event.u.set_report);
    default: // start, stop, open, close
        return nullptr;
    }
}

} // namespace

// One opened /dev/uhid: the HID device of one interface while the keyboard
// is plugged in. Closing it destroys the device.
class UhidServer::Interface
{
public:
    Interface(int index, int fd) : index_(index), fd_(fd), notifier_(fd, QSocketNotifier::Read) {}
    ~Interface() { ::close(fd_); }
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    int Index() const { return index_; }
    QSocketNotifier& Notifier() { return notifier_; }
    // The plug the device belongs to; 0 while there is no device.
    std::uint32_t DeviceNumber() const { return deviceNumber_; }

    void Create(const platform::HidInterfaceInfo& info, std::uint32_t deviceNumber)
    {
        auto event = std::make_unique<uhid_event>();
        event->type = UHID_CREATE2;
        uhid_create2_req& create = event->u.create2;
        CopyText(create.name, info.productName.toUtf8());
        CopyText(create.phys, QStringLiteral("j460-sim/input%1").arg(index_).toUtf8());
        create.rd_size = static_cast<__u16>(std::min<qsizetype>(info.reportDescriptor.size(), HID_MAX_DESCRIPTOR_SIZE));
        std::copy_n(info.reportDescriptor.constData(), create.rd_size, create.rd_data);
        create.bus = BUS_USB;
        create.vendor = info.vendorId;
        create.product = info.productId;
        create.version = info.versionNumber;
        if (Send(*event))
            deviceNumber_ = deviceNumber;
        else
            Complain(QStringLiteral("the kernel refused interface %1").arg(index_));
    }

    void Destroy()
    {
        if (deviceNumber_ == 0)
            return;
        auto event = std::make_unique<uhid_event>();
        event->type = UHID_DESTROY;
        Send(*event);
        deviceNumber_ = 0;
    }

    bool Send(const uhid_event& event) const { return ::write(fd_, &event, sizeof event) == sizeof event; }
    // The next event of the kernel; false when none is waiting.
    bool Receive(uhid_event& event) const { return ::read(fd_, &event, sizeof event) > 0; }

private:
    int index_;
    int fd_;
    QSocketNotifier notifier_;
    std::uint32_t deviceNumber_ = 0;
};

UhidServer::UhidServer(Keyboard& keyboard, QObject* parent) : QObject(parent), keyboard_(keyboard) {}

UhidServer::~UhidServer()
{
    keyboard_.SetListener(nullptr);
}

bool UhidServer::Open(QString* error)
{
    const std::size_t count = keyboard_.State().interfaces.size();
    for (std::size_t index = 0; index < count; ++index) {
        const int fd = ::open(kUhidPath, O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            if (error)
                *error = OpenFailure(errno);
            interfaces_.clear();
            return false;
        }
        auto& interface = *interfaces_.emplace_back(std::make_unique<Interface>(static_cast<int>(index), fd));
        connect(&interface.Notifier(), &QSocketNotifier::activated, this, [this, &interface] { Serve(interface); });
    }
    keyboard_.SetListener(this);
    StateChanged();
    return true;
}

void UhidServer::Serve(Interface& interface)
{
    auto event = std::make_unique<uhid_event>();
    serving_ = &interface;
    while (interface.Receive(*event)) {
        const std::uint32_t plug = interface.DeviceNumber();
        const std::unique_ptr<uhid_event> reply = Answer(keyboard_, plug, interface.Index(), *event);
        // A request that unplugged the keyboard was failed by the kernel already.
        if (reply && interface.DeviceNumber() == plug)
            interface.Send(*reply);
    }
    serving_ = nullptr;
}

void UhidServer::InputReport(std::uint32_t deviceNumber, int interfaceIndex, const QByteArray& report)
{
    if (interfaceIndex < 0 || interfaceIndex >= static_cast<int>(interfaces_.size()))
        return;
    const Interface& interface = *interfaces_[static_cast<std::size_t>(interfaceIndex)];
    if (interface.DeviceNumber() != deviceNumber)
        return;
    auto event = std::make_unique<uhid_event>();
    event->type = UHID_INPUT2;
    event->u.input2.size = static_cast<__u16>(std::min<qsizetype>(report.size(), UHID_DATA_MAX));
    std::copy_n(report.constData(), event->u.input2.size, event->u.input2.data);
    if (!interface.Send(*event))
        Complain(QStringLiteral("an input report was lost"));
}

// Plugging in creates the devices, unplugging destroys them, and a new plug
// (a reboot, a new version) replaces them.
void UhidServer::StateChanged()
{
    const platform::HidEndpointState state = keyboard_.State();
    const std::uint32_t wanted = state.plugged ? state.deviceNumber : 0;
    // While the kernel waits for an answer it holds the lock of every hidraw
    // node, which destroying a device needs: the device it waits on goes
    // first, failing the request, or the others wait for its 5 s time-out.
    if (serving_ && serving_->DeviceNumber() != wanted)
        serving_->Destroy();
    for (const auto& interface : interfaces_) {
        if (interface->DeviceNumber() == wanted)
            continue;
        interface->Destroy();
        const auto index = static_cast<std::size_t>(interface->Index());
        if (wanted != 0 && index < state.interfaces.size())
            interface->Create(state.interfaces[index], wanted);
    }
}

} // namespace j460::sim
