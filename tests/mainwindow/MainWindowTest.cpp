/*
 * Drives the main window through MainWindowRig. The tests cover start-up arguments (Hide, Destroy,
 * Demo), private messages with their marker pair, skin captions, and buttons clicked at their
 * centres. They also cover the tray as the simulated keyboard is unplugged and replugged, language
 * switching, and profile import, export and menus. Each test builds its own rig, so the
 * configuration folder and instance name are new each time. Message boxes are answered by a
 * zero-delay timer queued before the click, which reads the box and rejects it while the click is
 * being handled.
 */
#include "MainWindowRig.h"

#include "app/LightSync.h"
#include "common/DebugLines.h"
#include "mainwindow/TrayIcon.h"
#include "skin/MessageBox.h"
#include "support/SystemHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

#include <optional>
#include <string_view>

namespace j460::test {
namespace {

// Colours compared with a control's normal look in the caption tests.
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kWhite = 0xFFFFFF;

TEST(MainWindowStart, StartsInTheTrayAndOpensWhenTheKeyboardIsFound)
{
    auto rig = MainWindowRig::Started();
    TForm1& window = *rig->window;
    EXPECT_FALSE(window.Terminating());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("J460 Config"));
    EXPECT_TRUE(window.Tray().IsShown());
    EXPECT_TRUE(window.Tray().MenuAttached());
    EXPECT_TRUE(window.Tray().ConfigEnabled());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(rig->shell->Ticks().IsActive());
    EXPECT_EQ(rig->shell->Ticks().Interval(), TickTimer::kIntervalMs);
    EXPECT_TRUE(rig->plainMessages.isEmpty());

