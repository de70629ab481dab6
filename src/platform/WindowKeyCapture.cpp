#include "platform/WindowKeyCapture.h"

#include "support/KeyNames.h"
#include "support/KeyTable.h"
#include "support/ScanCodes.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace j460::platform {
namespace {

constexpr std::uint32_t kFirstXKeyCode = 8; // X11 key codes are evdev codes + 8

bool IsKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

HookKeyEvent HookKeyEventOf(const QKeyEvent& key)
{
    return HookKeyEventOfXKeyCode(key.nativeScanCode(), key.type() == QEvent::KeyRelease,
                                  static_cast<std::uint32_t>(key.timestamp()));
}

bool Swallow(QEvent& event)
{
    // An accepted ShortcutOverride also keeps the key from firing shortcuts.
    event.accept();
    return true;
}

} // namespace

HookKeyEvent HookKeyEventOfXKeyCode(std::uint32_t xKeyCode, bool released, std::uint32_t time)
{
    HookKeyEvent event{.flags = released ? kHookFlagReleased : 0u, .time = time};
    if (xKeyCode < kFirstXKeyCode)
        return event;
    const auto key = ScanKeyOfEvdevCode(static_cast<int>(xKeyCode - kFirstXKeyCode));
    if (!key)
        return event;
    event.scanCode = static_cast<std::uint32_t>(key->scanCode);
    if (key->variant & kVariantExtended)
        event.flags |= kHookFlagExtended;
    if (key->variant & kVariantInjected)
        event.flags |= kHookFlagInjected;
    return event;
}

void WindowKeyCapture::Start(KeySink& sink)
{
    if (!sink_)
        QCoreApplication::instance()->installEventFilter(this);
    sink_ = &sink;
}

void WindowKeyCapture::Stop()
{
    if (sink_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    sink_ = nullptr;
}

// The window system hands a key to a window, which passes it on to its focus
// widget and that widget's parents: taken at the window, each key is seen once.
bool WindowKeyCapture::eventFilter(QObject* watched, QEvent* event)
{
    if (!sink_ || !watched->isWindowType() || !IsKeyEvent(event->type()))
        return false;
    const HookKeyEvent key = HookKeyEventOf(static_cast<const QKeyEvent&>(*event));
    if (Records(*event))
        return sink_->OnHookKey(key) && Swallow(*event);
    return sink_->SwallowsKey(key) && Swallow(*event);
}

// A shortcut check comes before its key press and would record it twice; a
// held key repeats as release-press pairs, whose releases a hook never sees.
bool WindowKeyCapture::Records(const QEvent& event) const
{
    if (role_ != Role::RecordAndSwallow || event.type() == QEvent::ShortcutOverride)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return !(key.type() == QEvent::KeyRelease && key.isAutoRepeat());
}

} // namespace j460::platform
