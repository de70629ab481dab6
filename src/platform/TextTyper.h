#pragma once

#include <QString>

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
        NotPossible, // this desktop lets no program type into others (Wayland)
    };

    virtual ~TextTyper() = default;
    // Every character of the text, any script, in order. Typing may go on
    // after the call returns; a text typed meanwhile follows it.
    virtual Result Type(const QString& text) = 0;
};

// On X11 through the X test extension; elsewhere one that types nothing.
std::unique_ptr<TextTyper> MakeTextTyper();

} // namespace j460::platform