    // The light sync file is made with the defaults: 50 bytes ending in the checksum F0 64.
    const QByteArray lightSync = [&] {
        QFile file(rig->ConfigFile("lightSyncData.bin"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_EQ(lightSync.size(), 50);
    EXPECT_EQ(lightSync.right(2), QByteArray::fromHex("F064"));
}

TEST(MainWindowStart, HideKeepsTheWindowInTheTrayWhenTheKeyboardIsFound)
{
    // Hide starts the window in the tray: the tray is shown and enabled, the window stays hidden.
    auto rig = MainWindowRig::Started({QStringLiteral("Hide")});
    EXPECT_TRUE(rig->window->Tray().IsShown());
    EXPECT_TRUE(rig->window->Tray().ConfigEnabled());
    EXPECT_FALSE(rig->window->isVisible());
}

TEST(MainWindowStart, DestroyWithoutARunningInstanceEndsAtOnceAndTouchesNothing)
{
    // Built directly, not via Started: Destroy must end during construction, before
    // MainInitialisation is ever reached.
    MainWindowRig rig({QStringLiteral("Destroy")});
    EXPECT_TRUE(rig.window->Terminating());
    EXPECT_FALSE(rig.window->Constructed());
    EXPECT_FALSE(rig.window->Tray().IsShown());
    // Initialisation and destruction after Destroy must still leave no configuration folder
    // behind.
    rig.window->MainInitialisation();
    rig.window.reset();
    EXPECT_FALSE(QFileInfo::exists(rig.folder.path() + QStringLiteral("/config")));
}

// A new account may have no configuration home yet.
TEST(MainWindowStart, MakesTheSettingsFolderWithItsParents)
{
    // Appends several levels that do not exist yet, so the shell must create every parent on the
    // way.
    MainWindowRig rig({}, MainWindowRig::Device::Recorder, 0x0303,
                      [](ShellSetup& setup) { setup.folders.config += QStringLiteral("home/.config/j460-config/"); });
    EXPECT_TRUE(QFileInfo(rig.shell->ConfigFolder()).isDir());
}

TEST(MainWindowStart, AMissingMainSkinIsFatal)
{
    // Points the skins at a folder under config that holds no skins; the failure shows during
    // construction, without MainInitialisation.
    MainWindowRig rig({}, MainWindowRig::Device::Recorder, 0x0303, [](ShellSetup& setup) {
        setup.folders.skins = setup.folders.config + QStringLiteral("noskins/");
    });
    EXPECT_TRUE(rig.window->Terminating());
    EXPECT_EQ(rig.plainMessages, QStringList{QStringLiteral("Application Init Fail!!")});
}

TEST(MainWindowMessages, OnlyMessagesWithTheMarkerPairAreObeyed)
{
    auto rig = MainWindowRig::Started({QStringLiteral("Hide")});
    TForm1& window = *rig->window;
    // The first message has the right code but value 0, and the second has the right value but a
    // shifted code; both must be ignored.
    window.OnPrivateMessage({MSG_SHOW_REQUEST, kMessageMarkerCode, 0});
    window.OnPrivateMessage({MSG_CLOSE_REQUEST, kMessageMarkerCode + 5, kMessageMarkerValue});
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Exiting());

    window.OnPrivateMessage({MSG_SHOW_REQUEST, kMessageMarkerCode, kMessageMarkerValue});
    EXPECT_TRUE(window.isVisible());
    // The delete code both requests exit and marks the settings for deletion.
    window.OnPrivateMessage({MSG_CLOSE_REQUEST, kMessageMarkerDeleteCode, kMessageMarkerValue});
    EXPECT_TRUE(window.Exiting());
    EXPECT_TRUE(window.DeleteOnExit());
}

// Notes how many transfers the keyboard had seen when the window came up.
class ShownAfterTransfers : public QObject
{
public:
    ShownAfterTransfers(QWidget& window, const sim::Keyboard& keyboard) : window_(window), keyboard_(keyboard)
    {
        window.installEventFilter(this);
    }
    std::optional<std::size_t> transfers;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        const bool change = event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange;
        if (change && !transfers && window_.isVisible() && !window_.isMinimized())
            transfers = keyboard_.SeenTransfers().size();
        return false;
    }

private:
    QWidget& window_;
    const sim::Keyboard& keyboard_;
};

// A second start brings the running window up before anything reaches the
// keyboard, whether it waited in the tray or minimised; a window back from
// the tray then has its devices resumed.
TEST(MainWindowMessages, ASecondStartShowsTheWindowBeforeTheDevicesResume)
{
    // close() sends the window to the tray, while showMinimized() keeps it on the taskbar.
    const std::vector<std::pair<const char*, std::function<void(TForm1&)>>> waits = {
        {"in the tray", [](TForm1& window) { window.close(); }},
        {"minimised", [](TForm1& window) { window.showMinimized(); }},
    };
    for (const auto& [name, wait] : waits) {
        auto rig = MainWindowRig::Started();
        TForm1& window = *rig->window;
        ASSERT_TRUE(window.isVisible()) << name;
        wait(window);
        rig->Settle();
        ASSERT_TRUE(!window.isVisible() || window.isMinimized()) << name;
        // Cleared after waiting, so the count taken when the window shows covers only transfers
        // since the request.
        rig->keyboard.ClearSeenTransfers();
        ShownAfterTransfers shown(window, rig->keyboard);

        window.OnPrivateMessage({MSG_SHOW_REQUEST, kMessageMarkerCode, kMessageMarkerValue});
        rig->Settle();
        EXPECT_TRUE(window.isVisible() && !window.isMinimized()) << name;
        // Zero transfers at the moment of showing means the window came up before anything reached
        // the keyboard.
        EXPECT_EQ(shown.transfers, std::optional<std::size_t>(0)) << name;
        // Only the tray case checks that the devices resume, since a minimised window never left
        // the screen.
        if (std::string_view(name) == "in the tray") {
            EXPECT_FALSE(rig->keyboard.SeenTransfers().empty()) << "the devices resume after the window shows";
        }
    }
}

TEST(MainWindowMessages, AMessageWithoutAHandlerIsLoggedOnceWithItsNumber)
{
    auto rig = MainWindowRig::Started({QStringLiteral("Hide")});
    DebugLines log;
    // The log is cleared after Started, so only the lines from these four messages are counted.
    DebugLines::Lines().clear();
    for (int i = 0; i < 3; ++i)
        rig->window->OnPrivateMessage({0x0473, 2, 0});
    rig->window->OnPrivateMessage({0x0500, 0, 0});
    // Three messages with one number and one with another give two lines, one per number, however
    // often a number repeats.
    ASSERT_EQ(DebugLines::Lines().size(), 2);
    EXPECT_TRUE(DebugLines::Lines()[0].contains(QStringLiteral("0x0473")));
    EXPECT_TRUE(DebugLines::Lines()[1].contains(QStringLiteral("0x0500")));
}

TEST(MainWindowMessages, DeleteOnExitRemovesTheSettingsTheDevicesFilesAndTheEmptyFolder)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    // Empty files under these names stand for the window's and the device's settings; recorder.ini
    // is the one RecordingDevice deletes.
    for (const char* file : {"config_main.ini", "customDefineColor.txt", "macro.kol", "recorder.ini"}) {
        QFile settings(rig->ConfigFile(file));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    }
    rig->window->OnPrivateMessage({MSG_CLOSE_REQUEST, kMessageMarkerDeleteCode, kMessageMarkerValue});
    // One OnClosing call with true for a close that deletes the settings.
    EXPECT_EQ(rig->Recorder().closings, std::vector<bool>{true});
    EXPECT_TRUE(rig->window->Terminating());
    rig->window.reset();
    // The folder is checked only after reset, once the window's destructor has run.
    EXPECT_FALSE(QFileInfo::exists(rig->folder.path() + QStringLiteral("/config")));
}

TEST(MainWindowMessages, APlainCloseRequestKeepsTheSettings)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    // The plain marker code sets Exiting but not deletion, so the light sync file written at start
    // survives destruction.
    rig->window->OnPrivateMessage({MSG_CLOSE_REQUEST, kMessageMarkerCode, kMessageMarkerValue});
    EXPECT_TRUE(rig->window->Exiting());
    rig->window.reset();
    EXPECT_TRUE(QFileInfo::exists(rig->ConfigFile("lightSyncData.bin")));
}

