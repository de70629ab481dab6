// Captions are drawn by the program in the skin's caption rectangles: the
// longest text each control shows must fit there in English and Chinese, and
// the caption colour the program derives from "Normal" must read.
#include "SkinFiles.h"

#include "i18n/Language.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace j460;
using namespace j460::skintest;

namespace {

// One control and the texts it shows: "{N}" stands for text N of the table.
struct Caption
{
    // INI file name, relative to the built skins folder and possibly with a subfolder such as
    // "J460/"; both tests load it through LoadSkinFile, and the test name is built from it
    // together with the control name.
    const char* skin;
    // Matched exactly against the names parsed from the INI's BUTTONPOS section. A control whose
    // line did not parse or place is not among them, so the ASSERT after Find fails for that case.
    const char* control;
    // Each pattern is expanded separately for every language and measured on its own, so every
    // text the control can show must be listed here. A pattern such as "{285}4" keeps its literal
    // "4" after the expanded entry.
    std::vector<const char*> texts;
    // Caption size in points; CaptionFont turns it into a pixel size at 96 pixels per inch.
    int points;
    // When true, the text is word-wrapped at the caption width and only the wrapped height has to
    // fit. When false, the text is measured as one line: its full advance against the width and
    // one font height against the height.
    bool multiLine = false;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Caption& caption, std::ostream* out)
{
    *out << caption.skin << ' ' << caption.control;
}

// Both parameterised tests run once for each entry. Each entry needs a distinct skin and control
// pair, because the generated test names are built from that pair alone. For example, "Page1" is
// measured with entries 87, 88 and 89 at 14 points in all three languages.
const Caption kCaptions[] = {
    {"skin_main.ini", "Language", {"{1}"}, 10},
    {"skin_main.ini", "Page1", {"{87}", "{88}", "{89}"}, 14},
    // one line each, in every language
    {"skin_main.ini", "Profile Management", {"{198}"}, 12},
    {"skin_main.ini", "Light Sync", {"{182}"}, 12},
    {"skin_main.ini", "Mode Select", {"{285}4"}, 14, true},
    {"skin_main.ini", "Profile Select", {"PROFILE5"}, 14, true},
    {"skin_main.ini", "Not Support Caption", {"{265}"}, 14, true},
    {"skin_main.ini", "Ok", {"{80}"}, 12},
    {"skin_main.ini", "Apply", {"{83}"}, 12},
    {"skin_main.ini", "Cancel", {"{82}"}, 12},
    {"skin_main.ini", "Reset", {"{84}"}, 12},
    {"skin_main.ini", "Import", {"{166}"}, 12},
    {"skin_main.ini", "Export", {"{167}"}, 12},
    {"skin_main.ini", "RESET DEFAULT", {"{90}"}, 12},
    {"skin_main.ini", "Update Button", {"{209}"}, 12},
    {"skin_main.ini", "Page Caption", {"{87}", "{88}", "{89}"}, 10},
    {"skin_main.ini", "SW/FW Version", {"DEMO-SW: 1.0.0, FW: (Virtual Device)"}, 10, true},
    {"skin_main.ini", "HW Version", {"FW: (Virtual Device)"}, 10},
    {"skin_main.ini", "SW Version", {"DEMO\n1.0.0"}, 10, true},
    {"skin_message.ini", "Caption Title", {"{136}"}, 16},
    {"skin_message.ini", "Caption Message", {"{138}", "{221}\n\n(FW: 3.03)", "{229}", "{180}"}, 12, true},
    {"skin_message.ini", "Caption Message1", {"{139}"}, 8, true},
    {"skin_message.ini", "Ok", {"{80}"}, 10},
    {"skin_message.ini", "Cancel", {"{82}"}, 10},
    {"skin_message_hint.ini", "Caption Message", {"{140}", "{220}", "{230}"}, 12, true},
    {"skin_message_hint.ini", "Ok", {"{80}"}, 10},
    {"skin_update_hint.ini", "Caption Title", {"{209}"}, 16},
    {"skin_update_hint.ini", "DeviceSel1", {"Vaskorin J460RGB-VX(RZ-5316-PK2741D, V: 3.03)"}, 12},
    {"skin_update_hint.ini", "Cancel", {"{82}"}, 10},
    {"skin_update_hint.ini", "Update", {"{216}"}, 10},
    {"skin_update_hint.ini", "Download", {"{217}"}, 10},
    {"skin_update_exe.ini", "Caption Title", {"{209}", "{210}"}, 16},
    {"skin_update_exe.ini", "Caption Path", {"{212}"}, 10},
    {"skin_update_exe.ini",
     "Caption State",
     {"{222}", "{223}", "{224}", "{225}", "{226}", "{227}", "{228}", "{229}", "{230}"},
     12},
    {"skin_update_exe.ini", "Caption Download FileName", {"Vaskorin J460RGB-VX(V: 3.03)"}, 10},
    {"skin_update_exe.ini", "Caption Hint", {"{264}"}, 14, true},
    {"skin_update_exe.ini", "Close", {"{213}"}, 10},
    {"skin_lanuch_program.ini", "Caption Title", {"{76}"}, 16},
    {"skin_lanuch_program.ini", "Hint Caption", {"{169}"}, 12},
    {"skin_lanuch_program.ini", "Hint1 Caption", {"{178}"}, 8, true},
    {"skin_send_string.ini", "Caption Title", {"{101}"}, 16},
    {"skin_send_string.ini", "Hint Caption", {"{170}"}, 12},
    {"skin_send_string.ini", "Hint1 Caption", {"{178}"}, 8, true},
    {"skin_shortcut.ini", "Caption Title", {"{19}"}, 16},
    {"skin_shortcut.ini", "None", {"{181}"}, 10},
    {"skin_shortcut.ini", "Shift", {"Shift"}, 10},
    {"skin_shortcut.ini", "Caption Single Key", {"{177}"}, 10},
    {"skin_fire_button.ini", "Caption Title", {"{18}"}, 16},
    {"skin_fire_button.ini", "btn", {"{102}", "{103}", "{104}"}, 10},
    {"skin_fire_keyboard.ini", "Caption Title", {"{17}"}, 16},
    {"skin_fire_keyboard.ini", "Button Caption", {"{171}"}, 10},
    {"skin_fire_keyboard.ini", "Speed Caption", {"{172}"}, 10},
    {"skin_fire_keyboard.ini", "Times Caption", {"{173}"}, 10},
    {"skin_fire_keyboard.ini", "Speed Hint Caption", {"{174}"}, 8, true},
    {"skin_fire_keyboard.ini", "Times Hint Caption", {"{175}"}, 8, true},
    {"skin_macro_manager.ini", "Caption Title", {"{54}"}, 16},
    {"skin_macro_manager.ini", "Caption Macro Select", {"{185}"}, 10},
    {"skin_macro_manager.ini", "Caption Macro Name", {"{158}"}, 10},
    {"skin_macro_manager.ini", "Caption Macro Data", {"{159}"}, 10},
    {"skin_macro_manager.ini", "Caption Insert Option", {"{184}", "{183}"}, 10},
    {"skin_macro_manager.ini", "BUTTON_LoopTimes", {"{163}"}, 10},
    {"skin_macro_manager.ini", "Caption BUTTON_LoopTimes_Until_Press", {"{164}"}, 10},
    {"skin_macro_manager.ini", "Caption BUTTON_LoopTimes_Until_Release", {"{165}"}, 10},
    {"skin_macro_manager.ini", "Caption Delay Time", {"{186}"}, 10},
    {"skin_macro_manager.ini", "Caption Delay On", {"{160}"}, 10},
    {"skin_macro_manager.ini", "Caption Delay Off", {"{161}"}, 10},
    {"skin_macro_manager.ini", "Caption Delay Fixed", {"{162}"}, 10},
    {"skin_macro_manager.ini", "Caption Edit Delay", {"ms"}, 10},
    {"skin_macro_manager.ini", "Caption Record Mode", {"{187}"}, 10},
    {"skin_macro_manager.ini", "Caption Record Before", {"{142}"}, 10},
    {"skin_macro_manager.ini", "Caption Record After", {"{143}"}, 10},
    {"skin_macro_manager.ini", "Caption Key SeqEx NO", {"{188}"}, 8},
    {"skin_macro_manager.ini", "Caption Key SeqEx Device", {"{189}"}, 8},
    {"skin_macro_manager.ini", "Caption Key SeqEx Action", {"{190}"}, 8},
    {"skin_macro_manager.ini", "Caption Key SeqEx Key", {"{191}"}, 8},
    {"skin_macro_manager.ini", "BUTTON_Start_Record", {"{194}", "{195}"}, 10},
    {"skin_macro_manager.ini", "Insert Mode Select", {"{142}", "{143}", "{196}", "{197}"}, 10},
    {"skin_macro_manager.ini", "Ok", {"{83}"}, 10},
    {"skin_select_macro.ini", "Caption Title", {"{55}"}, 16},
    {"skin_select_macro.ini", "Caption Macro Select", {"{193}"}, 10, true},
    {"skin_select_macro.ini", "Caption Repeat Always", {"{164}"}, 10},
    {"skin_select_macro.ini", "Caption Repeat Break", {"{165}"}, 10},
    {"skin_macro_insert.ini", "Insert Mode Select", {"{142}", "{143}", "{196}", "{197}"}, 10},
    {"skin_macro_insert.ini", "Caption Delay Off", {"{161}"}, 10},
    {"skin_macro_insert.ini", "BUTTON_Start_Record", {"{194}", "{195}"}, 10},
    {"skin_macro_insert.ini", "Ok", {"{83}"}, 10},
    {"skin_macro_insert_delay.ini", "Caption Delay Fixed", {"{144}"}, 10},
    {"skin_profile_manager.ini", "Caption Title", {"{198}"}, 16},
    {"skin_profile_manager.ini", "Caption Profile List", {"{199}"}, 10},
    {"skin_profile_manager.ini", "Caption Profile Path", {"{202}"}, 10},
    {"skin_profile_manager.ini", "Profile5_1", {"{86}5"}, 10},
    {"skin_profile_manager.ini", "Profile5", {"PROFILE NAME 20 CHAR"}, 12, true},
    {"skin_profile_manager.ini", "Profile Apply", {"{81}"}, 10},
    {"skin_synchronize.ini", "Caption Title", {"{182}"}, 16},
    {"skin_synchronize.ini", "Light Effect Caption", {"{110}"}, 12},
    {"skin_synchronize.ini", "Light Bright Caption", {"{111}"}, 12},
    {"skin_synchronize.ini", "Light Effect Select", {"{127}", "{128}", "{129}", "{125}"}, 10},
    {"skin_synchronize.ini", "Light Bright Bright Caption", {"{113}"}, 10},
    {"skin_synchronize.ini", "Caption UserDef", {"{109}"}, 10},
    {"skin_synchronize.ini", "Caption current color", {"{115}"}, 10},
    {"skin_synchronize.ini", "rgb_edit", {"FFFFFF"}, 10},
    {"J460/skin_performance.ini", "Key Mode Caption", {"{94}"}, 10},
    {"J460/skin_performance.ini", "Key Std Mode", {"{96}"}, 10},
    {"J460/skin_performance.ini", "Key Game Mode", {"{97}"}, 10},
    {"J460/skin_performance.ini", "Test Repeat Caption", {"{85}"}, 10},
    {"J460/skin_performance.ini", "Repeat Delay Caption", {"{95}...0.50 Sec."}, 10},
    {"J460/skin_performance.ini", "Repeat Speed Caption", {"{100}...30.00 T/S."}, 10},
    {"J460/skin_performance.ini", "Fast Caption", {"{98}"}, 10},
    {"J460/skin_performance.ini", "Slow Caption", {"{99}"}, 10},
    {"J460/skin_backlight.ini", "LightEffect", {"{110}"}, 10},
    {"J460/skin_backlight.ini", "LightEffect UserMode", {"{133}"}, 10},
    {"J460/skin_backlight.ini", "Backlight Effect UserMode", {"{133}-1"}, 10},
    {"J460/skin_backlight.ini",
     "Backlight Effect",
     {"{275}", "{266}", "{269}", "{280}", "{270}", "{279}", "{281}", "{268}", "{255}", "{263}"},
     10},
    {"J460/skin_backlight.ini", "Basic Color Caption", {"{109}"}, 10},
    {"J460/skin_backlight.ini", "Brightness Caption", {"{111}"}, 10},
    {"J460/skin_backlight.ini", "Brightness Light Caption", {"{113}"}, 10},
    {"J460/skin_backlight.ini", "Color Preview Caption", {"{115}"}, 10},
    {"J460/skin_backlight.ini", "Color Preview R", {"255"}, 10},
    {"J460/skin_assignment.ini", "Macro Button Caption", {"{116}"}, 10},
    {"J460/skin_assignment.ini", "Macro Button1", {"{293}: {28}", "{292}", "{76}", "{101}"}, 10},
    {"J460/skin_assignment.ini", "MacroLabel7", {"G7"}, 10},
    {"J460/skin_assignment.ini", "G Mode Function Caption", {"{119}"}, 10},
    {"J460/skin_assignment.ini", "G Mode Off", {"{118}"}, 10},
    {"J460/skin_assignment.ini", "G Mode Option Dis win", {"{123}"}, 10},
    {"J460/skin_assignment.ini", "G Mode Option Swap WASD", {"{176}"}, 10},
};

// Builds the shown caption by replacing every "{N}" with entry N of the language's table. For
// example, "{95}...0.50 Sec." becomes entry 95 followed by "...0.50 Sec.". After each replacement
// the whole string is searched again from the start, and the loop ends only when no "{digits}"
// remains.
QString Expand(const char* pattern, LanguageId language)
{
    // Built once and shared by every call. The first capture holds the digits inside the braces,
    // which are turned into the entry number with toInt.
    static const QRegularExpression entry(QStringLiteral(R"(\{(\d+)\})"));
    QString text = QString::fromUtf8(pattern);
    for (QRegularExpressionMatch match = entry.match(text); match.hasMatch(); match = entry.match(text))
        text.replace(match.capturedStart(), match.capturedLength(),
                     Languages::Entry(language, match.captured(1).toInt()));
    return text;
}

// The faces the program ends up with on this platform for each language.
QFont CaptionFont(LanguageId language, int points)
{
    // Indexed by the integer value of the LanguageId, so each language passed in must map to one
    // of these three faces.
    static const char* const faces[] = {"Arial", "Noto Sans CJK SC", "Noto Sans CJK TC"};
    QFont font(QString::fromLatin1(faces[static_cast<int>(language)]));
    // Converts points to pixels at 96 per inch, rounded to the nearest pixel by adding half of 72
    // before dividing. For 10 points: (960 + 36) / 72 = 13, where the exact value is 13.33. For 14
    // points: 1380 / 72 = 19, where the exact value is 18.67.
    font.setPixelSize((points * 96 + 36) / 72);
    // The captions are measured in the bold weight, so each limit below is checked against bold
    // text.
    font.setBold(true);
    return font;
}

// Taken off the width only, as 4 pixels on each side; the height of the caption rectangle is used
// in full.
constexpr int kIndent = 8; // left or right aligned captions keep 4 pixels from the edge

// An empty fixture. ValuesIn below turns every kCaptions entry into its own instance of both
// tests.
class CaptionFit : public testing::TestWithParam<Caption>
{};

TEST_P(CaptionFit, FitsInEveryLanguage)
{
    const Caption& caption = GetParam();
    // LoadSkinFile gives nothing when the INI is missing from the built skins folder. The ASSERT
    // then ends only this instance.
    const auto skin = LoadSkinFile(QString::fromLatin1(caption.skin));
    ASSERT_TRUE(skin);
    const ControlLine* control = skin->Find(QString::fromLatin1(caption.control));
    ASSERT_TRUE(control);
    // Narrows the caption rectangle by kIndent at its right edge. A caption rectangle 100 pixels
    // wide therefore leaves 92 pixels for the text, while its height is kept.
    const QRect area = control->TextRect().adjusted(0, 0, -kIndent, 0);
    // Both Chinese languages are checked, because each uses its own face and its own table of
    // entries.
    for (LanguageId language : {LanguageId::English, LanguageId::SimplifiedChinese, LanguageId::TraditionalChinese})
        for (const char* pattern : caption.texts) {
            const QString text = Expand(pattern, language);
            // Rebuilt for each language, because the face depends on the language while the pixel
            // size depends only on the control.
            const QFontMetrics metrics(CaptionFont(language, caption.points));
            // The wrap box is 10000 pixels tall, so only the width limits the wrapping and the
            // returned height is the height the text really needs. A single word wider than the
            // area cannot be broken, so it still comes back wider than the area and fails the
            // width check.
            const QRect needed = caption.multiLine
                ? metrics.boundingRect(QRect(0, 0, area.width(), 10000), Qt::TextWordWrap, text)
                : QRect(0, 0, metrics.horizontalAdvance(text), metrics.height());
            // Width and height are checked separately, and the expanded text is printed so a
            // failure shows which language's wording overflowed.
            EXPECT_LE(needed.width(), area.width()) << text.toStdString();
            EXPECT_LE(needed.height(), area.height()) << text.toStdString();
        }
}

// The program takes a control's caption colour from "Normal" at its centre,
// inverted: that is only readable on near-black or near-white.
TEST_P(CaptionFit, DerivedCaptionColourReads)
{
    const Caption& caption = GetParam();
    const auto skin = LoadSkinFile(QString::fromLatin1(caption.skin));
    ASSERT_TRUE(skin);
    const ControlLine* control = skin->Find(QString::fromLatin1(caption.control));
    ASSERT_TRUE(control);
    // Uses the control's whole rectangle rather than its caption rectangle, because the colour is
    // taken at the centre of the control.
    const QRect r = control->rect;
    // Samples the "Normal" picture at the centre, with integer halves. A rectangle at left 10 and
    // 41 pixels wide is sampled at x = 30.
    const QRgb centre = skin->Picture("Normal").pixel(r.left() + r.width() / 2, r.top() + r.height() / 2);
    // Each colour passes only when all three channels are at most 64 (near black) or all are at
    // least 192 (near white). For example, (30, 40, 64) passes, while (200, 210, 190) fails: its
    // darkest channel is 190 and its lightest is 210.
    const int darkest = std::min({qRed(centre), qGreen(centre), qBlue(centre)});
    const int lightest = std::max({qRed(centre), qGreen(centre), qBlue(centre)});
    EXPECT_TRUE(lightest <= 64 || darkest >= 192) << std::hex << centre;
}

INSTANTIATE_TEST_SUITE_P(
    Captions, CaptionFit, testing::ValuesIn(kCaptions), [](const testing::TestParamInfo<Caption>& info) {
        QString name = QString::fromLatin1(info.param.skin) + QLatin1Char('_')
            + QString::fromLatin1(info.param.control);
        // Drops the "J460/" folder and the ".ini" suffix before the character replacement, so a
        // skin in the subfolder is named like a top-level one.
        name.remove(QStringLiteral("J460/")).remove(QStringLiteral(".ini"));
        return name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_")).toStdString();
    });

} // namespace
