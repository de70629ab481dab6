#include "platform/PortalTextTyper.h"
#include "platform/TextTyper.h"
#include "platform/WindowSystem.h"

#include <utility>

namespace j460::platform {
namespace {

// X11 windows (XWayland ones on a Wayland session) take the X test
// extension's keys; when no X11 window has the focus, a native Wayland
// window has it, and the compositor's way types there: its virtual keyboard,
// else the desktop portal, made when first needed (it may ask the user).
class SessionTextTyper final : public TextTyper
{
public:
    SessionTextTyper(std::unique_ptr<TextTyper> x11, std::unique_ptr<TextTyper> wayland,
                     std::function<std::unique_ptr<TextTyper>()> makePortal)
        : x11_(std::move(x11)), wayland_(std::move(wayland)), makePortal_(std::move(makePortal)),
          waylandSession_(wayland_ || makePortal_)
    {
    }

    Result Type(const QString& text) override
    {
        if (x11_) {
            const Result result = x11_->Type(text);
            if (result != Result::NoFocus)
                return result;
        }
        if (!wayland_ && makePortal_)
            wayland_ = std::exchange(makePortal_, nullptr)();
        if (wayland_)
            return wayland_->Type(text);
        // With no way into native windows, a window without X11's focus is one of them.
        return x11_ && !waylandSession_ ? Result::NoFocus : Result::NotPossible;
    }

private:
    std::unique_ptr<TextTyper> x11_;
    std::unique_ptr<TextTyper> wayland_;
    std::function<std::unique_ptr<TextTyper>()> makePortal_;
    bool waylandSession_;
};

} // namespace

std::unique_ptr<TextTyper> MakeTextTyper(PortalTokenStore tokens, std::function<void()> refused)
{
    std::function<std::unique_ptr<TextTyper>()> makePortal;
    if (IsWaylandSession()) {
        makePortal = [tokens = std::move(tokens), refused = std::move(refused)] {
            return MakePortalTextTyper(QDBusConnection::sessionBus(), tokens, refused);
        };
    }
    return std::make_unique<SessionTextTyper>(MakeX11TextTyper(), MakeWaylandTextTyper(), std::move(makePortal));
}

} // namespace j460::platform
