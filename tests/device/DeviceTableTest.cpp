/*
 * Drives the device table and a single device through a keyboard rig. The rig's host records each
 * reaction, its simulated keyboard can be unplugged and plugged, and Settle lets the resulting
 * device change reach the table. PlainDevice, a model-free device that marks its settings read as
 * soon as it connects, lets the table's own rules be tested with several slots. Hot-plug tests
 * read the order of host calls, and the firmware cases probe the two edges of the served version
 * range. Selection tests check slot wrapping and skipping, and that out-of-range profiles and
 * pages change nothing shown.
 */
#include "KeyboardRig.h"

#include <gtest/gtest.h>

namespace j460::test {
namespace {

// A device of no particular model, for the table's own rules.
class PlainDevice final : public TClassDevice
{
public:
    // The two identifiers go to the base class unchanged. The other overrides return empty or zero
    // values, so only the table's behaviour is exercised.
    explicit PlainDevice(const DeviceEnvironment& environment) : TClassDevice(environment, 0x1234, 0x0001) {}

    // Marks the settings read at once, so a connection needs no settings exchange with hardware.
    void OnConnected() override { SetSettingsRead(true); }
    std::uint8_t OutputReportId() const override { return 1; }
    void DeleteSettingsFiles() override {}
    QString DeviceImagePath() const override { return {}; }
    QString GetDisplayName() const override { return QStringLiteral("Plain"); }
    int LightSyncGroups() const override { return 0; }
    int MinFirmwareVersion() const override { return 0; }
    // With 0 to 0xFFFF as its range, no 16-bit firmware version falls outside it.
    int MaxFirmwareVersion() const override { return 0xFFFF; }
    QString ProfileFileExtension() const override { return {}; }
    QString ProfileFileTitle() const override { return {}; }
    bool SupportsBuiltinFirmware() const override { return false; }
    int FirmwareMethod() const override { return 0; }
    QString FirmwareFileMask() const override { return {}; }
    QString FirmwareIdent() const override { return {}; }
    bool ParseFirmwareFileName(const QString&, int&, std::uint32_t&) const override { return false; }
};

// Each call of the returned factory makes a new PlainDevice, so a vector of copies gives one
// device per slot.
DeviceTable::DeviceFactory PlainFactory()
{
    return [](const DeviceEnvironment& environment) { return std::make_unique<PlainDevice>(environment); };
}

// RefreshConnection reports a change and not a state: 1 when a connection appears, -1 when it is
// lost, and 0 when nothing changed since the last call. Losing the keyboard clears the version to
// -1 and the name, and marks the update as skipped. Reconnecting raises the connection serial by
// exactly one.
TEST(DeviceConnection, RefreshGivesOneZeroThenMinusOneZeroAroundAnUnplug)
{
    KeyboardRig rig;
    rig.host.devicesReady = false; // the table stays out of it
    TClassDevice& device = rig.Device();
    EXPECT_EQ(device.RefreshConnection(), 1);
    EXPECT_EQ(device.RefreshConnection(), 0);
    const std::uint32_t serial = device.ConnectionSerial();

    rig.keyboard.Unplug();
    rig.Settle();
    EXPECT_EQ(device.RefreshConnection(), -1);
    EXPECT_EQ(device.RefreshConnection(), 0);
    EXPECT_EQ(device.FirmwareVersion(), -1);
    EXPECT_TRUE(device.ProductName().isEmpty());
    EXPECT_TRUE(device.UpdateSkipped());

    rig.keyboard.Plug();
    rig.Settle();
    EXPECT_EQ(device.RefreshConnection(), 1);
    EXPECT_EQ(device.ConnectionSerial(), serial + 1);
}

struct VersionCase
{
    std::uint16_t version;
    bool served;
};

class FirmwareRange : public ::testing::TestWithParam<VersionCase>
{};

TEST_P(FirmwareRange, KeyboardConnectsButOnlyASupportedVersionIsServed)
{
    // Every version connects and reports its version and name. Only versions from 0x0300 to 0x0399
    // are served, and otherwise each transfer call returns false and the keyboard sees no transfer
    // at all.
    KeyboardRig rig(GetParam().version);
    TClassDevice& device = rig.Device();
    ASSERT_EQ(device.RefreshConnection(), 1);
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.FirmwareVersion(), GetParam().version);
    EXPECT_EQ(device.ProductName(), sim::Keyboard::ProductName());
    EXPECT_EQ(device.FwSupported(), GetParam().served);