// The skin has no "Page4", so the keyboard's light sync adds no fourth button.
TEST(MainWindowPages, TheKeyboardShowsItsThreePageButtons)
{
    auto rig = MainWindowRig::Started();
    EXPECT_EQ(rig->Caption("Page1"), QStringLiteral("Performance"));
    EXPECT_EQ(rig->Caption("Page2"), QStringLiteral("Backlight"));
    EXPECT_EQ(rig->Caption("Page3"), QStringLiteral("Assignment"));
    for (const char* page : {"Page1", "Page2", "Page3"})
        EXPECT_TRUE(rig->Control(page).visible) << page;
    EXPECT_EQ(rig->Skin().FindButton(QStringLiteral("Page4")), nullptr);

    // Clicking a page button checks it and copies its caption to the page caption.
    rig->Click("Page2");
    EXPECT_TRUE(rig->Control("Page2").checked);
    EXPECT_EQ(rig->Caption("Page Caption"), QStringLiteral("Backlight"));
}

TEST(MainWindowCaptions, TheKeyboardsVersionsAndModes)
{
    auto rig = MainWindowRig::Started();
    const QString version = FileVersionText();
    // Firmware 0x0303 from the rig's default appears as 3.03 after the software version.
    EXPECT_EQ(rig->Caption("SW/FW Version"), QStringLiteral("SW: %1, FW: 3.03").arg(version));
    EXPECT_EQ(rig->Caption("HW Version"), QStringLiteral("FW: 3.03"));
    EXPECT_EQ(rig->Caption("SW Version"), QStringLiteral("\n%1").arg(version));
    EXPECT_EQ(rig->Caption("Device Caption"), QStringLiteral("J460"));
    EXPECT_EQ(rig->Caption("Not Support Caption"), QString());
    EXPECT_EQ(rig->Caption("Mode Select"), QStringLiteral("MODE1"));
    EXPECT_TRUE(rig->Control("Mode Select").visible);
    EXPECT_EQ(rig->Caption("Profile Select"), QStringLiteral("PROFILE1"));
    EXPECT_FALSE(rig->Control("Next Device Page").enabled); // one device only
    EXPECT_EQ(rig->Caption("Ok"), QStringLiteral("OK"));
    EXPECT_EQ(rig->Caption("Apply"), QStringLiteral("SAVE"));
    EXPECT_EQ(rig->Caption("Web"), WebAddress());
    // A supported firmware is drawn in white; the unsupported-firmware test expects red instead.
    EXPECT_EQ(rig->Control("HW Version").looks[kLookNormal].colour, kWhite);
}

