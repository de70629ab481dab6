// Typing through the X test extension. Characters the keyboard map has in the
// active layout are typed with their own keys (programs that read key codes,
// such as games under Wine, understand those); the others are bound for a
// moment to spare key codes, a batch at a time, and typed there.
#include "platform/TextTyper.h"

#include "platform/TextKeysyms.h"
#include "platform/X11Display.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

// After Qt: Xlib defines macros (None, KeyPress) that Qt's headers use as names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace j460::platform {
namespace {

// A program reads a changed key map when it comes to the change among its
// events: the keys wait this long after binding, the unbinding after typing.
constexpr int kKeymapSettleMs = 80;

struct KeyStroke
{
    KeyCode code = 0;
    bool shift = false;
};

// The keys of the layout in use, by the keysym they type, and the key codes
// that type nothing.
class KeyboardMap
{
public:
    explicit KeyboardMap(Display* display)
    {
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        if (XkbDescPtr xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd)) {
            ReadKeys(xkb, state.group);
            XkbFreeKeyboard(xkb, 0, True);
        }
        int minCode = 0;
        int maxCode = 0;
        XDisplayKeycodes(display, &minCode, &maxCode);
        FindSpareCodes(display, minCode, maxCode);
    }

    const KeyStroke* Find(KeySym sym) const
    {
        const auto found = strokes_.find(sym);
        return found == strokes_.end() ? nullptr : &found->second;
    }
    const std::vector<KeyCode>& SpareCodes() const { return spare_; }

private:
    // Levels 0 and 1 of the group in use (wrapped, as the server wraps it for
    // keys with fewer groups) are a key alone and with Shift.
    void ReadKeys(XkbDescPtr xkb, int group)
    {
        for (int code = xkb->min_key_code; code <= xkb->max_key_code; ++code) {
            const int groups = XkbKeyNumGroups(xkb, code);
            if (groups == 0)
                continue;
            const int keyGroup = group % groups;
            const int levels = std::min(2, static_cast<int>(XkbKeyGroupWidth(xkb, code, keyGroup)));
            for (int level = 0; level < levels; ++level) {
                const KeySym sym = XkbKeySymEntry(xkb, code, level, keyGroup);
                if (sym != NoSymbol)
                    strokes_.try_emplace(sym, KeyStroke{static_cast<KeyCode>(code), level == 1});
            }
        }
    }

    void FindSpareCodes(Display* display, int minCode, int maxCode)
    {
        int perCode = 0;
        KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
        if (!syms)
            return;
        for (int code = minCode; code <= maxCode; ++code) {
            const KeySym* first = syms + static_cast<std::ptrdiff_t>(code - minCode) * perCode;
            if (std::all_of(first, first + perCode, [](KeySym sym) { return sym == NoSymbol; }))
                spare_.push_back(static_cast<KeyCode>(code));
        }
        XFree(syms);
    }

    std::unordered_map<KeySym, KeyStroke> strokes_;
    std::vector<KeyCode> spare_;
};

class X11TextTyper final : public TextTyper
{
public:
    explicit X11TextTyper(Display* display) : display_(display)
    {
        timer_.setSingleShot(true);
        timer_.callOnTimeout([this] { (this->*step_)(); });
    }

    ~X11TextTyper() override { UnbindSpareCodes(); }

    Result Type(const QString& text) override
    {
        if (!FocusedWindowExists())
            return Result::NoFocus;
        const std::vector<std::uint32_t> keysyms = KeysymsOfText(text);
        pending_.insert(pending_.end(), keysyms.begin(), keysyms.end());
        // A text typed meanwhile waits for the batches before it.
        if (!timer_.isActive())
            Schedule(0, &X11TextTyper::StartBatch);
        return Result::Typed;
    }

private:
    using Step = void (X11TextTyper::*)();

    // The root window has the focus when the focused window went away: keys typed there reach no one.
    bool FocusedWindowExists() const
    {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus != None && focus != PointerRoot && focus != DefaultRootWindow(display_);
    }

    void Schedule(int milliseconds, Step step)
    {
        step_ = step;
        timer_.start(milliseconds);
    }

    // The next characters up to the first that finds no spare key code left.
    void StartBatch()
    {
        if (pending_.empty())
            return;
        const KeyboardMap keys(display_);
        std::unordered_map<KeySym, KeyCode> bound;
        std::size_t taken = 0;
        for (; taken < pending_.size(); ++taken) {
            const KeySym sym = pending_[taken];
            if (const KeyStroke* stroke = keys.Find(sym)) {
                batch_.push_back(*stroke);
                continue;
            }
            if (!bound.contains(sym)) {
                if (keys.SpareCodes().empty())
                    continue; // no key can type it here
                if (bound.size() == keys.SpareCodes().size())
                    break;
                bound.emplace(sym, keys.SpareCodes()[bound.size()]);
            }
            batch_.push_back(KeyStroke{bound.at(sym), false});
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
        for (const auto& [sym, code] : bound)
            Bind(code, sym);
        XSync(display_, False);
        Schedule(bound.empty() ? 0 : kKeymapSettleMs, &X11TextTyper::TypeNext);
    }

    void TypeNext()
    {
        if (next_ < batch_.size()) {
            Press(batch_[next_++]);
            Schedule(kKeyIntervalMs, &X11TextTyper::TypeNext);
            return;
        }
        batch_.clear();
        next_ = 0;
        Schedule(boundCodes_.empty() ? 0 : kKeymapSettleMs, &X11TextTyper::FinishBatch);
    }

    void FinishBatch()
    {
        UnbindSpareCodes();
        StartBatch();
    }

    void Press(const KeyStroke& stroke)
    {
        const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
        const bool withShift = stroke.shift && shift != 0;
        if (withShift)
            XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        XTestFakeKeyEvent(display_, stroke.code, True, CurrentTime);
        XTestFakeKeyEvent(display_, stroke.code, False, CurrentTime);
        if (withShift)
            XTestFakeKeyEvent(display_, shift, False, CurrentTime);
        XFlush(display_);
    }

    // Both levels, so that Shift or Caps Lock held meanwhile types the same.
    void Bind(KeyCode code, KeySym sym)
    {
        KeySym syms[2] = {sym, sym};
        XChangeKeyboardMapping(display_, code, 2, syms, 1);
        boundCodes_.push_back(code);
    }

    void UnbindSpareCodes()
    {
        for (const KeyCode code : boundCodes_) {
            KeySym syms[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(display_, code, 2, syms, 1);
        }
        if (!boundCodes_.empty())
            XSync(display_, False);
        boundCodes_.clear();
    }

    Display* display_;
    QTimer timer_;
    Step step_ = &X11TextTyper::StartBatch;
    std::vector<KeySym> pending_;
    std::vector<KeyStroke> batch_;
    std::size_t next_ = 0;
    std::vector<KeyCode> boundCodes_;
};

bool HasTestExtension(Display* display)
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display, &event, &error, &major, &minor);
}

} // namespace

std::unique_ptr<TextTyper> MakeX11TextTyper()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    Display* display = SharedX11Display();
    if (!display || !HasTestExtension(display))
        return nullptr;
    return std::make_unique<X11TextTyper>(display);
}

} // namespace j460::platform
