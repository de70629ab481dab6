#include "platform/KeyboardLayout.h"
#include "platform/X11Display.h"

#include <optional>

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

// The names of all keys are read together, one question each; the layout
// group they need changes only when the user switches layouts, and the
// server then tells the clients that asked to hear of it.
class X11KeyboardLayout final : public KeyboardLayout
{
public:
    QString KeyCharacter(int evdevCode) const override
    {
        Display* display = SharedX11Display();
        const int keycode = evdevCode + kX11KeycodeOffset;
        if (!display || keycode > 255)
            return {};
        const KeySym keysym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), Group(display), 0);
        // Keypad keys keep their table names: "7" alone would hide "NPAD 7".
        if (keysym == NoSymbol || IsKeypadKeysym(keysym))
            return {};
        const char32_t character = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keysym));
        const QString text = QString::fromUcs4(&character, 1);
        if (character == 0 || !text.at(0).isPrint() || text.at(0).isSpace())
            return {};
        return text;
    }

private:
    int Group(Display* display) const
    {
        if (!group_) {
            noticeBase_ = HearOfGroupChanges(display);
            group_ = ReadGroup(display);
        } else if (GroupChanged(display)) {
            group_ = ReadGroup(display);
        }
        return *group_;
    }

    // The extension's event base once its group notices are asked for.
    static std::optional<int> HearOfGroupChanges(Display* display)
    {
        int opcode = 0;
        int eventBase = 0;
        int errorBase = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor))
            return std::nullopt;
        XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
        return eventBase;
    }

    static int ReadGroup(Display* display)
    {
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        return state.group;
    }

    // Takes the group notices from the connection without waiting (and
    // leaves every other event to whoever reads it). Without the extension's
    // notices the group is asked every time.
    bool GroupChanged(Display* display) const
    {
        if (!noticeBase_)
            return true;
        const auto isGroupChange = [](Display*, XEvent* event, XPointer base) -> Bool {
            return event->type == *reinterpret_cast<int*>(base)
                && reinterpret_cast<XkbAnyEvent*>(event)->xkb_type == XkbStateNotify;
        };
        return TakeMatchingEvents(display, isGroupChange, reinterpret_cast<XPointer>(&*noticeBase_));
    }

    mutable std::optional<int> group_;
    mutable std::optional<int> noticeBase_;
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
