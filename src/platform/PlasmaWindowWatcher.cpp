// Native Wayland windows on KDE Plasma, from the list of windows KWin gives
// to programs whose desktop file names its window-management protocol.
#include "platform/CompositorWindowWatcher.h"
#include "platform/WaylandConnection.h"

#include "plasma-window-management-client-protocol.h"

#include <memory>
#include <vector>

namespace j460::platform {
namespace {

// A window is described whole at its initial state and released once looked at.
constexpr std::uint32_t kLeastVersion = ORG_KDE_PLASMA_WINDOW_INITIAL_STATE_SINCE_VERSION;

// Fills listener slots for events the watcher has no use for. One template takes any argument list
// after the user data, so each slot gets a function pointer of matching type.
template <class... Facts>
void Ignore(void*, Facts...)
{
}

// Asks KWin about each window announced while watching and holds that request in windows_ until
// the window's initial state arrives. It then reports the window's pid and app id once.
class PlasmaWindowWatcher final : public CompositorWindowWatcher
{
public:
    explicit PlasmaWindowWatcher(std::unique_ptr<WaylandConnection> connection) : connection_(std::move(connection)) {}

    ~PlasmaWindowWatcher() override
    {
        // The windows are destroyed before the manager they came from. Flush sends those destroy
        // requests before the connection is released.
        windows_.clear();
        if (manager_)
            org_kde_plasma_window_management_destroy(manager_);
        connection_->Flush();
    }

    // The list stays bound for the run (the protocol has no way to stop it);
    // windows that appear while switching is off are not asked about.
    void SetWatching(bool on) override
    {
        if (on == watching_)
            return;
        watching_ = on;
        // Windows still waiting for their initial state are dropped, so none of them is reported
        // after a switch.
        windows_.clear();
        connection_->Flush();
        if (!on)
            return;
        // Noted before binding, so processes already running are left out of app-id matches for
        // later windows.
        NoteRunningProcesses();
        // The manager is bound once. Windows announced while watching was off were turned away by
        // WantsWindows.
        if (!manager_)
            BindManager();
    }

private:
    struct Window
    {
        PlasmaWindowWatcher* watcher = nullptr;
        org_kde_plasma_window* handle = nullptr;
        QString appId;
        qint64 pid = 0;
    };

    struct WindowDeleter
    {
        void operator()(Window* window) const
        {
            // Destroying the handle ends the window's events, so none arrive for the Window freed
            // next.
            org_kde_plasma_window_destroy(window->handle);
            delete window;
        }
    };

    void BindManager()
    {
        static const org_kde_plasma_window_management_listener listener{
            .show_desktop_changed = &Ignore<org_kde_plasma_window_management*, std::uint32_t>,
            .window = &OnWindow,
            .stacking_order_changed = &Ignore<org_kde_plasma_window_management*, wl_array*>,
            .stacking_order_uuid_changed = &Ignore<org_kde_plasma_window_management*, const char*>,
            .window_with_uuid = &OnWindowWithUuid,
        };
        // Binds at the interface version this client library knows.
        manager_ = static_cast<org_kde_plasma_window_management*>(connection_->Bind(
            org_kde_plasma_window_management_interface, org_kde_plasma_window_management_interface.version));
        org_kde_plasma_window_management_add_listener(manager_, &listener, this);
        // The compositor first lists the windows it has: those switch nothing.
        announcing_ = true;
        // The roundtrip waits for the compositor's first burst of window events. With announcing_
        // set, WantsWindows turns each of them away.
        connection_->Roundtrip();
        announcing_ = false;
    }

    bool WantsWindows() const { return watching_ && !announcing_; }
    bool NamesWindowsByUuid() const
    {
        return org_kde_plasma_window_management_get_version(manager_)
            >= ORG_KDE_PLASMA_WINDOW_MANAGEMENT_WINDOW_WITH_UUID_SINCE_VERSION;
    }

    // Older compositors name a window by number, newer ones by uuid.
    static void OnWindow(void* data, org_kde_plasma_window_management* manager, std::uint32_t id)
    {
        auto* watcher = static_cast<PlasmaWindowWatcher*>(data);
        // At a version that has window_with_uuid, windows are asked for through OnWindowWithUuid,
        // so this numbered event is skipped.
        if (watcher->WantsWindows() && !watcher->NamesWindowsByUuid())
            watcher->Ask(org_kde_plasma_window_management_get_window(manager, id));
    }

