#pragma once

#include <QSocketNotifier>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct wl_display;
struct wl_interface;
struct wl_registry;

namespace j460::platform {

// A connection of its own to the Wayland compositor named by
// $WAYLAND_DISPLAY, whatever window system the program's windows use. Its
// events are handed out on the GUI thread as they arrive; nothing is read
// while none comes.
class WaylandConnection
{
public:
    // Null when there is no compositor to reach.
    static std::unique_ptr<WaylandConnection> Open();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    bool Offers(const char* interfaceName) const { return OfferedVersion(interfaceName) > 0; }
    // 0 when the compositor offers no such global.
    std::uint32_t OfferedVersion(const char* interfaceName) const;
    // A new object of a global the compositor offers, at most at the given
    // version; nullptr when it offers none.
    void* Bind(const wl_interface& interface, std::uint32_t version) const;
    // Sends what waits and handles every answer to it.
    void Roundtrip();
    void Flush();
    wl_display* Display() const { return display_; }

private:
    struct Global
    {
        std::uint32_t name = 0;
        std::uint32_t version = 0;
    };

    explicit WaylandConnection(wl_display* display);
    void ReadEvents();
    static void OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version);
    static void OnGlobalRemoved(void* data, wl_registry*, std::uint32_t name);

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    std::map<std::string, Global, std::less<>> globals_;
    QSocketNotifier notifier_;
};

} // namespace j460::platform
