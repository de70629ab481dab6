// Typing through a virtual keyboard of the compositor (wlroots compositors).
// Each part of a text comes with a keymap of the program's own that holds
// exactly its characters, one per key, so any script types without the
// user's layout having it.
#include "platform/TextKeymap.h"
#include "platform/TextTyper.h"
#include "platform/UniqueFd.h"
#include "platform/WaylandConnection.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QTimer>

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <deque>

namespace j460::platform {
namespace {

constexpr std::uint32_t kKeyPressed = 1; // as wl_keyboard's key states
constexpr std::uint32_t kKeyReleased = 0;

// The compositor maps the keymap from a file of its own: a memory file, with
// the text's terminating zero, as for a keyboard's keymap.
UniqueFd KeymapFile(const QByteArray& keymap)
{
    UniqueFd fd(memfd_create("j460-keymap", MFD_CLOEXEC));
    const qsizetype size = keymap.size() + 1;
    if (!fd.IsValid() || write(fd.Get(), keymap.constData(), static_cast<std::size_t>(size)) != size)
        return {};
    return fd;
}

std::uint32_t MillisecondsNow()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

class WaylandTextTyper final : public TextTyper
{
public:
    WaylandTextTyper(std::unique_ptr<WaylandConnection> connection, zwp_virtual_keyboard_v1* keyboard)
        : connection_(std::move(connection)), keyboard_(keyboard)
    {
        timer_.setSingleShot(true);
        timer_.callOnTimeout([this] { StrikeNext(); });
    }

    ~WaylandTextTyper() override
    {
        zwp_virtual_keyboard_v1_destroy(keyboard_);
        connection_->Flush();
    }

    // The compositor gives the keys to the window with the focus; it does not tell which that is.
    Result Type(const QString& text) override
    {
        for (KeymapPart& part : KeymapPartsOfText(text))
            parts_.push_back(std::move(part));
        if (!timer_.isActive())
            timer_.start(0);
        return Result::Typed;
    }

private:
    void StrikeNext()
    {
        if (parts_.empty())
            return;
        const KeymapPart& part = parts_.front();
        if (next_ == 0 && !SendKeymap(part.keymap)) {
            qWarning("no memory file for the typed text's keymap: %d characters of a text are not typed",
                     static_cast<int>(part.keys.size()));
            parts_.pop_front();
            timer_.start(0);
            return;
        }
        const std::uint32_t key = part.keys[next_++];
        const std::uint32_t time = MillisecondsNow();
        zwp_virtual_keyboard_v1_key(keyboard_, time, key, kKeyPressed);
        zwp_virtual_keyboard_v1_key(keyboard_, time, key, kKeyReleased);
        connection_->Flush();
        if (next_ == part.keys.size()) {
            parts_.pop_front();
            next_ = 0;
        }
        if (!parts_.empty())
            timer_.start(kKeyIntervalMs);
    }

    bool SendKeymap(const QByteArray& keymap)
    {
        const UniqueFd fd = KeymapFile(keymap);
        if (!fd.IsValid())
            return false;
        // The request carries its own copy of the descriptor.
        zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd.Get(),
                                       static_cast<std::uint32_t>(keymap.size() + 1));
        return true;
    }

    std::unique_ptr<WaylandConnection> connection_;
    zwp_virtual_keyboard_v1* keyboard_;
    QTimer timer_;
    std::deque<KeymapPart> parts_;
    std::size_t next_ = 0;
};

} // namespace

std::unique_ptr<TextTyper> MakeWaylandTextTyper()
{
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::Open();
    if (!connection || !connection->Offers(zwp_virtual_keyboard_manager_v1_interface.name))
        return nullptr;
    auto* seat = static_cast<wl_seat*>(connection->Bind(wl_seat_interface, 1));
    auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        connection->Bind(zwp_virtual_keyboard_manager_v1_interface, 1));
    if (!seat || !manager)
        return nullptr;
    zwp_virtual_keyboard_v1* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
    // The keyboard keeps its seat for its life; neither object is needed again.
    zwp_virtual_keyboard_manager_v1_destroy(manager);
    wl_seat_destroy(seat);
    connection->Roundtrip(); // a compositor that refuses says so now, ending the connection
    if (wl_display_get_error(connection->Display()) != 0)
        return nullptr;
    return std::make_unique<WaylandTextTyper>(std::move(connection), keyboard);
}

} // namespace j460::platform
