#include "platform/X11RawKeyCapture.h"

#include "platform/WindowKeyCapture.h"
#include "platform/X11Display.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace j460::platform {
namespace {

class X11RawKeyCapture final : public KeyCapture
{
public:
    X11RawKeyCapture(X11Connection display, int inputOpcode)
        : display_(std::move(display)), inputOpcode_(inputOpcode),
          notifier_(ConnectionNumber(display_.get()), QSocketNotifier::Read)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { ReadEvents(); });
    }
    ~X11RawKeyCapture() override { Stop(); }

    void Start(KeySink& sink) override
    {
        if (!sink_) {
            // Keys that were still on their way when the capture last stopped are not wanted.
            XSync(display_.get(), True);
            SelectRawKeys(true);
        }
        sink_ = &sink;
        swallower_.Start(sink);
    }

    void Stop() override
    {
        swallower_.Stop();
        if (sink_)
            SelectRawKeys(false);
        sink_ = nullptr;
    }

    bool SeesOtherPrograms() const override { return true; }

private:
    void SelectRawKeys(bool on)
    {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        if (on) {
            XISetMask(bits, XI_RawKeyPress);
            XISetMask(bits, XI_RawKeyRelease);
        }
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        XISelectEvents(display_.get(), DefaultRootWindow(display_.get()), &mask, 1);
        XFlush(display_.get());
    }

    void ReadEvents()
    {
        while (XPending(display_.get()) > 0) {
            XEvent event;
            XNextEvent(display_.get(), &event);
            XGenericEventCookie& cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != inputOpcode_
                || !XGetEventData(display_.get(), &cookie))
                continue;
            Deliver(cookie);
            XFreeEventData(display_.get(), &cookie);
        }
    }

    // Observed only: what the sink answers cannot keep a raw event from anyone.
    void Deliver(const XGenericEventCookie& cookie)
    {
        if (!sink_ || (cookie.evtype != XI_RawKeyPress && cookie.evtype != XI_RawKeyRelease))
            return;
        const auto& raw = *static_cast<const XIRawEvent*>(cookie.data);
        sink_->OnHookKey(HookKeyEventOfXKeyCode(static_cast<std::uint32_t>(raw.detail),
                                                cookie.evtype == XI_RawKeyRelease,
                                                static_cast<std::uint32_t>(raw.time)));
    }

    X11Connection display_;
    int inputOpcode_;
    QSocketNotifier notifier_;
    // Keys typed into the program's own windows are recorded from the raw
    // events; this only keeps them from the windows.
    WindowKeyCapture swallower_{WindowKeyCapture::Role::SwallowOnly};
    KeySink* sink_ = nullptr;
};

// XInput 2.1 delivers raw events even while another client holds a grab.
constexpr int kWantedInputMajor = 2;
constexpr int kWantedInputMinor = 2;

} // namespace

std::unique_ptr<KeyCapture> OpenX11RawKeyCapture()
{
    X11Connection display = OpenX11Connection();
    if (!display)
        return nullptr;
    int inputOpcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    int major = kWantedInputMajor;
    int minor = kWantedInputMinor;
    if (!XQueryExtension(display.get(), "XInputExtension", &inputOpcode, &firstEvent, &firstError)
        || XIQueryVersion(display.get(), &major, &minor) != Success || major < 2)
        return nullptr;
    return std::make_unique<X11RawKeyCapture>(std::move(display), inputOpcode);
}

} // namespace j460::platform
