#pragma once

#include "app/ProgramShell.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace j460 {

class TClassDevice5316;

// What j460ctl shows of the keyboard model: on a terminal, that the keyboard
// is not answering while its waits go on.
class TerminalModelView final : public DeviceModelView
{
public:
    explicit TerminalModelView(std::function<void(const QString&)> tell) : tell_(std::move(tell)) {}
    void KeyboardNotAnswering(TClassDevice& device) override;

private:
    std::function<void(const QString&)> tell_;
};

// The program shell with no windows, as j460ctl runs it: the configured
// language, the device table with its one keyboard on the HID backend the
// arguments pick, the macro library and the firmware update state. The
// light sync data and the tick reports are the window program's; they stay
// untouched. Inside the running program it stands for the program's own
// shell, whose keyboard is connected already.
class HeadlessHost
{
public:
    // hidArguments pick the HID backend ("--simulate" for the emulator);
    // tell gets every message the user is to see (a bad built-in image, a
    // damaged macro store kept aside), when it arises.
    HeadlessHost(const QString& configFolder, const QStringList& hidArguments,
                 std::function<void(const QString&)> tell);
    explicit HeadlessHost(ProgramShell& running) : shell_(running) {}

    // Enumerates and connects; waits a moment for a keyboard the backend
    // announces late (the emulator's socket). The model object exists either way.
    void ConnectDevices();
    TClassDevice5316& Keyboard() const;
    // The keyboard is connected and its settings were read.
    bool KeyboardReady() const;
    ProgramShell& Shell() { return shell_; }
    QString TextById(int n) const { return shell_.TextById(n); }
    MacroStore& Macros() { return shell_.Macros(); }
    platform::HidController& Hid() const { return shell_.Hid(); }

private:
    std::unique_ptr<TerminalModelView> modelView_; // outlives the shell, which reaches it
    std::unique_ptr<ProgramShell> ownShell_;       // none inside the running program
    ProgramShell& shell_;
};

} // namespace j460