TEST(MainWindowCaptions, TheModeCaptionFollowsTheModeAndTheProfile)
{
    auto rig = MainWindowRig::Started();
    TClassDevice& keyboard = *rig->window->CurrentDevice();
    // Modes are indexed from 0, so index 2 shows as MODE3.
    keyboard.SelectMode(2);
    EXPECT_EQ(rig->Caption("Mode Select"), QStringLiteral("MODE3"));
    keyboard.SelectProfile(1); // another profile, in its own mode
    EXPECT_EQ(rig->Caption("Mode Select"), QStringLiteral("MODE1"));
    keyboard.SelectProfile(0);
    EXPECT_EQ(rig->Caption("Mode Select"), QStringLiteral("MODE3"));
}

TEST(MainWindowCaptions, DemoModeShowsTheVirtualDevice)
{
    // Demo with the Recorder, which starts in demo mode, gives the virtual-device captions and a
    // visible window.
    auto rig = MainWindowRig::Started({QStringLiteral("Demo")}, MainWindowRig::Device::Recorder);
    const QString version = FileVersionText();
    EXPECT_EQ(rig->Caption("SW/FW Version"), QStringLiteral("DEMO-SW: %1, FW: (Virtual Device)").arg(version));
    EXPECT_EQ(rig->Caption("HW Version"), QStringLiteral("FW: (Virtual Device)"));
    EXPECT_EQ(rig->Caption("SW Version"), QStringLiteral("DEMO\n%1").arg(version));
    EXPECT_TRUE(rig->window->isVisible());
}

TEST(MainWindowCaptions, AnUnsupportedFirmwareIsShownInRed)
{
    // 0x0205 makes the version red in two controls and fills the not-supported caption.
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Keyboard, 0x0205);
    EXPECT_EQ(rig->Caption("HW Version"), QStringLiteral("FW: 2.05"));
    EXPECT_EQ(rig->Control("HW Version").looks[kLookNormal].colour, kRed);
    EXPECT_EQ(rig->Control("Device Select Popup").looks[kLookNormal].colour, kRed);
    EXPECT_EQ(rig->Caption("Not Support Caption"), QStringLiteral("Device firmware does not support this app!"));
}

// One button, the commits it should cause on the Recorder, and whether the window stays visible
// after the click.
struct CommandCase
{
    const char* control;
    int commits;
    bool visibleAfter;
};

class MainWindowCommands : public ::testing::TestWithParam<CommandCase>
{};

TEST_P(MainWindowCommands, CommitAndCloseAsTheButtonSays)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    ASSERT_TRUE(rig->window->isVisible());
    // Each case starts from a visible window with no commits yet.
    rig->Click(GetParam().control);
    EXPECT_EQ(rig->Recorder().commits, GetParam().commits);
    EXPECT_EQ(rig->window->isVisible(), GetParam().visibleAfter);
    EXPECT_FALSE(rig->window->Terminating()); // closing only hides the window
    EXPECT_TRUE(rig->window->Tray().IsShown());
}

// Apply commits and stays, Ok commits and hides, while Cancel and Exit hide without committing.
// The last argument names each case after its control.
INSTANTIATE_TEST_SUITE_P(Buttons, MainWindowCommands,
                         ::testing::Values(CommandCase{"Apply", 1, true}, CommandCase{"Ok", 1, false},
                                           CommandCase{"Cancel", 0, false}, CommandCase{"Exit", 0, false}),
                         [](const auto& info) { return std::string(info.param.control); });

TEST(MainWindowCommands, HelpAndWebOpenTheHelpPage)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    rig->Click("Help");
    rig->Click("Web");
    // Help and Web each open the same address, so two entries are recorded.
    EXPECT_EQ(rig->openedAddresses, QStringList({WebAddress(), WebAddress()}));
}

TEST(MainWindowCommands, AnAddressNothingOpensIsSaidInTheMessageBox)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    // openAddress now returns false, so the window must tell the user through its message box.
    rig->addressOpens = false;
    TFormHint box(rig->window.get(), QStringLiteral(J460_SKIN_FOLDER), rig->shell->Language(), rig->shell->HeldKeys());
    // The box is given to the window as its message box, so the click below opens it and the
    // zero-delay timer can answer it.
    rig->window->SetOtherWindows({&box}, &box);
    QString said;
    QTimer::singleShot(0, &box, [&] {
        said = box.Skin()->FindButton(QStringLiteral("Caption Message"))->caption;
        box.reject();
    });
    rig->Click("Help");
    EXPECT_EQ(said, QStringLiteral("No program on this computer could open %1.").arg(WebAddress()));
}

