/*
 * Formats transfer lines and device-event lines and appends them to the file named by
 * J460_HID_TRACE. The variable is read once, when the function-local TraceFile is first built.
 * With the variable unset, both entry points return before any formatting. The file is opened when
 * the first line is written, under a mutex, so lines from several threads do not mix.
 */
#include "platform/hid/HidTrace.h"

#include "platform/hid/HidDevice.h"
#include "support/SystemHelpers.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace j460::platform {
namespace {

class TraceFile
{
public:
    TraceFile() : name_(qEnvironmentVariable("J460_HID_TRACE")) {}

    const QString& Name() const { return name_; }

    // One write per line with O_APPEND, so lines of several processes
    // sharing the file never interleave.
    void Append(const QByteArray& line)
    {
        if (name_.isEmpty())
            return;
        QMutexLocker lock(&mutex_);
        if (!file_.isOpen()) {
            file_.setFileName(name_);
            // A failed open writes nothing and leaves the file closed, so the next line tries to
            // open it again.
            if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
                return;
        }
        file_.write(line);
    }

private:
    QString name_;
    QMutex mutex_;
    QFile file_;
};

TraceFile& Trace()
{
    static TraceFile trace;
    return trace;
}

const char* KindName(HidTrace::Kind kind)
{
    switch (kind) {
    case HidTrace::Kind::Output: return "> output";
    case HidTrace::Kind::Input: return "< input";
    case HidTrace::Kind::GetFeature: return "< get-feature";
    case HidTrace::Kind::SetFeature: return "> set-feature";
    }
    // Reached only for a value outside the four listed kinds.
    return "? unknown";
}

const char* EventName(HidTrace::Event event)
{
    switch (event) {
    case HidTrace::Event::Arrival: return "arrival";
    case HidTrace::Event::Removal: return "removal";
    case HidTrace::Event::CheckOut: return "check-out";
    case HidTrace::Event::CheckIn: return "check-in";
    }
    return "unknown";
}

// Keeps a line one line whatever a reason text holds.
QByteArray OneLine(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Both kinds of line break become spaces, so an error text spanning two lines stays on its
    // trace line.
    bytes.replace('\n', ' ').replace('\r', ' ');
    return bytes;
}

} // namespace

void HidTrace::Transfer(Kind kind, std::span<const std::uint8_t> bytes, bool ok, const QString& reason)
{
    if (Trace().Name().isEmpty())
        return;
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // The id is the first byte as two hex digits, or -- for an empty transfer.
    const QByteArray id = bytes.empty() ? QByteArray("--") : data.left(1).toHex().toUpper();
    // Bytes are printed only for a successful non-empty transfer, while the length is printed
    // either way.
    QByteArray line = QByteArray::number(TickCount()) + ' ' + KindName(kind) + ' ' + id + ' '
        + QByteArray::number(static_cast<qulonglong>(bytes.size())) + ' '
        + (ok && !bytes.empty() ? data.toHex().toUpper() : QByteArray("-")) + ' '
        + (ok ? QByteArray("ok") : "fail " + OneLine(reason)) + '\n';
    Trace().Append(line);
}

void HidTrace::DeviceEvent(Event event, const HidDevice& device)
{
    if (Trace().Name().isEmpty())
        return;
    Trace().Append(QByteArray::number(TickCount()) + " = " + EventName(event) + ' ' + OneLine(device.Describe())
                   + '\n');
}

QString HidTrace::FileName()
{
    return Trace().Name();
}

} // namespace j460::platform
