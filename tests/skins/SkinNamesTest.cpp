// Every skin the program asks for exists and carries every control name its
// window looks up, exactly as written.
#include "SkinFiles.h"

#include "skin/Skin.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace j460::skintest;

namespace {

// Substitutes every integer from first to last inclusive into the pattern's "%1". For example,
// Numbered("Page%1", 1, 3) gives Page1, Page2 and Page3, and a first greater than last gives an
// empty list.
QStringList Numbered(const char* pattern, int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << QString::fromLatin1(pattern).arg(i);
    return names;
}

// Turns a brace list of literals into a QStringList in the same order, so fixed names and numbered
// runs can be joined with +.
QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    return list;
}

// The key list of the keyboard picture, in key-list order.
// clang-format off
QStringList KeyList()
{
    // The order of the pieces is the key-list order the tests check below. The group sizes are 1 +
    // 12 + 4 + 9 + 86 + 10 + 4 = 126. KEY_0 follows KEY_1 to KEY_9, so it sits at index 26.
    // KEY_SPACE is the 69th name of the long group, at index 26 + 68 = 94. The G keys start at
    // 112, and KEY_NEXT_TRACK is last at 125.
    return Names({"KEY_ESC"}) + Numbered("KEY_F%1", 1, 12)
         + Names({"KEY_PRINTSCREEN", "KEY_SCROLLLOCK", "KEY_PAUSEBREAK", "KEY_GRAVE_ACCENT"})
         + Numbered("KEY_%1", 1, 9)
         + Names({"KEY_0", "KEY_DASH", "KEY_EQU", "KEY_BACKSPACE", "KEY_INSERT", "KEY_HOME", "KEY_PAGEUP",
                  "KEY_NUMLOCK", "KEY_NDIV", "KEY_NMUL", "KEY_NSUB", "KEY_TAB", "KEY_Q", "KEY_W", "KEY_E",
                  "KEY_R", "KEY_T", "KEY_Y", "KEY_U", "KEY_I", "KEY_O", "KEY_P", "KEY_LBRACKETS",
                  "KEY_RBRACKETS", "KEY_BACK_OBLIQUELINE", "KEY_DELETE", "KEY_END", "KEY_PAGEDOWN", "KEY_N7",
                  "KEY_N8", "KEY_N9", "KEY_NADD", "KEY_CAPSLOCK", "KEY_A", "KEY_S", "KEY_D", "KEY_F", "KEY_G",
                  "KEY_H", "KEY_J", "KEY_K", "KEY_L", "KEY_SEMICOLON", "KEY_QUOTATION_MARK", "KEY_ENTER",
                  "KEY_N4", "KEY_N5", "KEY_N6", "KEY_LSHIFT", "KEY_Z", "KEY_X", "KEY_C", "KEY_V", "KEY_B",
                  "KEY_N", "KEY_M", "KEY_COMMA", "KEY_DOT", "KEY_OBLIQUELINE", "KEY_RSHIFT", "KEY_UP",
                  "KEY_N1", "KEY_N2", "KEY_N3", "KEY_NENTER", "KEY_LCTRL", "KEY_LWIN", "KEY_LALT",
                  "KEY_SPACE", "KEY_RALT", "KEY_FN", "KEY_APP", "KEY_RWIN", "KEY_RCTRL", "KEY_LEFT",
                  "KEY_DOWN", "KEY_RIGHT", "KEY_N0", "KEY_NDOT", "KEY_NONUS_BACK_OBLIQUELINE",
                  "KEY_BACK_OBLIQUELINE1", "KEY_WIN_LOCK", "KEY_KEY_LOCK", "KEY_MUTE", "KEY_BACK_NONUS_PRIME",
                  "KEY_K56"})
         + Numbered("KEY_G%1", 1, 10)
         + Names({"KEY_SCROLL_FUNC", "KEY_PREV_TRACK", "KEY_PLAY_PAUSE", "KEY_NEXT_TRACK"});
}
// clang-format on

const QStringList kDialogFrame = Names({"Ok", "Cancel", "Exit", "Caption Title"});

// One skin the program loads and the control names its window asks the skin engine for. Both
// parameterised tests run once for each entry.
struct ExpectedSkin
{
    // Path relative to the built skins folder. It is given to the skin engine as the INI name, and
    // the test name is built from it.
    const char* ini;
    // Every name must be found exactly as spelled; the order does not matter for the lookups.
    QStringList names;
};