TEST(MainWindowCommands, ResetDefaultAsksFirst)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    TFormHint box(rig->window.get(), QStringLiteral(J460_SKIN_FOLDER), rig->shell->Language(), rig->shell->HeldKeys());
    rig->window->SetOtherWindows({&box}, &box);
    QString asked;
    QString title;
    QTimer::singleShot(0, &box, [&] {
        asked = box.Skin()->FindButton(QStringLiteral("Caption Message"))->caption;
        title = box.windowTitle();
        box.reject();
    });
    rig->Click("RESET DEFAULT");
    EXPECT_EQ(asked, QStringLiteral("Are you sure you want to reset the current profile to the factory settings?"));
    EXPECT_EQ(title, rig->window->TextById(90)); // "Default": the box's title is the window's
}

// The window in sight stays, saying in one line that the keyboard is away;
// closed, it cannot be opened from the tray until the keyboard is back, and
// the keyboard's return does not open it.
TEST(MainWindowTray, UnpluggingKeepsTheWindowInItsUnpluggedStateAndReplugDoesNotOpenIt)
{
    auto rig = MainWindowRig::Started();
    TForm1& window = *rig->window;
    ASSERT_TRUE(window.isVisible());
    ASSERT_TRUE(rig->Caption("Not Support Caption").isEmpty());
    // Settle lets the window notice the unplug before its captions and tray are checked.
    rig->keyboard.Unplug();
    rig->Settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(rig->Caption("Not Support Caption"),
              QStringLiteral("Keyboard unplugged: changes are written to it when it comes back."));
    EXPECT_FALSE(window.Tray().ConfigEnabled());
    EXPECT_TRUE(window.Tray().ShowsUnplugged());
    rig->Click("Cancel");
    EXPECT_FALSE(window.isVisible());
    // While unplugged, a double-click on the tray does not open the window.
    window.Tray().DoubleClicked();
    EXPECT_FALSE(window.isVisible());

    // Replugging enables the tray's configuration again but leaves the window closed until the
    // user opens it.
    rig->keyboard.Plug();
    rig->Settle();
    EXPECT_TRUE(window.Tray().ConfigEnabled());
    EXPECT_FALSE(window.Tray().ShowsUnplugged());
    EXPECT_FALSE(window.isVisible());
    window.Tray().DoubleClicked();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(rig->Caption("Not Support Caption").isEmpty());
}

// Without a tray the window is the only sign of the program: a start without
// the keyboard shows it in its unplugged state (unless asked to hide), and a
// second start brings it back.
TEST(MainWindowTray, WithoutATrayAStartWithoutTheKeyboardShowsTheWindowUnplugged)
{
    struct Case
    {
        bool tray;
        QStringList arguments;
        bool shown;
    };
    // No tray and no arguments shows the window; with a tray, or with Hide, it stays hidden.
    const Case cases[] = {{false, {}, true}, {true, {}, false}, {false, {QStringLiteral("Hide")}, false}};
    for (const Case& c : cases) {
        MainWindowRig rig(c.arguments);
        // Set before MainInitialisation, because the setup callback reads the field when asked.
        rig.trayAvailable = c.tray;
        // Unplugged before initialisation, so the start finds no keyboard.
        rig.keyboard.Unplug();
        rig.window->MainInitialisation();
        rig.Settle();
        EXPECT_EQ(rig.window->isVisible(), c.shown) << c.tray;
        if (!c.shown)
            continue;
        EXPECT_EQ(rig.Caption("Not Support Caption"),
                  QStringLiteral("Keyboard unplugged: changes are written to it when it comes back."));
        rig.Click("Cancel");
        EXPECT_FALSE(rig.window->isVisible());
        // A second start, sent as the show request, brings the hidden window back.
        rig.window->OnPrivateMessage({MSG_SHOW_REQUEST, kMessageMarkerCode, kMessageMarkerValue});
        EXPECT_TRUE(rig.window->isVisible());
    }
}

