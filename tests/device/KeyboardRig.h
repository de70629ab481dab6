#pragma once

#include "FakeHost.h"
#include "TestClock.h"

#include "device/DeviceTable.h"
#include "model/ClassDevice5316.h"
#include "platform/hid/EmulatedHidController.h"
#include "sim/Keyboard.h"

#include <QObject>

#include <memory>

namespace j460::test {

// A simulated keyboard on the emulator backend, the device table with the
// keyboard's device object, the fake main window and the test clock.
class KeyboardRig
{
public:
    explicit KeyboardRig(std::uint16_t version = 0x0303, bool plugged = true)
    {
        keyboard.SetVersion(version);
        if (!plugged)
            keyboard.Unplug();
        host.table = &table;
        table.ListenTo(controller, &context);
        controller.Enumerate();
        table.CreateDevices();
    }

    TClassDevice& Device() { return *table.DeviceAt(0); }

    // Lets the controller's queued events and the keyboard's answers run.
    void Settle() { clock.ProcessEventsFor(0); }

    std::vector<sim::SeenTransfer> Seen(sim::SeenTransfer::Kind kind, std::uint8_t reportId) const
    {
        std::vector<sim::SeenTransfer> found;
        for (const sim::SeenTransfer& transfer : keyboard.SeenTransfers()) {
            if (transfer.kind == kind && !transfer.bytes.isEmpty()
                && static_cast<std::uint8_t>(transfer.bytes[0]) == reportId)
                found.push_back(transfer);
        }
        return found;
    }

    TestClock clock;
    sim::Keyboard keyboard{clock};
    platform::EmulatedHidController controller{keyboard};
    FakeHost host;
    QObject context;
    DeviceTable table{{host, controller, clock}, {[](const DeviceEnvironment& environment) {
                          return std::make_unique<TClassDevice5316>(environment);
                      }}};
};

} // namespace j460::test
