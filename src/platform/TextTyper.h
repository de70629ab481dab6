#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace j460::platform {

// Types a text into the window that has the input focus, whatever program
// it belongs to, as if it came from the keyboard.
class TextTyper
{
public:
    enum class Result {
        Typed,       // every character goes to the focused window
        NoFocus,     // no window has the focus: nothing is typed
        NotPossible, // this desktop lets no program type into others
    };

    virtual ~TextTyper() = default;
    // Every character of the text, any script, in order. Typing may go on
    // after the call returns; a text typed meanwhile follows it.
    virtual Result Type(const QString& text) = 0;
};

// A key every few milliseconds: fast, and slow enough for programs that
// drop keys arriving all at once.
constexpr int kKeyIntervalMs = 4;

// Where the desktop portal's restore token is kept between runs: with it the
// portal gives the permission the user granted once without asking again.
struct PortalTokenStore
{
    std::function<QString()> load;
    std::function<void(const QString&)> save;
};

// Every way the session offers, as one: X11 windows (XWayland ones too)
// through the X test extension; native Wayland windows through the
// compositor's virtual keyboard, else the desktop portal (whose refusal is
// told through the handler); one that types nothing where there is none.
std::unique_ptr<TextTyper> MakeTextTyper(PortalTokenStore tokens, std::function<void()> refused);

// Through the X test extension, when the program's windows are on an X server; else nullptr.
std::unique_ptr<TextTyper> MakeX11TextTyper();

// Through a virtual keyboard of the Wayland compositor, when it offers one; else nullptr.
std::unique_ptr<TextTyper> MakeWaylandTextTyper();

} // namespace j460::platform
