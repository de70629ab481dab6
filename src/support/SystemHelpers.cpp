/*
 * Small bridges from Windows-style calls to Qt and POSIX: finding the executable and its version,
 * formatting BCD versions, a wrapping millisecond clock, debug lines, timer restarts, held keys
 * and buttons, stream sizes, colour bytes, and waiting on or ending a window's owning process. The
 * functions share no state. KeyState only reads the pointer and modifier objects it was built
 * with, and the process helpers work on the ProcessHandle that OpenWindowProcess returns.
 */
#include "support/SystemHelpers.h"

#include "platform/ModifierKeys.h"
#include "platform/PointerButtons.h"
#include "support/Version.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QTimer>

#include <unistd.h>

namespace j460 {
namespace {

QString ExecutablePath()
{
    // Before a QCoreApplication exists, applicationFilePath cannot be asked, so the path comes
    // from the Linux /proc link to the running image, resolved to its real file.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QChar HexDigit(unsigned nibble)
{
    // Only the low four bits count, so callers can pass shifted values unmasked: 0x12 gives '2'.
    return QChar(u"0123456789ABCDEF"[nibble & 0xF]);
}

} // namespace

QString ProgramFolder()
{
    QString folder = QFileInfo(ExecutablePath()).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString FileVersionText(const QString& path)
{
    // Compares the files, not the texts, so another spelling of the executable's path still gets
    // the version.
    if (path.isEmpty() || QFileInfo(path) == QFileInfo(ExecutablePath()))
        return QString::fromLatin1(kProgramVersion);
    return {};
}

QString FormatBcdVersion(std::uint16_t value)
{
    QString text;
    // The leading digit shows only when it is nonzero: 0x0110 gives "1.10", 0x1110 gives "11.10".
    if (value >= 0x1000)
        text += HexDigit(value >> 12);
    text += HexDigit(value >> 8);
    text += u'.';
    text += HexDigit(value >> 4);
    text += HexDigit(value);
    return text;
}

std::uint32_t TickCount()
{
    // Monotonic milliseconds since boot, like the tick count it stands for.
    QElapsedTimer now;
    now.start();
    return static_cast<std::uint32_t>(now.msecsSinceReference());
}

// Off unless asked for: QT_LOGGING_RULES="j460.debugline=true".
Q_LOGGING_CATEGORY(lcDebugOutput, "j460.debugline", QtWarningMsg)

void OutputDebugLine(const QString& line)
{
    qCDebug(lcDebugOutput).noquote() << line;
}

void RestartTimer(QTimer* timer, bool force)
{
    // A null timer is ignored, and a stopped timer stays stopped unless force asks for it to be
    // started.
    if (!timer || (!timer->isActive() && !force))
        return;
    timer->stop();
    timer->start();
}

bool KeyState::IsKeyDown(int virtualKey) const
{
    using platform::MouseButton;
    switch (virtualKey) {
    case kVkLeftButton:
        // With swapped buttons the logical left is the physical right; the right button below
        // mirrors this.
        return buttons_.PhysicalButtonDown(buttons_.ButtonsSwapped() ? MouseButton::Right : MouseButton::Left);
    case kVkRightButton:
        return buttons_.PhysicalButtonDown(buttons_.ButtonsSwapped() ? MouseButton::Left : MouseButton::Right);
    case kVkMiddleButton: return buttons_.PhysicalButtonDown(MouseButton::Middle);
    case kVkShift: return modifiers_.Down(platform::Modifier::Shift);
    case kVkControl: return modifiers_.Down(platform::Modifier::Control);
    case kVkMenu: return modifiers_.Down(platform::Modifier::Alt);
    default: return false;
    }
}

qint64 StreamSize(QIODevice* stream)
{
    if (!stream)
        return -1;
    const qint64 position = stream->pos();
    const qint64 size = stream->size();
    // Returns to the position read before the size was asked.
    stream->seek(position);
    return size;
}

std::uint32_t StoreColorBytes(std::uint8_t* bytes, std::uint32_t colour)
{
    // Reads the colour back: bytes 0x11, 0x22, 0x33 give 0x332211.
    if (colour == kNoColour)
        return bytes[0] | (bytes[1] << 8) | (static_cast<std::uint32_t>(bytes[2]) << 16);
    // Bits above the low 24 do not reach the bytes but stay in the returned value.
    bytes[0] = static_cast<std::uint8_t>(colour & 0xFF);
    bytes[1] = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
    bytes[2] = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
    return colour;
}

platform::ProcessHandle OpenWindowProcess(qint64 ownerPid)
{
    return platform::ProcessHandle::Open(static_cast<pid_t>(ownerPid));
}

bool KolWindow_IsProcessExist(const platform::ProcessHandle& process, int timeoutMs)
{
    using Result = platform::ProcessHandle::WaitResult;
    QString error;
    const Result result = process.Wait(timeoutMs, &error);
    const QString prefix = QStringLiteral("KolWindow_IsProcessExist---return ");
    switch (result) {
    // A wait that times out means the process is still running, hence true.
    case Result::TimedOut: OutputDebugLine(prefix + QStringLiteral("WAIT_TIMEOUT")); return true;
    case Result::Ended: OutputDebugLine(prefix + QStringLiteral("WAIT_OBJECT_0")); return false;
    case Result::Failed: OutputDebugLine(prefix + QStringLiteral("WAIT_FAIL ") + error); return false;
    }
    // Reached only for a result outside the three cases.
    return false;
}

bool TerminateWindowProcess(const platform::ProcessHandle& process)
{
    constexpr int kGraceMs = 2000;
    return process.Terminate(kGraceMs);
}

bool AllowWindowMessage(unsigned /*message*/, bool /*remove*/)
{
    return false;
}

bool IsSkinnableSystemVersion(int major, int minor)
{
    return major > 4 && minor != 0;
}

bool IsSkinnableWindows()
{
    return true;
}

} // namespace j460
