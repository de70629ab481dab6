// A macro key's actions that the program itself carries out, as a user sets
// them from the assignment page: a program started and a text typed when the
// keyboard (j460-sim) reports the key pressed, and a key combination the key's
// caption then names.
#include "e2e/MainWindowRun.h"
#include "e2e/SwaySession.h"

#include <QFile>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

// From the top of a macro key's menu: "Assign Macro", "Launch Program",
// "Assign a string", three submenus, "Keyboard keys", "Combo Key".
constexpr char kLaunchProgramItem[] = "Down Down Return";
constexpr char kAssignStringItem[] = "Down Down Down Return";
constexpr char kComboKeyItem[] = "Down Down Down Down Down Down Down Down Return";
// Title, hint, the set-up hint and the buttons.
constexpr int kEntryWindowLines = 3;

const QString kTypedText = QStringLiteral("ab 中文");

// The window a macro key's menu item opens, from the main window.
Screen MacroKeyItem(const char* button, const char* keys)
{
    using enum SkinPart;
    return {"macro-key-item",
            {{Step::kClick, kMain, "Page3"},
             {Step::kClick, kAssignment, button, {Opens::kPassingMenu}},
             {Step::kKeys, kMain, keys, {Opens::kWindow, kEntryWindowLines}}}};
}

class KeyActionsRun : public MainWindowRun
{
protected:
    SkinnedWindow OpenItem(const char* button, const char* keys, SkinPart window)
    {
        const Shot opened = tour_->Open(MacroKeyItem(button, keys));
        EXPECT_TRUE(opened.failures.isEmpty()) << opened.failures.join(QStringLiteral("; ")).toStdString();
        return {*skins_, window, opened.windows.empty() ? QString() : opened.windows.back().id};
    }

    // Pastes the entry's text into its field and closes it with "Ok". Not
    // typed: xdotool types characters beyond the layout by rebinding one spare
    // key for each, and a busy program that reads the key map after the next
    // rebinding takes the wrong character or none.
    void Enter(const SkinnedWindow& entry, const QString& text)
    {
        entry.Click("Gaming path to executeable");
        SetClipboard(text);
        Xdotool({"key", "ctrl+v"});
        ClickClosing(entry, "Ok");
    }

    void ClickClosing(const SkinnedWindow& window, const char* control)
    {
        window.Click(control);
        ASSERT_TRUE(WaitUntil([&] { return !ProgramWindows().contains(window.Id()); })) << control << " closes";
    }

    // The keyboard reports the key pressed while the field, once it has the focus, shows what is typed.
    void ExpectTypedOnPress(QProcess& field, const char* press, const QString& text)
    {
        ASSERT_TRUE(WaitUntil([&] { return field.canReadLine() || field.waitForReadyRead(10); }));
        ASSERT_EQ(field.readLine().trimmed(), "ready") << "the field has the focus";
        Keyboard(press);
        QString shown;
        WaitUntil([&] {
            field.waitForReadyRead(10);
            while (field.canReadLine())
                shown = QString::fromUtf8(field.readLine()).chopped(1);
            return shown == text;
        });
        EXPECT_EQ(shown.toStdString(), text.toStdString());
        Stop(field);
    }
};

TEST_F(KeyActionsRun, G1StartsTheProgramEnteredWhenTheKeyboardReportsIt)
{
    const QString script = Path("launched.sh");
    const QString mark = Path("launched.mark");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    file.close();
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFile::ExeOwner));

    ASSERT_NO_FATAL_FAILURE(Enter(OpenItem("Macro Button1", kLaunchProgramItem, SkinPart::kLaunchProgram), script));
    ASSERT_NO_FATAL_FAILURE(Apply());
    Keyboard("press 0");
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(mark); })) << "the script ran";
}

TEST_F(KeyActionsRun, G2TypesTheTextEnteredIntoTheFocusedWindow)
{
    ASSERT_NO_FATAL_FAILURE(Enter(OpenItem("Macro Button2", kAssignStringItem, SkinPart::kSendString), kTypedText));
    ASSERT_NO_FATAL_FAILURE(Apply());

    QProcess field;
    field.setProcessEnvironment(environment_); // on the X server, as the program
    field.start(QStringLiteral(J460_FOCUSED_TEXT_FIELD));
    ExpectTypedOnPress(field, "press 1", kTypedText);
}

TEST_F(KeyActionsRun, G3CaptionNamesTheKeyCombinationChosen)
{
    const SkinnedWindow page = AssignmentPage();
    const auto g3LooksLikeG4 = [&] {
        page.PointAt("Macro Button Caption"); // away from the buttons, whose look changes under the pointer
        const QImage screen = SettledScreen(page.Area("Macro Button3"));
        return screen.copy(page.Area("Macro Button3")) == screen.copy(page.Area("Macro Button4"));
    };
    const SkinnedWindow combination = OpenItem("Macro Button3", kComboKeyItem, SkinPart::kShortcut);
    ASSERT_TRUE(g3LooksLikeG4()) << "both read \"Preset key\" yet";
    combination.Click("Ctrl");
    combination.Click("Shift");
    combination.Click("Single Key");
    Keys({"F5"});
    ASSERT_NO_FATAL_FAILURE(ClickClosing(combination, "Ok"));
    EXPECT_TRUE(WaitUntil([&] { return !g3LooksLikeG4(); })) << "G3 names its combination";
}

using WaylandKeyActionsRun = OnSway<KeyActionsRun>;

// A native Wayland window takes the text through the compositor's virtual
// keyboard, in a keymap of the program's own: any script.
TEST_F(WaylandKeyActionsRun, G2TypesTheTextEnteredIntoAFocusedNativeWaylandWindow)
{
    const QString text = QStringLiteral("Hi Привет 你好");
    ASSERT_NO_FATAL_FAILURE(Enter(OpenItem("Macro Button2", kAssignStringItem, SkinPart::kSendString), text));
    ASSERT_NO_FATAL_FAILURE(Apply());

    QProcess field;
    ASSERT_NO_FATAL_FAILURE(StartWindow(field, QStringLiteral(J460_FOCUSED_TEXT_FIELD), "wayland"));
    ExpectTypedOnPress(field, "press 1", text);
}

} // namespace
} // namespace j460::test
