// A compositor of the tests' own that offers nothing but KDE Plasma's list of
// windows, as KWin offers it to a program its desktop file allows. It listens
// on the socket named by its first argument (in $XDG_RUNTIME_DIR) at the
// protocol version of its second, prints "ready" once it does, and takes
// lines on its input:
//   window PID APP_ID   a window of process PID (0: unknown) is mapped
// It prints "released N" when the client let go of window N (1, 2, ...),
// which the watcher does once it has looked at the window.
#include "plasma-window-management-server-protocol.h"

#include <wayland-server.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Window
{
    std::uint32_t pid = 0;
    std::string appId;
};

class Compositor
{
public:
    explicit Compositor(int version) : version_(version) {}

    bool Listen(const char* socket)
    {
        display_ = wl_display_create();
        if (!display_ || wl_display_add_socket(display_, socket) != 0)
            return false;
        wl_global_create(display_, &org_kde_plasma_window_management_interface, version_, this, &BindManager);
        wl_event_loop_add_fd(wl_display_get_event_loop(display_), STDIN_FILENO, WL_EVENT_READABLE, &ReadInput, this);
        return true;
    }

    void Run()
    {
        std::puts("ready");
        std::fflush(stdout);
        wl_display_run(display_);
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }

private:
    static void BindManager(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        static const struct org_kde_plasma_window_management_interface requests
        {
            &ShowDesktop, &GetWindow, &GetWindowByUuid
        };
        auto* compositor = static_cast<Compositor*>(data);
        wl_resource* manager = wl_resource_create(client, &org_kde_plasma_window_management_interface,
                                                  static_cast<int>(version), id);
        wl_resource_set_implementation(manager, &requests, compositor, &ManagerGone);
        compositor->managers_.push_back(manager);
    }

    static void ManagerGone(wl_resource* manager)
    {
        auto& managers = static_cast<Compositor*>(wl_resource_get_user_data(manager))->managers_;
        std::erase(managers, manager);
    }

    static void ShowDesktop(wl_client*, wl_resource*, std::uint32_t) {}

    static void GetWindow(wl_client* client, wl_resource* manager, std::uint32_t id, std::uint32_t number)
    {
        static_cast<Compositor*>(wl_resource_get_user_data(manager))->Describe(client, manager, id, number);
    }

    static void GetWindowByUuid(wl_client* client, wl_resource* manager, std::uint32_t id, const char* uuid)
    {
        static_cast<Compositor*>(wl_resource_get_user_data(manager))
            ->Describe(client, manager, id, static_cast<std::uint32_t>(std::strtoul(uuid, nullptr, 10)));
    }

    // The window's facts, then the mark that they are all there.
    void Describe(wl_client* client, wl_resource* manager, std::uint32_t id, std::uint32_t number)
    {
        // The watcher only lets go of a window; nothing else is asked of this fake.
        static const struct org_kde_plasma_window_interface requests = [] {
            struct org_kde_plasma_window_interface only
            {};
            only.destroy = &DestroyWindow;
            return only;
        }();
        wl_resource* window = wl_resource_create(client, &org_kde_plasma_window_interface,
                                                 wl_resource_get_version(manager), id);
        wl_resource_set_implementation(window, &requests, reinterpret_cast<void*>(std::uintptr_t{number}),
                                       &WindowReleased);
        const auto found = windows_.find(number);
        if (found != windows_.end()) {
            org_kde_plasma_window_send_title_changed(window, "a window");
            org_kde_plasma_window_send_app_id_changed(window, found->second.appId.c_str());
            org_kde_plasma_window_send_pid_changed(window, found->second.pid);
        } else {
            org_kde_plasma_window_send_unmapped(window);
        }
        org_kde_plasma_window_send_initial_state(window);
    }

    static void DestroyWindow(wl_client*, wl_resource* window) { wl_resource_destroy(window); }

    static void WindowReleased(wl_resource* window)
    {
        std::printf("released %zu\n", reinterpret_cast<std::uintptr_t>(wl_resource_get_user_data(window)));
        std::fflush(stdout);
    }

    static int ReadInput(int fd, std::uint32_t, void* data)
    {
        auto* compositor = static_cast<Compositor*>(data);
        char buffer[512];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            wl_display_terminate(compositor->display_);
            return 0;
        }
        compositor->input_.append(buffer, static_cast<std::size_t>(count));
        for (std::size_t end; (end = compositor->input_.find('\n')) != std::string::npos;) {
            compositor->Command(compositor->input_.substr(0, end));
            compositor->input_.erase(0, end + 1);
        }
        wl_display_flush_clients(compositor->display_);
        return 0;
    }

    void Command(const std::string& line)
    {
        std::istringstream words(line);
        std::string command;
        Window window;
        if (!(words >> command >> window.pid >> window.appId) || command != "window")
            return;
        const std::uint32_t number = nextWindow_++;
        windows_[number] = window;
        for (wl_resource* manager : managers_) {
            if (wl_resource_get_version(manager) >= ORG_KDE_PLASMA_WINDOW_MANAGEMENT_WINDOW_WITH_UUID_SINCE_VERSION)
                org_kde_plasma_window_management_send_window_with_uuid(manager, number, std::to_string(number).c_str());
            else
                org_kde_plasma_window_management_send_window(manager, number);
        }
    }

    int version_;
    wl_display* display_ = nullptr;
    std::vector<wl_resource*> managers_;
    std::map<std::uint32_t, Window> windows_;
    std::uint32_t nextWindow_ = 1;
    std::string input_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    Compositor compositor(std::atoi(argv[2]));
    if (!compositor.Listen(argv[1]))
        return 1;
    compositor.Run();
    return 0;
}