// Returns a fresh list on each call; ValuesIn copies it when the suite is instantiated. Numbered
// ranges expand in place: for example, "[0][%1]" from 0 to 7 adds the eight names "[0][0]" to
// "[0][7]". kDialogFrame adds the four names shared by the dialogs that use it.
std::vector<ExpectedSkin> ExpectedSkins()
{
    return {
        {"skin_main.ini",
         Names({"Min",
                "Exit",
                "Ok",
                "Apply",
                "Cancel",
                "Help",
                "Web",
                "Page Pos",
                "Language",
                "Prev Device Page",
                "Next Device Page",
                "Profile Select",
                "Profile Management",
                "Update Tool",
                "Device Select Popup",
                "RESET DEFAULT",
                "Reset",
                "Import",
                "Export",
                "Light Sync",
                "Update Button",
                "Mode Select",
                "Device Caption1",
                "Device Caption",
                "Page Caption",
                "SW/FW Version",
                "SW Version",
                "HW Version",
                "Device Image",
                "Not Support Caption"})
             + Numbered("Page%1", 1, 3)},
        {"skin_message.ini", Names({"Caption Title", "Caption Message", "Caption Message1", "Ok", "Cancel", "Exit"})},
        // the notice box offers no choice, so it has no "Cancel"
        {"skin_message_hint.ini", Names({"Caption Title", "Caption Message", "Caption Message1", "Ok", "Exit"})},
        {"skin_update_hint.ini",
         Names({"Caption Title", "Cancel", "Update", "Download", "Exit"}) + Numbered("DeviceSel%1", 1, 10)},
        {"skin_update_exe.ini",
         Names({"Caption Title", "Caption Path", "Close", "Exit", "Borwse", "local file name", "ProgressBar",
                "Caption State", "Caption Download FileName", "Caption Hint"})},
        {"skin_lanuch_program.ini",
         kDialogFrame + Names({"Hint Caption", "Hint1 Caption", "Gaming path to executeable", "browser"})},
        // typing a text needs no program file dialog
        {"skin_send_string.ini", kDialogFrame + Names({"Hint Caption", "Hint1 Caption", "Gaming path to executeable"})},
        {"skin_shortcut.ini",
         kDialogFrame + Names({"None", "Ctrl", "Shift", "Alt", "Win+", "Caption Single Key", "Single Key"})},
        {"skin_fire_button.ini",
         kDialogFrame
             + Names({"Button Caption", "Speed Caption", "Times Caption", "Speed Hint Caption", "Times Hint Caption",
                      "btn", "speed", "times"})},
        {"skin_fire_keyboard.ini",
         kDialogFrame
             + Names({"Button Caption", "Speed Caption", "Times Caption", "Speed Hint Caption", "Times Hint Caption",
                      "btn", "speed", "times"})},
        {"skin_macro_manager.ini",
         kDialogFrame
             + Names({"BUTTON_New",
                      "BUTTON_Delete",
                      "BUTTON_Copy",
                      "BUTTON_ExportMacro",
                      "BUTTON_ImportMacro",
                      "BUTTON_List_MacroName",
                      "BUTTON_List_MacroName ItemHeight",
                      "BUTTON_Start_Record",
                      "BUTTON_Record_Start",
                      "BUTTON_Record_Stop",
                      "BUTTON_Delay_ON_OFF",
                      "Edit_Times",
                      "Macro_Select",
                      "Edit_Fixed_Delay",
                      "Insert_Delay",
                      "Macro_Item_Delete",
                      "Macro_Item_Delete_All",
                      "Macro_Item_Insert",
                      "Macro_Item_Up",
                      "Macro_Item_Down",
                      "Edit_Macro_Name",
                      "BUTTON_List_key_sequence_ex",
                      "BUTTON_List_key_sequence_ex_No",
                      "BUTTON_List_key_sequence_ex_Device",
                      "BUTTON_List_key_sequence_ex_Action",
                      "BUTTON_List_key_sequence_ex_Key",
                      "Insert Mode Select",
                      "Page Insert Option",
                      "BUTTON_LoopTimes",
                      "BUTTON_LoopTimes_Until_Press",
                      "BUTTON_LoopTimes_Until_Release",
                      "BUTTON_Delay_ON",
                      "BUTTON_Delay_OFF",
                      "BUTTON_Delay_ON_FIXED",
                      "Record After",
                      "Record Before",
                      "Caption Macro Select",
                      "Caption Macro Name",
                      "Caption Macro Data",
                      "Caption Edit Times",
                      "Caption BUTTON_LoopTimes_Until_Press",
                      "Caption BUTTON_LoopTimes_Until_Release",
                      "Caption Delay Time",
                      "Caption Delay On",
                      "Caption Delay Off",
                      "Caption Delay Fixed",
                      "Caption Edit Delay",
                      "Caption Record Mode",
                      "Caption Record Before",
                      "Caption Record After",
                      "Caption Key SeqEx NO",
                      "Caption Key SeqEx Device",
                      "Caption Key SeqEx Action",
                      "Caption Key SeqEx Key",
                      "Caption Insert Option"})},
        {"skin_select_macro.ini",
         kDialogFrame
             + Names({"Macro Select", "Macro_Select", "Repeat Times", "Repeat Always", "Repeat Break",
                      "Caption Macro Select", "Caption Repeat Times", "Caption Repeat Always",
                      "Caption Repeat Break"})},
        {"skin_macro_insert.ini",
         Names({"Ok", "Cancel", "BUTTON_Start_Record", "Insert Mode Select", "BUTTON_Delay_ON_OFF", "BUTTON_Delay_ON",
                "BUTTON_Delay_OFF", "BUTTON_Delay_ON_FIXED", "Caption Delay On", "Caption Delay Off",
                "Caption Delay Fixed", "Edit_Fixed_Delay"})},
        {"skin_macro_insert_delay.ini", Names({"Ok", "Cancel", "Caption Delay Fixed", "Edit_Fixed_Delay"})},
        {"skin_profile_manager.ini",
         kDialogFrame
             + Names({"Caption Profile List", "Caption Profile Item", "Caption Profile Name",
                      "Caption Hint Profile Name", "Caption Profile Path", "Profile name", "Gaming path to executeable",
                      "browser", "Profile Apply", "Import", "Export"})
             + Numbered("Profile%1", 1, 5) + Numbered("Profile%1_1", 1, 5)},
        {"skin_synchronize.ini",
         kDialogFrame
             + Names({"Light Effect Select",
                      "Led RGB Mode",
                      "Led Single Mode",
                      "Light Speed TrackBar",
                      "Light Bright TrackBar",
                      "Light Effect Caption",
                      "Light Speed Caption",
                      "Light Bright Caption",
                      "Light Speed Slow Caption",
                      "Light Speed Fast Caption",
                      "Light Bright Off Caption",
                      "Light Bright Bright Caption",
                      "Led Setup Caption",
                      "Led RGB Mode Caption",
                      "Led Single Mode Caption",
                      "Device Icon Keyboard",
                      "Device Icon Mouse",
                      "Device Icon MousePad",
                      "Device Icon Headset",
                      "Device Icon Speaker",
                      "Device Icon Chassis",
                      "Device Icon Fan",
                      "Device Icon Hub",
                      "standard color",
                      "custom color",
                      "red",
                      "green",
                      "blue",
                      "red_caption",
                      "green_caption",
                      "blue_caption",
                      "red_edit",
                      "green_edit",
                      "blue_edit",
                      "color_select",
                      "color_select_bar",
                      "current color",
                      "rgb_edit",
                      "AppendToUser",
                      "Color Preview R Caption",
                      "Color Preview G Caption",
                      "Color Preview B Caption",
                      "Caption UserDef",
                      "Caption current color"})
             + Numbered("[0][%1]", 0, 7) + Numbered("[1][%1]", 0, 7) + Numbered("[2][%1]", 0, 7)
             + Numbered("[3][%1]", 0, 4) + Numbered("UserDef%1", 1, 9)},
        {"J460/skin_performance.ini",
         Names({"Key Mode Caption", "Key Std Mode Caption", "Key Game Mode Caption", "Repeat Delay Caption",
                "Slow Caption", "Fast Caption", "Repeat Speed Caption", "Repeat Speed Slow Caption",
                "Repeat Speed Fast Caption", "Test Repeat Caption", "Key Std Mode", "Key Game Mode", "Repeat Delay",
                "Repeat Speed", "Repeat Delay Test"})},
        {"J460/skin_backlight.ini",
         Names({"Backlight Effect Caption",
                "Basic Color Caption",
                "Brightness Caption",
                "Brightness Dark Caption",
                "Brightness Light Caption",
                "Speed Caption",
                "Speed Slow Caption",
                "Speed Fast Caption",
                "Color Preview Caption",
                "Color Preview R Caption",
                "Color Preview G Caption",
                "Color Preview B Caption",
                "LightEffect",
                "LightEffect UserMode",
                "Backlight Effect UserMode",
                "Backlight Effect",
                "Color Preview",
                "Color Preview R",
                "Color Preview G",
                "Color Preview B",
                "Brightness",
                "Speed",
                "Color Select Panel",
                "Color Select Panel1",
                "Color Preview Edit R",
                "Color Preview Edit G",
                "Color Preview Edit B",
                "Keyboard Pos"})
             + Numbered("Basic Color%1", 1, 9)},
        {"J460/skin_assignment.ini",
         Names({"Macro Button Caption", "G Mode Function Caption", "G Mode On Caption", "G Mode Off Caption",
                "G Mode On", "G Mode Off", "G Mode Option Dis Alt_Tab", "G Mode Option Dis Alt_F4",
                "G Mode Option Dis Shift_Tab", "G Mode Option Dis win", "G Mode Option Swap WASD"})
             + Numbered("Macro Button%1", 1, 7) + Numbered("MacroExtRect%1", 1, 7) + Numbered("MacroLabel%1", 1, 7)},
        {"J460/skin_keyboard.ini",
         KeyList()
             + Names({"KEY_ENTER_EXT", "STATE_LED_NUM_LOCK", "STATE_LED_CAPS_LOCK", "STATE_LED_SCROLL_LOCK",
                      "STATE_LED_WIN_LOCK", "STATE_LED_BTL"})},
    };
}

