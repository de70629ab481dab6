#include "platform/WaylandConnection.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>

namespace j460::platform {

std::unique_ptr<WaylandConnection> WaylandConnection::Open()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return nullptr;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    return std::unique_ptr<WaylandConnection>(new WaylandConnection(display));
}

WaylandConnection::WaylandConnection(wl_display* display)
    : display_(display), notifier_(wl_display_get_fd(display), QSocketNotifier::Read)
{
    static const wl_registry_listener listener{&WaylandConnection::OnGlobal, &WaylandConnection::OnGlobalRemoved};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &listener, this);
    wl_display_roundtrip(display_);
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { ReadEvents(); });
}

WaylandConnection::~WaylandConnection()
{
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

std::uint32_t WaylandConnection::OfferedVersion(const char* interfaceName) const
{
    const auto found = globals_.find(interfaceName);
    return found == globals_.end() ? 0 : found->second.version;
}

void* WaylandConnection::Bind(const wl_interface& interface, std::uint32_t version) const
{
    const auto found = globals_.find(interface.name);
    if (found == globals_.end())
        return nullptr;
    return wl_registry_bind(registry_, found->second.name, &interface, std::min(version, found->second.version));
}

void WaylandConnection::Roundtrip()
{
    if (wl_display_roundtrip(display_) < 0)
        notifier_.setEnabled(false);
}

void WaylandConnection::Flush()
{
    wl_display_flush(display_);
}

// The socket is readable, so reading does not wait. A compositor gone or a
// protocol error ends the connection's events for the run.
void WaylandConnection::ReadEvents()
{
    while (wl_display_prepare_read(display_) != 0)
        wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0)
        notifier_.setEnabled(false);
    wl_display_flush(display_);
}

void WaylandConnection::OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                                 std::uint32_t version)
{
    static_cast<WaylandConnection*>(data)->globals_[interface] = Global{name, version};
}

void WaylandConnection::OnGlobalRemoved(void* data, wl_registry*, std::uint32_t name)
{
    auto& globals = static_cast<WaylandConnection*>(data)->globals_;
    std::erase_if(globals, [name](const auto& entry) { return entry.second.name == name; });
}

} // namespace j460::platform
