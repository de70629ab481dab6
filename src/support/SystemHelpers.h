#pragma once

#include "platform/Process.h"

#include <QString>

#include <cstdint>

class QIODevice;
class QTimer;

namespace j460 {

namespace platform {
class ModifierKeys;
class PointerButtons;
}

// Folder of the running executable, with a trailing separator.
QString ProgramFolder();

// The file's version text: the program's own version for an empty path (the
// running executable); other files carry none and give an empty text.
QString FileVersionText(const QString& path = {});

// Binary-coded-decimal version: 0x0303 → "3.03", 0x1234 → "12.34".
QString FormatBcdVersion(std::uint16_t value);

// A monotonic millisecond clock truncated to 32 bits, wrapping like the tick count.
std::uint32_t TickCount();

// One line on standard error, the program's only debugging output.
void OutputDebugLine(const QString& line);

// Restarts a running timer (or any timer with force) so its interval starts anew.
void RestartTimer(QTimer* timer, bool force);

// Virtual-key codes that IsKeyDown answers.
enum VirtualKey : int {
    kVkLeftButton = 0x01,
    kVkRightButton = 0x02,
    kVkMiddleButton = 0x04,
    kVkShift = 0x10,
    kVkControl = 0x11,
    kVkMenu = 0x12,
};

// The keys and mouse buttons held down now, as the desktop's pieces tell
// them; the program shell makes it, tests make it of fakes.
class KeyState
{
public:
    KeyState(const platform::PointerButtons& buttons, const platform::ModifierKeys& modifiers)
        : buttons_(buttons), modifiers_(modifiers)
    {
    }

    // Whether the key is down now. The left and right buttons are the logical
    // ones: with swapped buttons, asking for the left reads the physical right.
    bool IsKeyDown(int virtualKey) const;

private:
    const platform::PointerButtons& buttons_;
    const platform::ModifierKeys& modifiers_;
};

// Size of the open file, its position kept; -1 without one.
qint64 StreamSize(QIODevice* stream);

// The "no colour" / "keep the current colour" value.
inline constexpr std::uint32_t kNoColour = 0x80000000u;

// Stores red, green, blue (low byte first) into the three bytes; with
// kNoColour leaves them and returns the colour they hold.
std::uint32_t StoreColorBytes(std::uint8_t* bytes, std::uint32_t colour);

// The process that owns a window, as the single-instance channel names it by
// process id; none on failure.
platform::ProcessHandle OpenWindowProcess(qint64 ownerPid);

// Waits up to timeoutMs for the process to end: true while it still runs
// after the time-out; false when it ended, the wait failed or there is no
// handle. Writes one result line to the debugging output.
bool KolWindow_IsProcessExist(const platform::ProcessHandle& process, int timeoutMs);

// Ends the process (its exit reported as 0 to nobody: there is no parent to tell).
bool TerminateWindowProcess(const platform::ProcessHandle& process);

// Lets a private message through the system's message filter. No such filter
// exists here: always false ("not available").
bool AllowWindowMessage(unsigned message, bool remove);

// Whether skinned scroll bars and popup menus can be drawn: the Windows
// version rule (NT above 4, minor version not 0), and always true here, where
// the toolkit draws every control itself.
bool IsSkinnableSystemVersion(int major, int minor);
bool IsSkinnableWindows();

} // namespace j460