    std::uint8_t status = 0;
    std::uint8_t request[4] = {0, 0, 17, 0};
    EXPECT_EQ(device.SendCommand(0x01, 0), GetParam().served);
    EXPECT_EQ(device.ReadFeature(0x16, &status, 1), GetParam().served);
    EXPECT_EQ(device.WriteFeature(0x40, request, 4), GetParam().served);
    EXPECT_EQ(device.ReadBlock(0, request, 4) && device.WriteBlock(0x100, 4, request), GetParam().served);
    EXPECT_EQ(rig.keyboard.SeenTransfers().empty(), !GetParam().served);
}

// Two values on each side of the served range's edges: 0x02FF and 0x0300, then 0x0399 and 0x039A.
INSTANTIATE_TEST_SUITE_P(DeviceConnection, FirmwareRange,
                         ::testing::Values(VersionCase{0x02FF, false}, VersionCase{0x0300, true},
                                           VersionCase{0x0399, true}, VersionCase{0x039A, false}));

// The keyboard exposes exactly one interface on usage page 0x0001. It is neither checked out nor
// matched by the device, and each other interface is the one the device holds.
TEST(DeviceConnection, OrdinaryKeyboardInterfaceIsNeverCheckedOut)
{
    KeyboardRig rig;
    rig.table.OnDeviceChange();
    int ordinary = 0;
    for (const platform::HidDevice* hid : rig.controller.Devices()) {
        if (hid->UsagePage() == 0x0001) {
            ++ordinary;
            EXPECT_FALSE(hid->IsCheckedOut());
            EXPECT_FALSE(rig.Device().MatchHidDevice(*hid));
        } else {
            EXPECT_EQ(hid, rig.Device().Hid());
        }
    }
    EXPECT_EQ(ordinary, 1);
}

// Rebuilding the table destroys the first device. The new device can open the keyboard only
// because the old one gave up its hold on it.
TEST(DeviceConnection, DestroyedDeviceHandsItsKeyboardBack)
{
    KeyboardRig rig;
    rig.table.OnDeviceChange();
    ASSERT_TRUE(rig.Device().IsOpen());
    ASSERT_TRUE(rig.table.CreateDevices()); // the table is built anew
    rig.table.OnDeviceChange();
    EXPECT_TRUE(rig.Device().IsOpen());
}

// The first connection opens and shows the window, clears the show-once flag and turns the shell
// hook on. An unplug produces exactly five calls in a fixed order. Plugging back in opens the
// window with show 0, and the window is still visible because nothing hid it.
TEST(HotPlug, WindowOpensOnTheFirstConnectionOnlyAndHidesOnUnplug)
{
    KeyboardRig rig;
    rig.table.OnDeviceChange();
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("OpenMainWindow 1 1")));
    EXPECT_FALSE(rig.host.showOnFirstConnection);
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("SetShellHook 1")));
    EXPECT_TRUE(rig.table.IsSlotAvailable(false, -1));

    rig.host.calls.clear();
    rig.keyboard.Unplug();
    rig.Settle(); // the controller's device change reaches the table
    EXPECT_EQ(rig.host.calls,
              QStringList({"SetShellHook 0", "SetTrayStateAutomatic", "LastKeyboardGone", "CheckForUpdates",
                           "RefreshLightSyncDevices"}));

    rig.host.calls.clear();
    rig.keyboard.Plug();
    rig.Settle();
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("OpenMainWindow 0 1")));
    EXPECT_TRUE(rig.host.windowVisible); // it stayed open through the unplug
    EXPECT_TRUE(rig.Device().IsOpen());
}

TEST(HotPlug, StartWithoutKeyboardLeavesTheTrayUnplugged)
{
    // Version 0x0303 with the keyboard absent. Without a connection, the unplug sequence stops
    // after LastKeyboardGone with no update check, and no slot is available.
    KeyboardRig rig(0x0303, false);
    rig.table.OnDeviceChange();
    EXPECT_EQ(rig.host.calls, QStringList({"SetShellHook 0", "SetTrayStateAutomatic", "LastKeyboardGone"}));
    EXPECT_FALSE(rig.table.AnyAvailable(false));
}

TEST(HotPlug, EventsBeforeTheDevicesAreReadyAreIgnored)
{
    KeyboardRig rig;
    rig.host.devicesReady = false;
    rig.table.OnDeviceChange();
    // With the devices not ready, neither a device change nor incoming data (a null device, 63
    // bytes) records any call or opens the device.
    rig.table.OnDeviceData(nullptr, 8, QByteArray(63, 1));
    EXPECT_TRUE(rig.host.calls.isEmpty());
    EXPECT_FALSE(rig.Device().IsOpen());
}

// In demo mode the device counts as ready without hardware, and the window opens as on a real
// first connection. A second device change does not repeat the report or check for updates.
TEST(HotPlug, DemoDeviceReportsItselfOnce)
{
    KeyboardRig rig(0x0303, false);
    rig.host.demo = true;
    ASSERT_TRUE(rig.table.CreateDevices());
    rig.table.OnDeviceChange();
    EXPECT_TRUE(rig.Device().IsDemo());
    EXPECT_TRUE(rig.Device().IsReady(false));
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("OpenMainWindow 1 1")));

    rig.host.calls.clear();
    rig.table.OnDeviceChange();
    EXPECT_FALSE(rig.host.calls.contains(QStringLiteral("CheckForUpdates")));
    EXPECT_FALSE(rig.Device().SendCommand(0x01, 0)); // a demo device talks to no hardware
}

