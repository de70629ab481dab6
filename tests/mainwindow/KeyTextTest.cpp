// Launch and text keys: choosing them in the key-assignment menu, and what
// the main window does when the keyboard reports one pressed.
#include "FakeTextEntryEditor.h"
#include "MainWindowRig.h"

#include "mainwindow/AssignmentMenus.h"
#include "mainwindow/TrayIcon.h"

#include <algorithm>

namespace j460::test {
namespace {

// Looks an item up by its component name; the name must be one the menu has.
const AssignmentMenuItem& MenuItem(std::string_view component)
{
    return *std::ranges::find(AssignmentMenu(), component, &AssignmentMenuItem::component);
}

class KeyTextTest : public ::testing::Test
{
protected:
    void SetUp() override { rig = MainWindowRig::Started(); }

    // The rig's first device is the keyboard under test.
    TClassDevice& Keyboard() const { return *rig->shell->DeviceAt(0); }
    AssignmentWindows Windows()
    {
        // Passes no first window, the fake entry window, and the main window's lookup of texts by
        // id.
        return {nullptr, &entry, [this](int n) { return rig->window->TextById(n); }};
    }

    // The index is passed by reference and is not read afterwards.
    QString LaunchPath(int key, int profile = -1) const
    {
        int index = -1;
        return Keyboard().GetKeyLaunchPath(key, index, profile);
    }
    QString Text(int key) const
    {
        int index = -1;
        return Keyboard().GetKeyText(key, index, -1);
    }

    // Delivers a key-action message to the main window. Only the window's own id as the target
    // leads to an action.
    void KeyAction(std::uintptr_t wParam, std::intptr_t window)
    {
        rig->window->OnPrivateMessage(PrivateMessage{MSG_KEY_ACTION, wParam, window});
    }
    std::intptr_t OwnWindow() const { return static_cast<std::intptr_t>(rig->window->winId()); }

