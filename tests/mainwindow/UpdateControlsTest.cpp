// The main window's update controls with the update window behind them.
#include "MainWindowRig.h"

#include "update/FormUpdate.h"

#include <QTimer>

namespace j460::test {
namespace {

// The main window started with the update window counting for it.
struct UpdateRig
{
    // Builds the rig with a keyboard at the given firmware, which decides whether the update
    // window counts an update as due.
    explicit UpdateRig(std::uint16_t firmware) : rig({}, MainWindowRig::Device::Keyboard, firmware)
    {
        // The update window is attached before MainInitialisation runs, and the rig is settled
        // only after both.
        rig.window->SetUpdateWindow(&updates);
        rig.window->MainInitialisation();
        rig.Settle();
    }
    // The destructor body runs before any member is destroyed, so the main window drops its
    // pointer to updates before updates goes away.
    ~UpdateRig() { rig.window->SetUpdateWindow(nullptr); }

    MainWindowRig rig;
    // Declared after rig because it is built from *rig.window; members are built in declaration
    // order, so swapping the two would hand it a window not yet made.
    TFormUpdate updates{*rig.window};
};

struct ControlsCase
{
    std::uint16_t firmware;
    const char* count; // "Update Tool"'s caption
    const char* image; // its normal picture
    bool badge;        // the picture's red dot shows
    const char* hint;
    bool buttonEnabled; // "Update Button"
};

TEST(UpdateControls, ShowWhetherAnUpdateIsDue)
{
    // Firmware 0x0302 shows one update due, with the red dot, a hint naming version 3.03 and an
    // enabled button; 0x0303 shows no count, no dot and a disabled button.
    const ControlsCase cases[] = {
        {0x0302, "1", "Main_UpdateToolButton-1_normal.bmp", true, "Version update\n\nJ460(J460 F/W file, V: 3.03)",
         true},
        {0x0303, "", "Main_UpdateToolButton_normal.bmp", false, "Version update", false},
    };
    for (const ControlsCase& c : cases) {
        UpdateRig update(c.firmware);
        const TSkinButton& tool = update.rig.Control("Update Tool");
        EXPECT_EQ(tool.caption, QLatin1String(c.count)) << std::hex << c.firmware;
        EXPECT_TRUE(tool.imageFiles[kLookNormal].endsWith(QLatin1String(c.image))) << tool.imageFiles[0].toStdString();
        // Beside the count, inside the dot.
        const QColor beside = update.rig.Skin().Working().pixelColor(tool.main.rect.left + 10, tool.main.rect.top + 10);
        // The pixel 10 in from the tool's top left counts as the dot when its red is above 200 and
        // its green below 100.
        EXPECT_EQ(beside.red() > 200 && beside.green() < 100, c.badge) << beside.name().toStdString();
        EXPECT_EQ(tool.hint, QLatin1String(c.hint));
        EXPECT_TRUE(tool.enabled) << "the keyboard is open";
        EXPECT_EQ(update.rig.Control("Update Button").enabled, c.buttonEnabled);
        EXPECT_EQ(update.rig.Caption("Update Button"), QStringLiteral("UPDATE"));
    }
}

TEST(UpdateControls, AnUnpluggedKeyboardIsNoLongerDue)
{
    UpdateRig update(0x0302);
    update.rig.keyboard.Unplug();
    update.rig.Settle();
    EXPECT_EQ(update.rig.Caption("Update Tool"), QString());
    EXPECT_FALSE(update.rig.Control("Update Button").enabled);
}

TEST(UpdateControls, UpdateToolOpensTheWindowAlsoWithNothingDue)
{
    UpdateRig update(0x0303);
    bool shownAlone = false;
    // The zero-delay timer fires inside the event loop the click starts; it records whether the
    // window shows its progress page, then rejects the window so Click can return.
    QTimer::singleShot(0, &update.updates, [&] {
        shownAlone = update.updates.isVisible() && update.updates.ProgressPageShown();
        update.updates.reject();
    });
    update.rig.Click("Update Tool");
    EXPECT_TRUE(shownAlone);
}

} // namespace
} // namespace j460::test
