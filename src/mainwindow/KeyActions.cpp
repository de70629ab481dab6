/*
 * Carries out the keyboard's launch and text key actions that arrive as private messages.
 * OnMessage unpacks the device slot and action byte, drops messages for another window, other
 * slots or other kinds, and Run looks up the macro key's path or text in the device's active
 * profile before handing it to the launcher or the typer. Failures go to the notice callback: each
 * failing path, and the typing failure, is told only once per KeyActions object.
 */
#include "mainwindow/KeyActions.h"

#include "device/ClassDevice.h"
#include "device/DeviceHost.h"
#include "device/KeyActionByte.h"
#include "mainwindow/MainWindow.h"

#include <QCoreApplication>

namespace j460 {

KeyActions::KeyActions(std::unique_ptr<platform::ProgramLauncher> launcher, std::unique_ptr<platform::TextTyper> typer,
                       Notice notice)
    : launcher_(std::move(launcher)), typer_(std::move(typer)), notice_(std::move(notice))
{
}

KeyActions::~KeyActions() = default;

void KeyActions::OnMessage(const PrivateMessage& message, std::intptr_t window, const DeviceHost& devices)
{
    if (message.lParam != window)
        return;
    // The slot sits above the low byte: for a wParam of 0x0305, slot is 3 and the action byte is
    // 0x05.
    const std::uintptr_t slot = message.wParam >> 8;
    const auto action = static_cast<std::uint8_t>(message.wParam & 0xFF);
    const KeyActionKind kind = KindOfKeyAction(action);
    // std::max keeps a negative device count at zero, so it never turns into a huge unsigned bound
    // that would let any slot through.
    if (slot >= static_cast<std::uintptr_t>(std::max(devices.DeviceCount(), 0))
        || (kind != KeyActionKind::Launch && kind != KeyActionKind::Text))
        return;
    if (const TClassDevice* device = devices.DeviceAt(static_cast<int>(slot)))
        Run(*device, action);
}

void KeyActions::Run(const TClassDevice& device, std::uint8_t action)
{
    const int key = MacroKeyOfAction(action);
    // index starts at -1 and is passed by reference to the device's lookups along with the macro
    // key.
    int index = -1;
    if (KindOfKeyAction(action) == KeyActionKind::Text)
        Type(device.GetKeyText(key, index, device.ActiveProfile()));
    else
        Launch(device.GetKeyLaunchPath(key, index, device.ActiveProfile()));
}

void KeyActions::Launch(const QString& path)
{
    QString error;
    if (path.isEmpty() || launcher_->Launch(path, &error))
        return;
    qCWarning(lcWindow) << "a launch key cannot start" << path << "-" << error;
    // insert(...).second is true only on the first failure of a path, so the warning is logged at
    // every press while the notice appears once.
    if (toldPaths_.insert(path).second)
        notice_(QCoreApplication::translate("KeyActions", "A key of the keyboard cannot start \"%1\".").arg(path));
}

void KeyActions::Type(const QString& text)
{
    if (!text.isEmpty() && typer_->Type(text) == platform::TextTyper::Result::NotPossible)
        SayCannotType();
}

void KeyActions::SayCannotType()
{
    // exchange sets the flag and returns its old value, so only the first call gets past this
    // line.
    if (std::exchange(toldCannotType_, true))
        return;
    notice_(QCoreApplication::translate(
        "KeyActions",
        "Text keys type nothing into this desktop's native Wayland windows: it lets no program type "
        "into the windows of other programs, or typing was not allowed."));
}

} // namespace j460
