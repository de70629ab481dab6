#pragma once

#include "platform/ProgramLauncher.h"
#include "platform/TextTyper.h"
#include "support/Messages.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace j460 {

class DeviceHost;
class TClassDevice;

// What the keyboard's launch and text keys do on this computer: a launch key
// starts its program, a text key types its text into the focused window.
class KeyActions
{
public:
    // Tells the user about a key that did nothing; the tray shows it.
    using Notice = std::function<void(const QString& message)>;

    KeyActions(std::unique_ptr<platform::ProgramLauncher> launcher, std::unique_ptr<platform::TextTyper> typer,
               Notice notice);
    ~KeyActions();

    // A MSG_KEY_ACTION message: wParam is (slot << 8) | action byte, lParam
    // the window it is for. Only a launch or text action of a device in the
    // table, for this window, does something; the keys of the device's active
    // profile are used.
    void OnMessage(const PrivateMessage& message, std::intptr_t window, const DeviceHost& devices);
    // Text keys cannot type here: told once a run.
    void SayCannotType();

private:
    void Run(const TClassDevice& device, std::uint8_t action);
    void Launch(const QString& path);
    void Type(const QString& text);

    std::unique_ptr<platform::ProgramLauncher> launcher_;
    std::unique_ptr<platform::TextTyper> typer_;
    Notice notice_;
    // Each failure is told once a run, not at every press of its key.
    std::set<QString> toldPaths_;
    bool toldCannotType_ = false;
};

} // namespace j460
