/*
 * Checks how window key capture turns key events into hook events for a sink. A fixture shows a
 * window with a focused line edit and sends it synthesized key events, addressed to the window's
 * handle and carrying X11 key codes. A table test compares the scan code, flags and time each
 * event yields. Other tests check that the sink's answer decides whether the edit receives the
 * key, that nothing is seen or swallowed after Stop, and that the swallow-only role records
 * nothing. A last test checks that the default capture does not claim to see other programs' keys.
 */
#include "platform/KeyCapture.h"
#include "platform/WindowKeyCapture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

#include <vector>

#include <gtest/gtest.h>

using namespace j460::platform;

namespace {

// X11 key codes (evdev codes + 8).
constexpr quint32 kXKeyA = 38;
constexpr quint32 kXKeyRightCtrl = 105;
constexpr quint32 kXKeyUp = 111;
constexpr quint32 kXKeyVolumeUp = 123;
// A code with no mapping; its case below expects scan code 0.
constexpr quint32 kXKeyUnknown = 255;

// Records every event handed to OnHookKey and gives the same swallow answer from both methods; the
// tests below show that a true answer keeps the key from the edit.
class ListSink final : public KeySink
{
public:
    bool swallow = false;
    std::vector<HookKeyEvent> keys;

    bool OnHookKey(const HookKeyEvent& event) override
    {
        keys.push_back(event);
        return swallow;
    }
    bool SwallowsKey(const HookKeyEvent&) const override { return swallow; }
};

// A window with a focused edit, reached by keys the way the window system
// sends them: to the window first.
class WindowKeys : public testing::Test
{
protected:
    WindowKeys()
    {
        edit_ = new QLineEdit(&window_);
        window_.show();
        edit_->setFocus();
    }

    // The Qt key and text are always A and "a"; only the native scan code, which carries the X11
    // key code, varies, so any mapping has to come from it.
    bool Send(QEvent::Type type, quint32 xKeyCode, bool autoRepeat = false, ulong timestamp = 1234)
    {
        QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, xKeyCode, 0, 0, QStringLiteral("a"), autoRepeat);
        event.setTimestamp(timestamp);
        return QCoreApplication::sendEvent(window_.windowHandle(), &event);
    }

    QString Typed() const { return edit_->text(); }

    ListSink sink;
    // Built with the recording role but idle until a test calls Start.
    WindowKeyCapture capture{WindowKeyCapture::Role::RecordAndSwallow};

private:
    QWidget window_;
    QLineEdit* edit_;
};

struct MappingCase
{
    const char* what;
    QEvent::Type type;
    quint32 xKeyCode;
    bool autoRepeat;
    std::vector<HookKeyEvent> seen; // virtual key, scan code, flags, time
};

TEST_F(WindowKeys, KeysArriveAsHookEvents)
{
    // Only scan code, flags and time are compared; the virtual key is not. An auto-repeat press is
    // reported like a first press, while an auto-repeat release and a ShortcutOverride event give
    // nothing.
    const MappingCase cases[] = {
        {"a", QEvent::KeyPress, kXKeyA, false, {{0, 0x1E, 0x00, 1234}}},
        {"a released", QEvent::KeyRelease, kXKeyA, false, {{0, 0x1E, 0x80, 1234}}},
        {"right Ctrl", QEvent::KeyPress, kXKeyRightCtrl, false, {{0, 0x1D, 0x01, 1234}}},
        {"Up", QEvent::KeyPress, kXKeyUp, false, {{0, 0x48, 0x01, 1234}}},
        {"volume up", QEvent::KeyPress, kXKeyVolumeUp, false, {{0, 0x30, 0x11, 1234}}},
        {"unknown key", QEvent::KeyPress, kXKeyUnknown, false, {{0, 0, 0x00, 1234}}},
        {"auto-repeat press", QEvent::KeyPress, kXKeyA, true, {{0, 0x1E, 0x00, 1234}}},
        {"auto-repeat release", QEvent::KeyRelease, kXKeyA, true, {}},
        {"shortcut check", QEvent::ShortcutOverride, kXKeyA, false, {}},
    };
    capture.Start(sink);
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.what);
        sink.keys.clear();
        Send(c.type, c.xKeyCode, c.autoRepeat);
        ASSERT_EQ(sink.keys.size(), c.seen.size());
        for (std::size_t i = 0; i < c.seen.size(); ++i) {
            EXPECT_EQ(sink.keys[i].scanCode, c.seen[i].scanCode);
            EXPECT_EQ(sink.keys[i].flags, c.seen[i].flags);
            EXPECT_EQ(sink.keys[i].time, c.seen[i].time);
        }
    }
}

TEST_F(WindowKeys, ASwallowedKeyNeverReachesTheWidget)
{
    capture.Start(sink);
    sink.swallow = true;
    Send(QEvent::KeyPress, kXKeyA);
    EXPECT_EQ(Typed(), QString());

    sink.swallow = false;
    Send(QEvent::KeyPress, kXKeyA);
    EXPECT_EQ(Typed(), QStringLiteral("a"));
}

// swallow is set, yet after Stop the sink is neither called nor obeyed, so the key reaches the
// edit.
TEST_F(WindowKeys, NothingIsSeenOrSwallowedAfterStop)
{
    sink.swallow = true;
    capture.Start(sink);
    capture.Stop();
    Send(QEvent::KeyPress, kXKeyA);
    EXPECT_TRUE(sink.keys.empty());
    EXPECT_EQ(Typed(), QStringLiteral("a"));
}

// OnHookKey is never called here, yet the key is still kept from the edit.
TEST_F(WindowKeys, ASwallowOnlyCaptureRecordsNothing)
{
    WindowKeyCapture swallower(WindowKeyCapture::Role::SwallowOnly);
    sink.swallow = true;
    swallower.Start(sink);
    Send(QEvent::KeyPress, kXKeyA);
    EXPECT_TRUE(sink.keys.empty());
    EXPECT_EQ(Typed(), QString());
}

TEST(KeyCapture, SeesOnlyTheProgramsWindowsOffX11)
{
    EXPECT_FALSE(MakeKeyCapture()->SeesOtherPrograms());
}

} // namespace
