#include "platform/KeyboardLayout.h"
#include "platform/X11Display.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace j460::platform {
namespace {

// X11 key codes are Linux input event codes shifted by 8.
constexpr int kX11KeycodeOffset = 8;

bool IsKeypadKeysym(KeySym keysym)
{
    return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

class X11KeyboardLayout final : public KeyboardLayout
{
public:
    QString KeyCharacter(int evdevCode) const override
    {
        Display* display = SharedX11Display();
        const int keycode = evdevCode + kX11KeycodeOffset;
        if (!display || keycode > 255)
            return {};
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        const KeySym keysym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), state.group, 0);
        // Keypad keys keep their table names: "7" alone would hide "NPAD 7".
        if (keysym == NoSymbol || IsKeypadKeysym(keysym))
            return {};
        const char32_t character = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
        const QString text = QString::fromUcs4(&character, 1);
        if (character == 0 || !text.at(0).isPrint() || text.at(0).isSpace())
            return {};
        return text;
    }
};

KeyboardLayout* overrideLayout = nullptr;

} // namespace

KeyboardLayout& CurrentKeyboardLayout()
{
    static X11KeyboardLayout systemLayout;
    return overrideLayout ? *overrideLayout : systemLayout;
}

void UseKeyboardLayout(KeyboardLayout* layout)
{
    overrideLayout = layout;
}

} // namespace j460::platform
