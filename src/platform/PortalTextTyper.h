#pragma once

#include "platform/TextTyper.h"

#include <QDBusConnection>

#include <functional>
#include <memory>

namespace j460::platform {

// Through the desktop portal's remote-desktop interface (GNOME, KDE Plasma),
// as keysyms to the window with the focus. The first text asks the user for
// a keyboard through the portal, and waits for the answer; a refusal, or a
// bus without such a portal, ends typing for the run and is told once
// through the handler. nullptr when there is no session bus.
std::unique_ptr<TextTyper> MakePortalTextTyper(const QDBusConnection& bus, PortalTokenStore tokens,
                                               std::function<void()> refused);

} // namespace j460::platform