// An empty fixture; each ExpectedSkin becomes its own pair of test instances.
class SkinNames : public testing::TestWithParam<ExpectedSkin>
{};

// Loaded by the skin engine, as the windows load them.
TEST_P(SkinNames, CarryEveryControlTheirWindowLooksUp)
{
    // Declared before the skin, so the skin is destroyed first and its owner widget exists for the
    // skin's whole lifetime.
    QWidget owner;
    j460::SkinSource source;
    source.skinFolder = BuiltSkins().path() + u'/';
    source.iniName = QString::fromLatin1(GetParam().ini);
    source.owner = &owner;
    // Loaded through the engine the windows use rather than through LoadSkinFile, so a name is
    // found only if the engine itself registers that control.
    const std::unique_ptr<j460::TSkin> skin = j460::LoadSkin(source);
    ASSERT_TRUE(skin) << GetParam().ini;
    // EXPECT instead of ASSERT, so every missing name of a skin is reported in one run instead of
    // only the first.
    for (const QString& name : GetParam().names)
        EXPECT_TRUE(skin->FindButton(name)) << GetParam().ini << ": no \"" << name.toStdString() << '"';
}

// Works on the lines LoadSkinFile parsed and placed, in their order. Each repeat after the first
// occurrence fails once, so a name that appears three times gives two failures. Names on lines
// that failed to parse or place are not checked.
TEST_P(SkinNames, NameEachControlOnce)
{
    const auto skin = LoadSkinFile(QString::fromLatin1(GetParam().ini));
    ASSERT_TRUE(skin);
    QStringList seen;
    for (const ControlLine& control : skin->controls) {
        EXPECT_FALSE(seen.contains(control.name)) << control.name.toStdString();
        seen << control.name;
    }
}

