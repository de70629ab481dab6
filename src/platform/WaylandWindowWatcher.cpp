// Native Wayland windows, from the list of toplevel windows that wlroots
// compositors (sway, Hyprland, river, labwc, Wayfire) give to programs.
#include "platform/CompositorWindowWatcher.h"
#include "platform/WaylandConnection.h"
#include "platform/WindowSystem.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <memory>
#include <vector>

namespace j460::platform {
namespace {

class WaylandWindowWatcher final : public CompositorWindowWatcher
{
public:
    explicit WaylandWindowWatcher(std::unique_ptr<WaylandConnection> connection) : connection_(std::move(connection)) {}

    ~WaylandWindowWatcher() override { StopWatching(); }

    void SetWatching(bool on) override
    {
        if (on == watching_)
            return;
        watching_ = on;
        if (!on) {
            StopWatching();
            return;
        }
        NoteRunningProcesses();
        static const zwlr_foreign_toplevel_manager_v1_listener listener{&OnToplevel, &OnFinished};
        manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            connection_->Bind(zwlr_foreign_toplevel_manager_v1_interface, 1));
        zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &listener, this);
        // The compositor first lists the windows it has.
        announcing_ = true;
        connection_->Roundtrip();
        announcing_ = false;
    }

private:
    struct Toplevel
    {
        WaylandWindowWatcher* watcher = nullptr;
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        QString appId;
        bool looked = false; // a window is looked at once, when first described whole
    };

    // The manager goes when the compositor says it sent its last window.
    void StopWatching()
    {
        toplevels_.clear();
        if (manager_) {
            zwlr_foreign_toplevel_manager_v1_stop(manager_);
            connection_->Flush();
            manager_ = nullptr;
        }
    }

    static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle)
    {
        auto* watcher = static_cast<WaylandWindowWatcher*>(data);
        if (!watcher->watching_) {
            zwlr_foreign_toplevel_handle_v1_destroy(handle);
            return;
        }
        static const zwlr_foreign_toplevel_handle_v1_listener listener{&OnTitle, &OnAppId, &OnOutput, &OnOutput,
                                                                       &OnState, &OnDone,  &OnClosed};
        auto toplevel = std::unique_ptr<Toplevel, ToplevelDeleter>(
            new Toplevel{watcher, handle, QString(), watcher->announcing_});
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, toplevel.get());
        watcher->toplevels_.push_back(std::move(toplevel));
    }

    static void OnFinished(void*, zwlr_foreign_toplevel_manager_v1* manager)
    {
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
    }

    static void OnTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
    static void OnOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void OnState(void*, zwlr_foreign_toplevel_handle_v1*, wl_array*) {}

    static void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId)
    {
        static_cast<Toplevel*>(data)->appId = QString::fromUtf8(appId);
    }

    static void OnDone(void* data, zwlr_foreign_toplevel_handle_v1*)
    {
        auto* toplevel = static_cast<Toplevel*>(data);
        if (toplevel->looked)
            return;
        toplevel->looked = true;
        toplevel->watcher->ReportWindow(0, toplevel->appId); // the list names no process
    }

    static void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1*)
    {
        auto* toplevel = static_cast<Toplevel*>(data);
        std::erase_if(toplevel->watcher->toplevels_, [toplevel](const auto& held) { return held.get() == toplevel; });
    }

    struct ToplevelDeleter
    {
        void operator()(Toplevel* toplevel) const
        {
            zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
            delete toplevel;
        }
    };

    std::unique_ptr<WaylandConnection> connection_;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::vector<std::unique_ptr<Toplevel, ToplevelDeleter>> toplevels_;
    bool watching_ = false;
    bool announcing_ = false;
};

// Both watchers of a Wayland session with XWayland: an X11 program's window
// is listed by the compositor too, and counts once.
class SessionWindowWatcher final : public WindowWatcher
{
public:
    explicit SessionWindowWatcher(std::vector<std::unique_ptr<WindowWatcher>> watchers) : watchers_(std::move(watchers))
    {
        const auto counted = std::make_shared<CountedProcesses>();
        for (const auto& watcher : watchers_) {
            watcher->CountProcessesIn(counted);
            watcher->OnNewWindow([this](const QStringList& paths) { Forward(paths); },
                                 [this](const QStringList& paths) { return IsBoundProgram(paths); });
        }
    }

    void SetWatching(bool on) override
    {
        for (const auto& watcher : watchers_)
            watcher->SetWatching(on);
    }

private:
    std::vector<std::unique_ptr<WindowWatcher>> watchers_;
};

} // namespace

namespace {

bool ListsWindows(const WaylandConnection& connection)
{
    return connection.Offers(zwlr_foreign_toplevel_manager_v1_interface.name) || OffersPlasmaWindows(connection);
}

} // namespace

// wlroots' list where a compositor offers both: no desktop file has to ask for it.
std::unique_ptr<WindowWatcher> MakeWaylandWindowWatcher()
{
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::Open();
    if (!connection)
        return nullptr;
    if (connection->Offers(zwlr_foreign_toplevel_manager_v1_interface.name))
        return std::make_unique<WaylandWindowWatcher>(std::move(connection));
    if (OffersPlasmaWindows(*connection))
        return MakePlasmaWindowWatcher(std::move(connection));
    return nullptr;
}

std::unique_ptr<WindowWatcher> MakeWindowWatcher()
{
    std::vector<std::unique_ptr<WindowWatcher>> watchers;
    for (auto* make : {&MakeX11WindowWatcher, &MakeWaylandWindowWatcher}) {
        if (std::unique_ptr<WindowWatcher> watcher = make())
            watchers.push_back(std::move(watcher));
    }
    if (watchers.size() <= 1)
        return watchers.empty() ? nullptr : std::move(watchers.front());
    return std::make_unique<SessionWindowWatcher>(std::move(watchers));
}

bool NativeWindowsAreWatched()
{
    if (!IsWaylandSession())
        return true;
    const std::unique_ptr<WaylandConnection> connection = WaylandConnection::Open();
    return connection && ListsWindows(*connection);
}

} // namespace j460::platform
