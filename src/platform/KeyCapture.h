#pragma once

#include <cstdint>
#include <memory>

namespace j460::platform {

// The flag of a key event that is a release; the extended and injected flags
// are those of support/KeyNames.h.
inline constexpr std::uint32_t kHookFlagReleased = 0x80;

// A key event as a low-level keyboard hook reports it.
struct HookKeyEvent
{
    std::uint32_t virtualKey = 0; // unknown on Linux: the scan code names the key
    std::uint32_t scanCode = 0;   // set-1 scan code; 0 for a key without one
    std::uint32_t flags = 0;      // extended 0x01, injected 0x10, released 0x80
    std::uint32_t time = 0;       // milliseconds, wrapping at 32 bits
};

// Whoever takes the captured keys.
class KeySink
{
public:
    // One key event; true keeps it from the program's window it was typed
    // into. Keys typed into other programs are never kept from them.
    virtual bool OnHookKey(const HookKeyEvent& event) = 0;
    // Whether the key typed into one of the program's windows now would be
    // kept from it; asked where a key is seen twice and delivered only once.
    virtual bool SwallowsKey(const HookKeyEvent& event) const = 0;

protected:
    ~KeySink() = default;
};

// The program's keyboard capture for the macro recorder.
class KeyCapture
{
public:
    virtual ~KeyCapture() = default;
    // Every key event goes to the sink until Stop; starting again while
    // started only changes the sink.
    virtual void Start(KeySink& sink) = 0;
    virtual void Stop() = 0;
    // Whether keys typed into other programs reach the sink too; when not,
    // only keys typed into the program's own windows do.
    virtual bool SeesOtherPrograms() const = 0;
};

// On X11 with XInput 2 a capture that sees every key typed on the display;
// elsewhere (Wayland, no X server) one that sees the program's windows only.
std::unique_ptr<KeyCapture> MakeKeyCapture();

} // namespace j460::platform
