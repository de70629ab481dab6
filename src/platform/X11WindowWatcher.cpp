#include "platform/ProcessProgram.h"
#include "platform/WindowWatcher.h"
#include "platform/X11Display.h"

#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <unistd.h>

#include <set>
#include <vector>

namespace j460::platform {
namespace {

// A window gone before it was looked at is no reason to end the program:
// Xlib's own handler would.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

class IgnoredXErrors
{
public:
    IgnoredXErrors() : previous_(XSetErrorHandler(IgnoreXError)) {}
    ~IgnoredXErrors() { XSetErrorHandler(previous_); }
    IgnoredXErrors(const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

private:
    XErrorHandler previous_;
};

// A window manager maps its frame, not the program's window: the program's
// window is the frame's descendant that carries the window manager's state.
constexpr int kFrameDepth = 3;

class X11WindowWatcher final : public WindowWatcher
{
public:
    explicit X11WindowWatcher(X11Connection display)
        : display_(std::move(display)), notifier_(ConnectionNumber(display_.get()), QSocketNotifier::Read),
          wmState_(XInternAtom(display_.get(), "WM_STATE", False)),
          wmPid_(XInternAtom(display_.get(), "_NET_WM_PID", False))
    {
        int eventBase = 0;
        int errorBase = 0;
        hasXRes_ = XResQueryExtension(display_.get(), &eventBase, &errorBase);
        notifier_.setEnabled(false);
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { ReadEvents(); });
    }

    void SetWatching(bool on) override
    {
        if (on == watching_)
            return;
        watching_ = on;
        XSelectInput(display_.get(), DefaultRootWindow(display_.get()), on ? SubstructureNotifyMask : NoEventMask);
        XSync(display_.get(), True); // nothing from an earlier watch
        seen_ = on ? TopLevelWindows() : std::set<Window>();
        notifier_.setEnabled(on);
    }

private:
    void ReadEvents()
    {
        while (XPending(display_.get()) > 0) {
            XEvent event;
            XNextEvent(display_.get(), &event);
            if (!watching_)
                continue;
            if (event.type == MapNotify && !event.xmap.override_redirect)
                OnMapped(event.xmap.window);
            else if (event.type == DestroyNotify)
                seen_.erase(event.xdestroywindow.window);
        }
    }

    // Only the first showing of a window counts: restoring one switches nothing.
    void OnMapped(Window topLevel)
    {
        if (!seen_.insert(topLevel).second)
            return;
        const IgnoredXErrors ignored;
        const Window client = ProgramWindow(topLevel, kFrameDepth);
        const long pid = ProcessOf(client ? client : topLevel);
        if (pid <= 0 || pid == getpid())
            return;
        const QStringList paths = ProgramPathsOfProcess(pid);
        if (!paths.isEmpty())
            ReportNewWindow(pid, paths);
    }

    // Windows that exist when the watch starts are not new: restoring one switches nothing.
    std::set<Window> TopLevelWindows()
    {
        const std::vector<Window> windows = Children(DefaultRootWindow(display_.get()));
        return {windows.begin(), windows.end()};
    }

    Window ProgramWindow(Window window, int depth)
    {
        if (HasProperty(window, wmState_) || HasProperty(window, wmPid_))
            return window;
        if (depth == 0)
            return 0;
        for (const Window child : Children(window)) {
            if (const Window found = ProgramWindow(child, depth - 1))
                return found;
        }
        return 0;
    }

    std::vector<Window> Children(Window window)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> windows;
        if (XQueryTree(display_.get(), window, &root, &parent, &children, &count))
            windows.assign(children, children + count);
        if (children)
            XFree(children);
        return windows;
    }

    bool HasProperty(Window window, Atom property)
    {
        int count = 0;
        Atom* properties = XListProperties(display_.get(), window, &count);
        bool found = false;
        for (int i = 0; i < count && !found; ++i)
            found = properties[i] == property;
        if (properties)
            XFree(properties);
        return found;
    }

    // The X server knows which process made a local client's window; a
    // program's own claim is the fallback for servers that do not say.
    long ProcessOf(Window window)
    {
        if (hasXRes_) {
            XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
            long count = 0;
            XResClientIdValue* values = nullptr;
            long pid = -1;
            if (XResQueryClientIds(display_.get(), 1, &spec, &count, &values) == Success) {
                for (long i = 0; i < count && pid <= 0; ++i)
                    pid = XResGetClientPid(&values[i]);
                XResClientIdsDestroy(count, values);
            }
            if (pid > 0)
                return pid;
        }
        return ClaimedProcess(window);
    }

    long ClaimedProcess(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display_.get(), window, wmPid_, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data)
                == Success
            && data && format == 32 && count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return pid;
    }

    X11Connection display_;
    QSocketNotifier notifier_;
    Atom wmState_;
    Atom wmPid_;
    bool hasXRes_ = false;
    bool watching_ = false;
    std::set<Window> seen_;
};

} // namespace

std::unique_ptr<WindowWatcher> MakeX11WindowWatcher()
{
    X11Connection display = OpenX11Connection();
    if (!display)
        return nullptr;
    return std::make_unique<X11WindowWatcher>(std::move(display));
}

} // namespace j460::platform