TEST(MainWindowTray, EnableUiNestsAndGivesEachControlItsOwnStateBack)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    TForm1& window = *rig->window;
    auto* keptOff = new QWidget(&window);
    keptOff->setEnabled(false);
    auto* normal = new QWidget(&window);

    // Two disables need two enables: after one enable the controls and the tray are still off.
    window.EnableUi(false);
    window.EnableUi(false);
    window.EnableUi(true);
    EXPECT_FALSE(normal->isEnabled());
    EXPECT_FALSE(window.Tray().IsEnabled());
    window.EnableUi(true);
    EXPECT_TRUE(normal->isEnabled());
    EXPECT_FALSE(keptOff->isEnabled());
    EXPECT_TRUE(window.Tray().IsEnabled());
    // A control disabled before the first lock keeps its own state, and an extra enable does not
    // switch it on.
    window.EnableUi(true); // unbalanced: nothing to undo
    EXPECT_FALSE(keptOff->isEnabled());
}

TEST(MainWindowTray, TheTickWaitsASecondWhileTheWindowIsLocked)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    TickTimer& ticks = rig->shell->Ticks();
    rig->window->EnableUi(false);
    // Called by hand with the UI locked; the handler moves the interval to kRetryMs rather than
    // running at the normal pace.
    ticks.TimerLightSyncSetTickCountTimer();
    EXPECT_EQ(ticks.Interval(), TickTimer::kRetryMs);
    rig->window->EnableUi(true);
    ticks.TimerLightSyncSetTickCountTimer();
    // Once unlocked, the same handler restores kIntervalMs and keeps the timer running.
    EXPECT_EQ(ticks.Interval(), TickTimer::kIntervalMs);
    EXPECT_TRUE(ticks.IsActive());
}

TEST(MainWindowLanguage, PickingALanguageRecaptionsAndRemembersIt)
{
    auto rig = MainWindowRig::Started();
    TForm1& window = *rig->window;
    // The language id's caption, the page captions and the tray menu's first entry all switch, and
    // the choice is saved as 1 in the configuration.
    window.SetLanguage(static_cast<int>(LanguageId::SimplifiedChinese));
    EXPECT_EQ(rig->Caption("Language"), QStringLiteral("中文(简体)"));
    EXPECT_EQ(rig->Caption("Page1"), window.TextById(87));
    EXPECT_NE(rig->Caption("Page1"), QStringLiteral("Performance"));
    EXPECT_EQ(window.Tray().Menu()->actions().first()->text(), window.TextById(5));
    EXPECT_EQ(LoadLanguageSetting(rig->shell->ConfigFolder()), 1);

    // The language already configured: nothing is written.
    QFile::remove(rig->ConfigFile("config_main.ini"));
    // Picking the language already in use does not recreate the removed settings file.
    window.SetLanguage(static_cast<int>(LanguageId::SimplifiedChinese));
    EXPECT_FALSE(QFileInfo::exists(rig->ConfigFile("config_main.ini")));
    EXPECT_FALSE(window.font().family().isEmpty());
}

// The desktop's open and save dialogs speak the chosen language too.
TEST(MainWindowLanguage, QtsOwnDialogsFollowTheLanguage)
{
    auto rig = MainWindowRig::Started();
    // Reads Qt's own translation each time, so every call reflects the translator installed at
    // that moment.
    const auto save = [] { return QCoreApplication::translate("QFileDialog", "&Save"); };
    ASSERT_EQ(save(), QStringLiteral("&Save"));
    rig->window->SetLanguage(static_cast<int>(LanguageId::SimplifiedChinese));
    const QString simplified = save();
    EXPECT_NE(simplified, QStringLiteral("&Save"));
    rig->window->SetLanguage(static_cast<int>(LanguageId::TraditionalChinese));
    EXPECT_NE(save(), QStringLiteral("&Save"));
    EXPECT_NE(save(), simplified);
    // Going back to English removes the Chinese translations, and the text is the source string
    // again.
    rig->window->SetLanguage(static_cast<int>(LanguageId::English));
    EXPECT_EQ(save(), QStringLiteral("&Save"));
}

