#pragma once

#include "platform/KeyCapture.h"

#include <QObject>

namespace j460::platform {

// The hook event of a key with this X11 key code (evdev code + 8), as Qt's
// xcb and offscreen platforms give it for native scan code.
HookKeyEvent HookKeyEventOfXKeyCode(std::uint32_t xKeyCode, bool released, std::uint32_t time);

// Keys typed into the program's own windows, through an application-wide
// event filter installed only while started.
class WindowKeyCapture final : public QObject, public KeyCapture
{
public:
    enum class Role {
        RecordAndSwallow, // the sink gets each key and decides
        SwallowOnly,      // another source records; keys are only kept away
    };

    explicit WindowKeyCapture(Role role) : role_(role) {}
    ~WindowKeyCapture() override { Stop(); }

    void Start(KeySink& sink) override;
    void Stop() override;
    bool SeesOtherPrograms() const override { return false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Records(const QEvent& event) const;

    Role role_;
    KeySink* sink_ = nullptr;
};

} // namespace j460::platform