    std::unique_ptr<MainWindowRig> rig;
    FakeTextEntryEditor entry;
};

TEST_F(KeyTextTest, AProgramOrTextEnteredForMacroKey3GoesToItsBufferAndItsBlockCarriesTheKey)
{
    struct Case
    {
        const char* item;
        const char* skin;
        int hint;
        std::uint8_t actionCode;
        std::uint16_t firstEvent;
        QString entered;
    };
    // The two items differ in skin, hint id, action code and first event word. Both expect kind 9,
    // repeat 1 and one event in the block.
    const Case cases[] = {
        {"AssignLaunch", "skin_lanuch_program.ini", 169, 0x4C, 0x3083, QStringLiteral("/usr/bin/game")},
        {"AssignString", "skin_send_string.ini", 170, 0x65, 0x30C3, QStringLiteral("ab 中文")},
    };
    for (const Case& c : cases) {
        const AssignmentMenuItem& item = MenuItem(c.item);
        entry.entered = c.entered;
        // The entered text goes into key 3's buffer, and the key's block is rewritten for the
        // chosen action.
        EXPECT_TRUE(HandleAssignmentChoice(Keyboard(), item, 3, Windows())) << c.item;

        const ActionBlock block = Keyboard().GetKeyAssignment(3, -1)->Block();
        EXPECT_EQ(block.KindByte(), 9) << c.item;
        EXPECT_EQ(block.ActionCode(), c.actionCode) << c.item;
        EXPECT_EQ(block.RepeatByte(), 1) << c.item;
        EXPECT_EQ(block.EventCountByte(), 1) << c.item;
        EXPECT_EQ(block.Event(0).Value(), c.firstEvent) << c.item;
        // Launch items are read back as a path, and text items as text.
        EXPECT_EQ(item.component == "AssignLaunch" ? LaunchPath(3) : Text(3), c.entered) << c.item;
        const QString& title = rig->window->TextById(item.caption);
        // The window opens with an empty name and text, the item's caption as title, the item's
        // hint and text 178.
        EXPECT_EQ(entry.calls.back(),
                  (QStringList{QLatin1String(c.skin), QString(), QString(), title, rig->window->TextById(c.hint),
                               rig->window->TextById(178)}))
            << c.item;
    }
}

TEST_F(KeyTextTest, CancelOrAnEmptyEntryChangesNothing)
{
    // Gives key 3 an old path, so the window has something to offer and the test can see that
    // nothing changed.
    ASSERT_TRUE(Keyboard().SetKeyLaunchPath(3, QStringLiteral("/usr/bin/old"), -1));
    const AssignmentRecord before = *Keyboard().GetKeyAssignment(3, -1);
    struct Case
    {
        int result;
        QString entered;
    };
    // Cancel with new text, and OK with empty text, must both return false and leave the record's
    // bytes as they were.
    for (const Case& c : {Case{TextEntryEditor::kResultCancel, QStringLiteral("/usr/bin/new")},
                          Case{TextEntryEditor::kResultOk, QString()}}) {
        entry.result = c.result;
        entry.entered = c.entered;
        EXPECT_FALSE(HandleAssignmentChoice(Keyboard(), MenuItem("AssignLaunch"), 3, Windows()));
        EXPECT_EQ(entry.calls.back().at(2), QStringLiteral("/usr/bin/old")) << "the current path is offered";
        EXPECT_TRUE(std::ranges::equal(Keyboard().GetKeyAssignment(3, -1)->Bytes(), before.Bytes()));
        EXPECT_EQ(LaunchPath(3), QStringLiteral("/usr/bin/old"));
    }
}

TEST_F(KeyTextTest, OnlyLaunchAndTextActionsOfAKnownDeviceForThisWindowDoAnything)
{
    const int active = Keyboard().ActiveProfile();
    ASSERT_TRUE(Keyboard().SetKeyLaunchPath(1, QStringLiteral("/usr/bin/game"), active));
    ASSERT_TRUE(Keyboard().SetKeyText(2, QStringLiteral("x中y"), active));
    // The keys of the active profile count, not those of the profile shown.
    Keyboard().SelectProfile((active + 1) % TClassDevice::kProfileCount);
    rig->Settle();

    struct Case
    {
        const char* name;
        std::uintptr_t wParam;
        bool ownWindow;
        QStringList launched;
        QStringList typed;
    };
    // Only the first two cases act. The rest are a key the keyboard handles itself, another
    // window, a slot beyond the table, bit 7 clear and a key with no text.
    const Case cases[] = {
        {"launch key 1", 0x81, true, {QStringLiteral("/usr/bin/game")}, {}},
        {"text key 2", 0xC2, true, {}, {QStringLiteral("x中y")}},
        {"profile up, which the keyboard does itself", 0xF1, true, {}, {}},
        {"another window", 0x81, false, {}, {}},
        {"a slot beyond the table", 0x181, true, {}, {}},
        {"bit 7 clear", 0x01, true, {}, {}},
        {"a key without a text", 0xC3, true, {}, {}},
    };
    for (const Case& c : cases) {
        rig->launcher->launched.clear();
        rig->typer->typed.clear();
        // Another window is named by adding 1 to the window's own id.
        KeyAction(c.wParam, c.ownWindow ? OwnWindow() : OwnWindow() + 1);
        EXPECT_EQ(rig->launcher->launched, c.launched) << c.name;
        EXPECT_EQ(rig->typer->typed, c.typed) << c.name;
    }
}

TEST_F(KeyTextTest, APathThatDoesNotStartIsToldOnceInTheTrayOrByTheDesktop)
{
    const int active = Keyboard().ActiveProfile();
    Keyboard().SetKeyLaunchPath(0, QStringLiteral("/nowhere/first"), active);
    Keyboard().SetKeyLaunchPath(1, QStringLiteral("/nowhere/second"), active);
    // From here on, every start the launcher tries fails.
    rig->launcher->starts = false;

    KeyAction(0x80, OwnWindow());
    EXPECT_TRUE(rig->window->Tray().LastMessage().contains(QStringLiteral("/nowhere/first")));
    KeyAction(0x81, OwnWindow());
    // Key 0 fails again but is not told twice, so the last message still names the second path,
    // though all three starts were tried.
    KeyAction(0x80, OwnWindow());
    EXPECT_TRUE(rig->window->Tray().LastMessage().contains(QStringLiteral("/nowhere/second")))
        << "the first path was told already";
    EXPECT_EQ(rig->launcher->launched.size(), 3);
    // Qt's offscreen platform has no tray: each message became a desktop notification.
    ASSERT_EQ(rig->notifier->shown.size(), 2);
    EXPECT_TRUE(rig->notifier->shown[0].contains(QStringLiteral("/nowhere/first")));
}

TEST_F(KeyTextTest, ADesktopThatCannotTypeSaysSoAtTheFirstTextKeyOnly)
{
    Keyboard().SetKeyText(2, QStringLiteral("abc"), Keyboard().ActiveProfile());
    // The typer now reports that typing is not possible on this desktop.
    rig->typer->result = platform::TextTyper::Result::NotPossible;

    KeyAction(0xC2, OwnWindow());
    const QString told = rig->window->Tray().LastMessage();
    EXPECT_TRUE(told.contains(QStringLiteral("Wayland")));
    Keyboard().SetKeyLaunchPath(1, QStringLiteral("/nowhere"), Keyboard().ActiveProfile());
    rig->launcher->starts = false;
    // A later launch failure is still told, and the second text key press adds nothing, so the
    // launch message stays last.
    KeyAction(0x81, OwnWindow());
    KeyAction(0xC2, OwnWindow());
    EXPECT_TRUE(rig->window->Tray().LastMessage().contains(QStringLiteral("/nowhere")));
}

// The whole way: the menu's choice written to the keyboard, the key pressed
// on the keyboard, its report turned into the launch.
TEST_F(KeyTextTest, ALaunchKeyWrittenToTheKeyboardStartsItsProgramWhenPressed)
{
    entry.entered = QStringLiteral("/usr/bin/game");
    ASSERT_TRUE(HandleAssignmentChoice(Keyboard(), MenuItem("AssignLaunch"), 3, Windows()));
    // The choice is committed and settled before the press, so the press works from what the
    // keyboard holds.
    Keyboard().CommitProfile(true);
    rig->Settle();

    ASSERT_TRUE(rig->keyboard.PressMacroKey(3));
    rig->Settle();
    EXPECT_EQ(rig->launcher->launched, QStringList{QStringLiteral("/usr/bin/game")});
}

} // namespace
} // namespace j460::test