TEST(MainWindowProfiles, ExportAndImportGoThroughTheDialogsAndAdoptMacros)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    RecordingDevice& device = rig->Recorder();
    // Builds a record with one event and a name; two such records sit among the keys with copyKey
    // between them.
    const auto macroNamed = [](const char* name) {
        AssignmentRecord record = AssignmentRecord::Default();
        ActionBlock block = record.Block();
        block.SetEventCount(1);
        record.SetBlock(block);
        record.SetName(QLatin1String(name));
        return record;
    };
    AssignmentRecord copyKey = AssignmentRecord::Default();
    ActionBlock copy = copyKey.Block();
    copy.SetKindByte(6);
    copyKey.SetBlock(copy);
    device.keys = {macroNamed("First"), copyKey, macroNamed("Second")};

    rig->chosenFile = rig->folder.path() + QStringLiteral("/mine.J460");
    rig->Click("Export");
    // The save dialog gets the device's title and extension joined as "title|*extension".
    EXPECT_TRUE(rig->lastRequest.save);
    EXPECT_EQ(rig->lastRequest.filter, QStringLiteral("J460 Profile|*.J460"));
    EXPECT_EQ(rig->lastRequest.defaultExtension, QStringLiteral(".J460"));
    rig->Click("Import");
    EXPECT_FALSE(rig->lastRequest.save);
    EXPECT_EQ(
        device.transfers,
        QStringList({QStringLiteral("export 0 ") + rig->chosenFile, QStringLiteral("import 0 ") + rig->chosenFile}));
    // The count of 2 matches the two records built by macroNamed.
    EXPECT_EQ(rig->shell->Macros().Count(), 2);

    // The device's own file is not transferred, and an empty choice cancels, so neither click adds
    // a transfer.
    rig->chosenFile = rig->folder.path() + QStringLiteral("/own.J460"); // the device's own file
    rig->Click("Import");
    rig->chosenFile.clear(); // cancelled
    rig->Click("Export");
    EXPECT_EQ(device.transfers.size(), 2);
}

// The names given in the profile manager show in the menu and on its button;
// a profile never named is called a profile in the user's language.
TEST(MainWindowProfiles, TheMenuAndItsButtonShowTheProfilesNames)
{
    auto rig = MainWindowRig::Started();
    TForm1& window = *rig->window;
    window.CurrentDevice()->GetProfileRecord(0, nullptr)->SetName(QStringLiteral("Racing"));
    // Naming the profile alone does not update the button; RefreshProfileCaption is needed.
    window.RefreshProfileCaption();
    const auto item = [&window](int profile) { return window.ProfileMenu()->actions().at(profile)->text(); };
    EXPECT_EQ(rig->Caption("Profile Select"), QStringLiteral("Racing"));
    EXPECT_EQ(item(0), QStringLiteral("Racing"));
    EXPECT_EQ(item(1), QStringLiteral("PROFILE2"));

    window.SetLanguage(static_cast<int>(LanguageId::SimplifiedChinese));
    rig->Settle();
    // An unnamed profile is the translated word for profile plus its number from 1; the named one
    // keeps its name in any language.
    EXPECT_EQ(item(1), window.TextById(86) + QStringLiteral("2"));
    EXPECT_NE(item(1), QStringLiteral("PROFILE2"));
    EXPECT_EQ(rig->Caption("Profile Select"), QStringLiteral("Racing"));
}

TEST(MainWindowProfiles, TheProfileMenuSelectsAndMarksTheProfile)
{
    auto rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    TForm1& window = *rig->window;
    ASSERT_EQ(window.ProfileMenu()->actions().size(), 5);
    // Slot index 3 shows as PROFILE4 and becomes the menu's default action.
    window.SelectProfileOnSlot(3, -1);
    EXPECT_EQ(rig->Caption("Profile Select"), QStringLiteral("PROFILE4"));
    EXPECT_EQ(window.ProfileMenu()->defaultAction(), window.ProfileMenu()->actions().at(3));
    EXPECT_EQ(window.ProfileMenu()->actions().at(4)->text(), QStringLiteral("PROFILE5"));
    EXPECT_EQ(rig->Recorder().commits, 0); // chosen, not committed
}

} // namespace
} // namespace j460::test