// Zero factories and 33 factories are both rejected, each with exactly one message. A factory that
// returns no device also makes CreateDevices fail.
TEST(DeviceTableTest, CreateDevicesChecksTheCount)
{
    KeyboardRig rig;
    struct Case
    {
        std::size_t factories;
        const char* message;
    };
    for (const Case& c :
         {Case{0, "message deviceMaxCount <= 0"}, Case{33, "message deviceMaxCount > DEVICE_MAX_COUNT!!"}}) {
        DeviceTable table({rig.host, rig.controller, rig.clock},
                          std::vector<DeviceTable::DeviceFactory>(c.factories, PlainFactory()));
        rig.host.calls.clear();
        EXPECT_FALSE(table.CreateDevices());
        EXPECT_EQ(rig.host.calls, QStringList(QString::fromLatin1(c.message)));
    }
    DeviceTable failing({rig.host, rig.controller, rig.clock},
                        {[](const DeviceEnvironment&) { return std::unique_ptr<TClassDevice>(); }});
    EXPECT_FALSE(failing.CreateDevices());
}

TEST(DeviceTableTest, NavigationWrapsAndSkipsUnavailableSlots)
{
    KeyboardRig rig;
    rig.host.demo = true;
    // Demo mode makes each refreshed plain device available without a keyboard.
    DeviceTable table({rig.host, rig.controller, rig.clock}, {PlainFactory(), PlainFactory(), PlainFactory()});
    ASSERT_TRUE(table.CreateDevices());
    EXPECT_EQ(table.DeviceAt(3), nullptr);
    EXPECT_EQ(table.DeviceAt(-1), nullptr);
    // Each slot is refreshed once so that it counts as connected before navigating.
    for (int slot = 0; slot < 3; ++slot)
        table.DeviceAt(slot)->RefreshConnection();

    // Slot 3 is past the end. From 0, Next gives 1, Previous twice gives 0 and then wraps to 2,
    // and Next from 2 wraps to 0.
    EXPECT_FALSE(table.SelectDevice(3, false));
    EXPECT_TRUE(table.NextDevice());
    EXPECT_EQ(table.CurrentSlot(), 1);
    EXPECT_TRUE(table.PreviousDevice());
    EXPECT_TRUE(table.PreviousDevice());
    EXPECT_EQ(table.CurrentSlot(), 2);
    EXPECT_TRUE(table.NextDevice());
    EXPECT_EQ(table.CurrentSlot(), 0);

    // Once slot 1 is no longer available, it cannot be selected, and Next from 0 skips it to reach
    // 2.
    table.DeviceAt(1)->SetDemo(false); // slot 1 is no longer available
    EXPECT_FALSE(table.SelectDevice(1, false));
    EXPECT_TRUE(table.NextDevice());
    EXPECT_EQ(table.CurrentSlot(), 2);
}

TEST(DeviceTableTest, SelectionRefreshesTheWindow)
{
    KeyboardRig rig;
    rig.host.demo = true;
    DeviceTable table({rig.host, rig.controller, rig.clock}, {PlainFactory(), PlainFactory()});
    ASSERT_TRUE(table.CreateDevices());
    table.DeviceAt(1)->RefreshConnection();
    rig.host.calls.clear();
    // Selecting a different slot rebuilds the page buttons and shows the page. Selecting the same
    // slot again refreshes only the two captions.
    ASSERT_TRUE(table.SelectDevice(1, false));
    EXPECT_EQ(rig.host.calls,
              QStringList({"RebuildPageButtons", "RefreshProfileCaptions", "RefreshDeviceCaptions", "ShowPage"}));
    rig.host.calls.clear();
    ASSERT_TRUE(table.SelectDevice(1, false));
    EXPECT_EQ(rig.host.calls, QStringList({"RefreshProfileCaptions", "RefreshDeviceCaptions"}));
}

TEST(DeviceSelection, ProfileAndPageOutOfRangeChangeNothing)
{
    KeyboardRig rig;
    TClassDevice& device = rig.Device();
    // SelectProfile returns the number it was given even when that number is out of range, so 5
    // and -1 come back while the current profile stays 2.
    device.SelectProfile(2);
    EXPECT_EQ(device.SelectProfile(5), 5);
    EXPECT_EQ(device.SelectProfile(-1), -1);
    EXPECT_EQ(device.CurrentProfile(), 2);

    const int shownBefore = device.ShownPage(); // the page kept from the last run
    // A requested page is recorded without changing the shown page or showing a page skin. Page 1
    // has caption text 88, and page 3 has none (-1).
    device.SelectPage(3);
    EXPECT_EQ(device.RequestedPage(), 3);
    EXPECT_EQ(device.ShownPage(), shownBefore);
    EXPECT_FALSE(rig.host.calls.contains(QStringLiteral("ShowPageSkin")));
    EXPECT_EQ(device.PageCaptionTextId(1), 88);
    EXPECT_EQ(device.PageCaptionTextId(3), -1);
}

} // namespace
} // namespace j460::test
