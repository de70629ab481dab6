/*
 * Tests for choosing and using HID controllers. One test checks that the simulate flag picks the
 * emulator and that a plain run picks the system backend. The rest use the emulated keyboard to
 * show that a checked-out device survives an unplug until checked in, and that a queued report for
 * a checked-in device is dropped. The last shows that a shared lock file refuses a second
 * controller, names the holder, and lets it take the device once the lock is released.
 */
#include "platform/hid/EmulatedHidController.h"
#include "platform/hid/HidapiController.h"
#include "common/WaitUntil.h"
#include "sim/Keyboard.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace j460::platform {
namespace {

TEST(HidController, SimulateChoosesTheEmulatorAndOtherwiseTheSystem)
{
    // The variable is cleared so only the arguments decide which controller is made.
    qunsetenv("J460_SIMULATE");
    const auto simulated = CreateHidController({QStringLiteral("j460-config"), QStringLiteral("--simulate")});
    EXPECT_NE(dynamic_cast<EmulatedHidController*>(simulated.get()), nullptr);
    const auto system = CreateHidController({QStringLiteral("j460-config")});
    ASSERT_NE(dynamic_cast<HidapiController*>(system.get()), nullptr);
    system->Enumerate(); // whatever this machine has, nothing goes wrong
    // Whatever devices this machine lists must report being plugged in.
    for (HidDevice* device : system->Devices())
        EXPECT_TRUE(device->IsPluggedIn());
}

TEST(HidController, UnpluggedDeviceLivesUntilCheckedIn)
{
    sim::Keyboard keyboard;
    EmulatedHidController controller(keyboard);
    controller.Enumerate();
    // The emulated keyboard exposes two interfaces.
    ASSERT_EQ(controller.Devices().size(), 2u);
    HidDevice* vendor = controller.CheckOutByCallback([](HidDevice& hid) { return hid.UsagePage() == 0xFF19; });
    ASSERT_NE(vendor, nullptr);
    // A device already checked out cannot be checked out again.
    EXPECT_EQ(controller.CheckOutByCallback([](HidDevice& hid) { return hid.UsagePage() == 0xFF19; }), nullptr);

    int changes = 0;
    QObject::connect(&controller, &HidController::DeviceChange, [&changes] { ++changes; });
    keyboard.Unplug();
    // DeviceChange arrives through the event loop, so events must be processed before counting.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    // The checked-out device stays listed after an unplug, reports itself unplugged, and its
    // feature reads fail.
    ASSERT_EQ(controller.Devices().size(), 1u); // the checked-out one stays, unplugged
    EXPECT_FALSE(vendor->IsPluggedIn());
    std::uint8_t status[2] = {0x16, 0};
    EXPECT_FALSE(vendor->GetFeature(status));

    controller.CheckIn(vendor);
    // CheckIn clears the caller's pointer, and the unplugged device then leaves the list.
    EXPECT_EQ(vendor, nullptr);
    EXPECT_TRUE(controller.Devices().empty());

    keyboard.Plug();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(controller.Devices().size(), 2u);
}

TEST(HidController, InputOfADeviceCheckedInMeanwhileIsDropped)
{
    sim::Keyboard keyboard;
    EmulatedHidController controller(keyboard);
    controller.Enumerate();
    HidDevice* vendor = controller.CheckOutByCallback([](HidDevice& hid) { return hid.UsagePage() == 0xFF19; });
    ASSERT_NE(vendor, nullptr);
    int reports = 0;
    QObject::connect(&controller, &HidController::DeviceData, [&reports] { ++reports; });
    // The report is queued before CheckIn, so it is dropped when the event loop delivers it
    // afterwards.
    keyboard.ChangeSetting(0, 3); // queues a report to the GUI thread
    controller.CheckIn(vendor);
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 0);
}

// A keyboard another process has open (here another opening of its lock
// file) is refused, naming the holder; once it is handed back, the refused
// controller announces the device change again and takes it.
TEST(HidController, AKeyboardOpenElsewhereIsRefusedUntilHandedBack)
{
    QTemporaryDir dir;
    sim::Keyboard keyboard;
    EmulatedHidController first(keyboard);
    EmulatedHidController second(keyboard);
    for (EmulatedHidController* controller : {&first, &second}) {
        // Both controllers share one lock file path.
        controller->SetLockPath(dir.filePath(QStringLiteral("keyboard.lock")));
        controller->Enumerate();
    }
    const auto vendor = [](HidDevice& hid) { return hid.UsagePage() == 0xFF19; };
    HidDevice* held = first.CheckOutByCallback(vendor);
    ASSERT_NE(held, nullptr);
    HidDevice* other = first.CheckOutByCallback([](HidDevice&) { return true; });
    EXPECT_NE(other, nullptr) << "the keyboard's other interface shares the lock";

    EXPECT_EQ(second.CheckOutByCallback(vendor), nullptr);
    // BusyHolder ends with this test process's id.
    EXPECT_TRUE(second.BusyHolder().endsWith(QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid())))
        << second.BusyHolder().toStdString();

    first.CheckIn(held);
    first.CheckIn(other);
    bool announced = false;
    QObject::connect(&second, &HidController::DeviceChange, [&announced] { announced = true; });
    // Once the first controller checks both interfaces in, the second must announce a device
    // change within the 5000 wait limit.
    ASSERT_TRUE(test::WaitUntil([&announced] { return announced; }, 5000));
    EXPECT_NE(second.CheckOutByCallback(vendor), nullptr);
    EXPECT_TRUE(second.BusyHolder().isEmpty());
}

} // namespace
} // namespace j460::platform
