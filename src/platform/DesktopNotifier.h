#pragma once

#include <QString>

#include <memory>

namespace j460::platform {

// The desktop's own notifications, for messages that would go to a tray
// icon on a desktop that has no tray.
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    // Shows the message under the title; false when no notification service
    // can be reached. Never waits for the desktop.
    virtual bool Notify(const QString& title, const QString& message) = 0;
};

// Through org.freedesktop.Notifications on the user's session bus, naming
// the program and its icon as the desktop's launcher does.
std::unique_ptr<DesktopNotifier> MakeDesktopNotifier(const QString& applicationName, const QString& iconName);

} // namespace j460::platform