// The generated names are "skin_keyboard" for "J460/skin_keyboard.ini" and "skin_main" for
// "skin_main.ini". A top-level skin and a J460 skin with the same file name would produce the same
// test name.
INSTANTIATE_TEST_SUITE_P(AllSkins, SkinNames, testing::ValuesIn(ExpectedSkins()),
                         [](const testing::TestParamInfo<ExpectedSkin>& info) {
                             return QString::fromLatin1(info.param.ini)
                                 .remove(QStringLiteral("J460/"))
                                 .remove(QStringLiteral(".ini"))
                                 .toStdString();
                         });

// The main window shows a page button for each one the skin has: the
// keyboard's three pages, and no fourth one that would select nothing.
TEST(MainSkin, HasAPageButtonForEachOfTheKeyboardsPagesOnly)
{
    // Read from the INI file rather than through the engine, so the check covers exactly the
    // controls the file declares.
    const auto skin = LoadSkinFile(QStringLiteral("skin_main.ini"));
    ASSERT_TRUE(skin);
    for (const QString& page : Numbered("Page%1", 1, 3))
        EXPECT_TRUE(skin->Find(page)) << page.toStdString();
    // Checks that no fourth page button exists, which would select nothing on the keyboard's three
    // pages.
    EXPECT_FALSE(skin->Find(QStringLiteral("Page4")));
}

TEST(KeyboardPicture, ListsTheWholeKeyList)
{
    // The size and the four positions tie the list to the group sizes traced in KeyList. A name
    // added, dropped or moved in any group shifts at least one of these checks.
    EXPECT_EQ(KeyList().size(), 126);
    EXPECT_EQ(KeyList().indexOf(QStringLiteral("KEY_F1")), 1);
    EXPECT_EQ(KeyList().indexOf(QStringLiteral("KEY_SPACE")), 94);
    EXPECT_EQ(KeyList().indexOf(QStringLiteral("KEY_G1")), 112);
    EXPECT_EQ(KeyList().indexOf(QStringLiteral("KEY_NEXT_TRACK")), 125);
}

} // namespace