    static void OnWindowWithUuid(void* data, org_kde_plasma_window_management* manager, std::uint32_t, const char* uuid)
    {
        auto* watcher = static_cast<PlasmaWindowWatcher*>(data);
        if (watcher->WantsWindows())
            watcher->Ask(org_kde_plasma_window_management_get_window_by_uuid(manager, uuid));
    }

    void Ask(org_kde_plasma_window* handle)
    {
        using W = org_kde_plasma_window*;
        static const org_kde_plasma_window_listener listener{
            .title_changed = &Ignore<W, const char*>,
            .app_id_changed = &OnAppId,
            .state_changed = &Ignore<W, std::uint32_t>,
            .virtual_desktop_changed = &Ignore<W, std::int32_t>,
            .themed_icon_name_changed = &Ignore<W, const char*>,
            .unmapped = &Ignore<W>,
            .initial_state = &OnInitialState,
            .parent_window = &Ignore<W, W>,
            .geometry = &Ignore<W, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t>,
            .icon_changed = &Ignore<W>,
            .pid_changed = &OnPid,
            .virtual_desktop_entered = &Ignore<W, const char*>,
            .virtual_desktop_left = &Ignore<W, const char*>,
            .application_menu = &Ignore<W, const char*, const char*>,
            .activity_entered = &Ignore<W, const char*>,
            .activity_left = &Ignore<W, const char*>,
            .resource_name_changed = &Ignore<W, const char*>,
        };
        // The Window is owned by windows_ and serves as the listener's data, so the app id and pid
        // events fill it until initial_state.
        auto window = std::unique_ptr<Window, WindowDeleter>(new Window{this, handle, QString(), 0});
        org_kde_plasma_window_add_listener(handle, &listener, window.get());
        windows_.push_back(std::move(window));
    }

    static void OnAppId(void* data, org_kde_plasma_window*, const char* appId)
    {
        static_cast<Window*>(data)->appId = QString::fromUtf8(appId);
    }

    // Whatever pid arrived before initial_state is what gets reported. It stays 0 when the
    // compositor names none.
    static void OnPid(void* data, org_kde_plasma_window*, std::uint32_t pid) { static_cast<Window*>(data)->pid = pid; }

    // Looked at once; later changes of the window do not matter.
    static void OnInitialState(void* data, org_kde_plasma_window*)
    {
        auto* window = static_cast<Window*>(data);
        PlasmaWindowWatcher* watcher = window->watcher;
        // pid and appId are copied first because erase_if destroys the Window and its handle.
        const qint64 pid = window->pid;
        const QString appId = window->appId;
        std::erase_if(watcher->windows_, [window](const auto& held) { return held.get() == window; });
        // Sends the destroy request the deleter just queued.
        watcher->connection_->Flush();
        // With a pid whose program can be read, that process is reported. Otherwise the app id is
        // matched among processes started since watching began.
        watcher->ReportWindow(pid, appId);
    }

    std::unique_ptr<WaylandConnection> connection_;
    org_kde_plasma_window_management* manager_ = nullptr;
    // Holds only windows still waiting for their initial state. Each is erased by OnInitialState
    // or by a change of watching.
    std::vector<std::unique_ptr<Window, WindowDeleter>> windows_;
    bool watching_ = false;
    // True only during BindManager's first roundtrip.
    bool announcing_ = false;
};

} // namespace

bool OffersPlasmaWindows(const WaylandConnection& connection)
{
    // Below the version with initial_state, OnInitialState would never be called and no window
    // would be reported.
    return connection.OfferedVersion(org_kde_plasma_window_management_interface.name) >= kLeastVersion;
}

std::unique_ptr<WindowWatcher> MakePlasmaWindowWatcher(std::unique_ptr<WaylandConnection> connection)
{
    // The watcher starts with watching off; nothing is bound until SetWatching(true).
    return std::make_unique<PlasmaWindowWatcher>(std::move(connection));
}

} // namespace j460::platform
