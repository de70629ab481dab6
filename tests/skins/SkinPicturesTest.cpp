// The pictures of the skins: present, of one size per skin, fitting the
// places the program puts them, and with the looks the program relies on.
#include "SkinFiles.h"

#include "skin/Skin.h"
#include "skin/SkinBitmap.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

using namespace j460::skintest;

namespace {

// Skin ini files every SkinPictures test runs over; entries with the J460/ prefix are looked up in
// that subfolder of the built skins, and the prefix and ".ini" are stripped to name each test
// instance, so "J460/skin_keyboard.ini" runs as "skin_keyboard".
const char* const kSkinFiles[] = {
    "skin_main.ini",
    "skin_message.ini",
    "skin_message_hint.ini",
    "skin_update_hint.ini",
    "skin_update_exe.ini",
    "skin_lanuch_program.ini",
    "skin_send_string.ini",
    "skin_shortcut.ini",
    "skin_fire_button.ini",
    "skin_fire_keyboard.ini",
    "skin_macro_manager.ini",
    "skin_select_macro.ini",
    "skin_macro_insert.ini",
    "skin_macro_insert_delay.ini",
    "skin_profile_manager.ini",
    "skin_synchronize.ini",
    "J460/skin_performance.ini",
    "J460/skin_backlight.ini",
    "J460/skin_assignment.ini",
    "J460/skin_keyboard.ini",
};

// Picture keys a skin may name; AreAllTheSizeOfNormal skips any key whose path is empty, so a skin
// need not supply all seven.
const char* const kScreenPictures[] = {"Normal", "Over", "Down", "Disable", "Hide", "ColorMask", "Mask"};

// The skin loader works on 24-bit pixel rows.
int BmpBitsPerPixel(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(30);
    return header.size() == 30 && header.startsWith("BM") ? quint8(header[28]) | (quint8(header[29]) << 8) : 0;
}

// A failed load is recorded as a non-fatal failure naming the ini, and the caller gets a default
// SkinFile so the rest of the test still runs.
SkinFile Load(const char* ini)
{
    auto skin = LoadSkinFile(QString::fromLatin1(ini));
    EXPECT_TRUE(skin) << ini;
    return skin.value_or(SkinFile{});
}

// Fixture whose parameter is one entry of kSkinFiles, supplied by INSTANTIATE_TEST_SUITE_P below.
class SkinPictures : public testing::TestWithParam<const char*>
{};

TEST_P(SkinPictures, AreAllTheSizeOfNormal)
{
    const SkinFile skin = Load(GetParam());
    const QImage normal = skin.Picture("Normal");
    // Normal is the reference for both the picture sizes and the control bounds, so without it
    // nothing else here can be judged.
    ASSERT_FALSE(normal.isNull());
    for (const char* key : kScreenPictures) {
        if (skin.PicturePath(key).isEmpty())
            continue;
        const QImage picture = skin.Picture(key);
        EXPECT_EQ(picture.size(), normal.size()) << key;
        // Checked on the file itself, because a loaded QImage does not show the bit depth stored
        // on disk.
        EXPECT_EQ(BmpBitsPerPixel(skin.PicturePath(key)), 24) << key;
    }
    // Each control's rectangle must lie wholly inside the Normal picture.
    for (const ControlLine& control : skin.controls)
        EXPECT_TRUE(normal.rect().contains(control.rect)) << control.name.toStdString();
}

// The skin engine keeps its state pictures only where controls draw from
// them: every control in every state must still show what the whole picture
// shows in its place.
TEST_P(SkinPictures, EveryControlShowsItsStatesAsTheWholePictures)
{
    // Used only for the paths of the state pictures; the engine loads the skin itself from the
    // same ini through source.
    const SkinFile file = Load(GetParam());
    QWidget owner;
    j460::SkinSource source;
    // The folder path ends in '/', and iniName is given relative to it exactly as in kSkinFiles,
    // including any J460/ prefix.
    source.skinFolder = BuiltSkins().path() + u'/';
    source.iniName = QString::fromLatin1(GetParam());
    source.owner = &owner;
    using Apply = void (*)(j460::TSkin&, const QString&);
    // Each state picture paired with the call that puts one control into that state; Hide makes
    // both calls, marking the control to be drawn hidden and then making it invisible.
    const std::pair<const char*, Apply> states[] = {
        {"Down", [](j460::TSkin& s, const QString& name) { s.SetChecked(name, true); }},
        {"Disable", [](j460::TSkin& s, const QString& name) { s.SetEnabled(name, false); }},
        {"Hide", [](j460::TSkin& s, const QString& name) { s.SetDrawHidden(name, true), s.SetVisible(name, false); }},
    };
    for (const auto& [key, apply] : states) {
        const QImage whole = j460::LoadSkinBitmap(file.PicturePath(key));
        // A skin without this state's picture has nothing to compare against, so the state is
        // skipped.
        if (whole.isNull())
            continue;
        // A fresh skin for each state keeps the previous state's changes out; within one state,
        // controls already handled stay in that state while later ones are applied.
        const std::unique_ptr<j460::TSkin> skin = j460::LoadSkin(source); // every control in its normal state
        ASSERT_TRUE(skin);
        for (int i = 0; i < skin->ButtonCount(); ++i) {
            const j460::TSkinButton& control = skin->ButtonAt(i);
            apply(*skin, control.name);
            const j460::SkinRect& home = control.homeRect;
            // Taken after apply, so the comparison sees the control in its new state.
            const QImage& drawn = skin->Working();
            bool same = true;
            // Rows are clipped to the home rectangle and to the image height; within a row, only
            // the columns between the slanted left and right edges, clamped to 0 and the width,
            // are compared, so slanted controls are judged only inside their outline.
            for (int row = std::max(home.top, 0); row < std::min(home.bottom, drawn.height()); ++row) {
                const int from = std::max(j460::SlantedLeftEdge(home, row, control.slantLeft), 0);
                const int to = std::min(j460::SlantedRightEdge(home, row, control.slantRight), drawn.width());
                // Compares 3 bytes per pixel, treating both images as 24-bit rows; for example
                // from 10 and to 14 compares bytes 30 to 41 of the row. A row whose edges meet or
                // cross (to <= from) counts as matching.
                same = same
                    && (to <= from
                        || std::equal(drawn.constScanLine(row) + 3 * from, drawn.constScanLine(row) + 3 * to,
                                      whole.constScanLine(row) + 3 * from));
            }
            EXPECT_TRUE(same) << key << " of " << control.name.toStdString();
        }
    }
}

// The performance page's controls cover a quarter of it: its five state
// pictures take less room than two whole ones.
TEST(SkinPictureMemory, StatePicturesAreKeptOnlyAroundTheControls)
{
    QWidget owner;
    j460::SkinSource source;
    source.skinFolder = BuiltSkins().path() + u'/';
    source.iniName = QStringLiteral("J460/skin_performance.ini");
    source.owner = &owner;
    const std::unique_ptr<j460::TSkin> skin = j460::LoadSkin(source);
    ASSERT_TRUE(skin);
    // The limit is twice the working picture's size, so keeping all five state pictures at full
    // size (five times whole) would fail.
    const auto whole = static_cast<std::size_t>(skin->Working().sizeInBytes());
    EXPECT_LT(skin->StatePictureBytes(), 2 * whole);
}

// A control that shows anything must show hover, press (or check) and
// disabled apart from its normal look.
TEST_P(SkinPictures, ShowEveryStateOfADrawnControlApart)
{
    const SkinFile skin = Load(GetParam());
    // Where Hide equals Normal over a control, the control draws nothing of its own.
    const QImage hide = skin.Picture("Hide");
    if (hide.isNull())
        GTEST_SKIP() << "no Hide picture to tell drawn controls from plain background";
    const QImage normal = skin.Picture("Normal");
    // True when another control strictly contains this one; a control with an identical rectangle
    // does not count, so two controls sharing one rectangle are both checked.
    const auto insideAnother = [&](const ControlLine& inner) {
        return std::any_of(skin.controls.begin(), skin.controls.end(), [&](const ControlLine& outer) {
            return &outer != &inner && outer.rect.contains(inner.rect) && outer.rect != inner.rect;
        });
    };
    for (const ControlLine& control : skin.controls) {
        const QImage plain = normal.copy(control.rect);
        if (plain == hide.copy(control.rect) || insideAnother(control))
            continue; // a caption or a place: nothing of its own is drawn
        // Each of the three state pictures must differ from Normal somewhere inside the control's
        // rectangle.
        for (const char* state : {"Over", "Down", "Disable"})
            EXPECT_NE(skin.Picture(state).copy(control.rect), plain) << control.name.toStdString() << ' ' << state;
    }
}

TEST_P(SkinPictures, CutTheWindowOnlyAtItsCorners)
{
    const SkinFile skin = Load(GetParam());
    const QImage mask = skin.Picture("Mask");
    // A skin without a Mask picture keeps a plain rectangular window and has nothing to check.
    if (mask.isNull())
        GTEST_SKIP() << "a rectangular window";
    // White marks the pixels cut away: the top-left corner must be white, while the middle of the
    // top edge and the centre must not be, so the window is cut only at its corners.
    EXPECT_EQ(mask.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_NE(mask.pixel(mask.width() / 2, 0), qRgb(255, 255, 255));
    EXPECT_NE(mask.pixel(mask.width() / 2, mask.height() / 2), qRgb(255, 255, 255));
}

// The skin viewer draws every skin as the engine does: its normal look is
// the "Normal" picture wherever no control was drawn over it.
TEST_P(SkinPictures, RenderInTheSkinViewer)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("render.png"));
    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the viewer run without any display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    viewer.setProcessEnvironment(environment);
    // J460_SKINVIEW is a macro giving the viewer's path; the viewer gets the skin's ini path and
    // writes its rendering as a PNG into the temporary folder.
    viewer.start(QStringLiteral(J460_SKINVIEW),
                 {BuiltSkins().filePath(QString::fromLatin1(GetParam())), QStringLiteral("--png"), png});
    // Waits at most 30 seconds; a timeout fails the test before the exit code is read.
    ASSERT_TRUE(viewer.waitForFinished(30000));
    ASSERT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();

    const SkinFile skin = Load(GetParam());
    // Both images are converted to RGB32 so pixel() compares values in the same format.
    const QImage normal = skin.Picture("Normal").convertToFormat(QImage::Format_RGB32);
    const QImage render = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(render.size(), normal.size());
    // One sample, halfway across and one row below the top edge, taken as a spot no control
    // covers; there the rendered pixel must equal Normal's.
    const QPoint corner(normal.width() / 2, 1);
    EXPECT_EQ(render.pixel(corner), normal.pixel(corner));
}

// Instance names strip "J460/" and ".ini", for example "J460/skin_backlight.ini" becomes
// "skin_backlight", leaving only letters and underscores as gtest requires.
INSTANTIATE_TEST_SUITE_P(AllSkins, SkinPictures, testing::ValuesIn(kSkinFiles),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return QString::fromLatin1(info.param)
                                 .remove(QStringLiteral("J460/"))
                                 .remove(QStringLiteral(".ini"))
                                 .toStdString();
                         });

// A skin's window size, taken as the size of its Normal picture.
QSize SizeOf(const char* ini)
{
    return Load(ini).Picture("Normal").size();
}

// Gives an invalid QSize when the control is not found, so comparing it with a real size fails
// instead of dereferencing null.
QSize ControlSize(const char* ini, const char* name)
{
    const SkinFile skin = Load(ini);
    const ControlLine* control = skin.Find(QString::fromLatin1(name));
    return control ? control->rect.size() : QSize();
}

// Pages, the keyboard picture and the insert pages are laid over places of
// other skins; the update window's two pages share one window.
TEST(SkinPlaces, FitThePlacesTheyAreLaidOver)
{
    // The Normal picture of skin must be exactly the size of the control named place in the host
    // skin.
    struct Case
    {
        const char* skin;
        const char* host;
        const char* place;
    };
    const Case cases[] = {
        {"J460/skin_performance.ini", "skin_main.ini", "Page Pos"},
        {"J460/skin_backlight.ini", "skin_main.ini", "Page Pos"},
        {"J460/skin_assignment.ini", "skin_main.ini", "Page Pos"},
        {"J460/skin_keyboard.ini", "J460/skin_backlight.ini", "Keyboard Pos"},
        {"skin_macro_insert.ini", "skin_macro_manager.ini", "Page Insert Option"},
        {"skin_macro_insert_delay.ini", "skin_macro_manager.ini", "Page Insert Option"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeOf(c.skin), ControlSize(c.host, c.place)) << c.skin;
    // Both update pages are shown in one window, so their Normal pictures must match in size.
    EXPECT_EQ(SizeOf("skin_update_exe.ini"), SizeOf("skin_update_hint.ini"));
}

TEST(SkinPlaces, KeepTheKeyboardPictureClearOfPageControls)
{
    const SkinFile backlight = Load("J460/skin_backlight.ini");
    const ControlLine* keyboard = backlight.Find(QStringLiteral("Keyboard Pos"));
    ASSERT_TRUE(keyboard);
    // The keyboard's place is read from the backlight page and checked against all three pages,
    // since any of them may lie beneath the keyboard picture.
    const QRect place = keyboard->rect;
    for (const char* page : {"J460/skin_performance.ini", "J460/skin_backlight.ini", "J460/skin_assignment.ini"})
        for (const ControlLine& control : Load(page).controls) {
            // The Keyboard Pos control itself is excused; every other control, including the
            // backlight page's own, must not intersect the place.
            if (control.name != QLatin1String("Keyboard Pos")) {
                EXPECT_FALSE(control.rect.intersects(place)) << page << ": " << control.name.toStdString();
            }
        }
}

TEST(SharedPictures, DeviceImageFitsItsPlace)
{
    const QImage device(BuiltSkins().filePath(QStringLiteral("J460/Device_Image.bmp")));
    ASSERT_FALSE(device.isNull());
    const QSize place = ControlSize("skin_main.ini", "Device Image");
    // The device image may be smaller than its place but never larger in either direction.
    EXPECT_LE(device.width(), place.width());
    EXPECT_LE(device.height(), place.height());
}

TEST(SharedPictures, UpdateToolLooksAreTheControlsSize)
{
    const QSize control = ControlSize("skin_main.ini", "Update Tool");
    // Two variants times three states give six bitmaps; for example variant "-1" and state "over"
    // build "Main_UpdateToolButton-1_over.bmp".
    for (const char* variant : {"", "-1"})
        for (const char* state : {"normal", "over", "down"}) {
            const QString file =
                QStringLiteral("Main_UpdateToolButton%1_%2.bmp").arg(QLatin1String(variant), QLatin1String(state));
            EXPECT_EQ(QImage(BuiltSkins().filePath(file)).size(), control) << file.toStdString();
        }
    const QImage plain(BuiltSkins().filePath(QStringLiteral("Main_UpdateToolButton_normal.bmp")));
    const QImage pending(BuiltSkins().filePath(QStringLiteral("Main_UpdateToolButton-1_normal.bmp")));
    // The plain and the "-1" normal looks must differ so the two variants can be told apart on
    // screen.
    EXPECT_NE(plain, pending);
}

TEST(SharedPictures, EditBackgroundsExist)
{
    // Only requires that each edit background loads; its size is not checked.
    for (const char* file : {"Macro_RepeatEdit.bmp", "Macro_DelayEdit.bmp"})
        EXPECT_FALSE(QImage(BuiltSkins().filePath(QLatin1String(file))).isNull()) << file;
}

// Squared RGB distance, ignoring alpha; at most 3 × 255² = 195075, well within int. Magenta
// against white gives 255² = 65025.
int SquaredDistance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

// The colour most of a picture's pixels other than the key colour have.
std::optional<QRgb> MostCommonOtherThan(const QImage& image, QRgb key)
{
    // Counts each colour in the image apart from the key colour.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb pixel = image.pixel(x, y); pixel != key)
                ++counts[pixel];
    // An image made only of the key colour has no ink.
    if (counts.isEmpty())
        return std::nullopt;
    // Picks the key with the highest count; on a tie, the winner depends on QHash's unspecified
    // iteration order.
    return *std::max_element(counts.keyBegin(), counts.keyEnd(), [&](QRgb a, QRgb b) { return counts[a] < counts[b]; });
}

// The macro editor keys magenta out of its row icons and draws them on the
// dark list: a light ink, and no edge pixel blended towards magenta, which
// would stay as a pink fringe.
TEST(SharedPictures, MacroRowIconsAreKeyedWithoutFringe)
{
    const QRgb magenta = qRgb(255, 0, 255);
    struct Icon
    {
        const char* file;
        QSize size;
    };
    const Icon icons[] = {
        {"MacroDeviceKeyboard.bmp", {36, 20}}, {"MacroDeviceDelay.bmp", {36, 20}}, {"MacroDeviceMouse.bmp", {36, 20}},
        {"MacroActionDown.bmp", {16, 16}},     {"MacroActionUp.bmp", {16, 16}},    {"MacroActionDelay.bmp", {17, 17}},
    };
    for (const Icon& icon : icons) {
        const QString path = BuiltSkins().filePath(QLatin1String(icon.file));
        const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
        // ASSERT stops the whole test at the first icon of the wrong size.
        ASSERT_EQ(image.size(), icon.size) << icon.file;
        EXPECT_EQ(BmpBitsPerPixel(path), 24) << icon.file;
        const QRect r = image.rect();
        // All four corners must be exactly the magenta key, so keying starts from the edges.
        for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            EXPECT_EQ(image.pixel(corner), magenta) << icon.file;
        const std::optional<QRgb> ink = MostCommonOtherThan(image, magenta);
        ASSERT_TRUE(ink) << icon.file << " has no ink";
        // qGray of at least 100 requires an ink light enough to read on the dark list.
        EXPECT_GE(qGray(*ink), 100) << icon.file;
        int fringe = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // A pixel is fringe when it lies nearer magenta than the ink: with white ink,
                // (255, 100, 255) is 100² = 10000 from magenta but 155² = 24025 from white, so it
                // counts.
                fringe += pixel != magenta && SquaredDistance(pixel, magenta) < SquaredDistance(pixel, *ink);
            }
        EXPECT_EQ(fringe, 0) << icon.file;
    }
}

TEST(SharedPictures, ScrollBarGridIsLargeEnough)
{
    const QImage grid(BuiltSkins().filePath(QStringLiteral("ScrollBar.bmp")));
    // Only minimum sizes are required; a larger grid passes.
    EXPECT_GE(grid.width(), 144);
    EXPECT_GE(grid.height(), 54);
}

TEST(SharedPictures, TrayIconsLoad)
{
    for (const char* file : {"Icon.ico", "IconUnplug.ico"})
        EXPECT_FALSE(QImage(QDir(QStringLiteral(J460_ICON_DIR)).filePath(QLatin1String(file))).isNull()) << file;
}

// The launcher's icon in every size a desktop asks for, and the same mark as
// the tray's: the 64-pixel picture is the tray icon pixel for pixel.
TEST(SharedPictures, ThemeIconsShowTheTrayMarkInEverySize)
{
    const QDir hicolor(QDir(QStringLiteral(J460_ICON_DIR)).filePath(QStringLiteral("hicolor")));
    // Each theme size must load as a square PNG of exactly that size; a missing file loads null
    // and fails on size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(hicolor.filePath(QStringLiteral("%1x%1/apps/j460-config.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
    const QImage scalable(hicolor.filePath(QStringLiteral("scalable/apps/j460-config.svg")));
    EXPECT_FALSE(scalable.isNull());
    const QImage tray(QDir(QStringLiteral(J460_ICON_DIR)).filePath(QStringLiteral("Icon.ico")));
    const QImage theme(hicolor.filePath(QStringLiteral("64x64/apps/j460-config.png")));
    // QImage reads one image from the .ico; after conversion to ARGB32, it must equal the 64-pixel
    // theme PNG pixel for pixel, alpha included.
    EXPECT_EQ(theme.convertToFormat(QImage::Format_ARGB32), tray.convertToFormat(QImage::Format_ARGB32));
}

// The program reads each thumb's key colour at one edge pixel; the thumb
// itself must not touch it, and must fit every track bar it moves on.
TEST(SharedPictures, ThumbsKeepTheirKeyColourWhereItIsRead)
{
    struct Thumb
    {
        const char* name;
        // Where the key colour is read: the middle of the left edge for up, of the right edge for
        // down, of the top edge for left, and of the bottom edge for right.
        QPoint (*keyPixel)(QSize);
        // Selects the tracks the thumb moves on: true matches tracks at least as wide as they are
        // tall.
        bool horizontalBars;
    };
    const Thumb thumbs[] = {
        {"up", [](QSize s) { return QPoint(0, s.height() / 2); }, true},
        {"down", [](QSize s) { return QPoint(s.width() - 1, s.height() / 2); }, true},
        {"left", [](QSize s) { return QPoint(s.width() / 2, 0); }, false},
        {"right", [](QSize s) { return QPoint(s.width() / 2, s.height() - 1); }, false},
    };
    const char* const tracks[][2] = {
        {"J460/skin_performance.ini", "Repeat Delay"},
        {"J460/skin_performance.ini", "Repeat Speed"},
        {"J460/skin_backlight.ini", "Brightness"},
        {"J460/skin_backlight.ini", "Speed"},
        {"skin_synchronize.ini", "Light Speed TrackBar"},
        {"skin_synchronize.ini", "Light Bright TrackBar"},
        {"skin_synchronize.ini", "red"},
        {"skin_synchronize.ini", "green"},
        {"skin_synchronize.ini", "blue"},
    };
    // Four thumbs, each in a plain and a "_dis" file, give eight bitmaps in all.
    for (const Thumb& thumb : thumbs)
        for (const char* suffix : {"", "_dis"}) {
            const QString file =
                QStringLiteral("scroll_arrow_%1%2.bmp").arg(QLatin1String(thumb.name), QLatin1String(suffix));
            const QImage image(BuiltSkins().filePath(file));
            ASSERT_FALSE(image.isNull()) << file.toStdString();
            const QRgb key = image.pixel(thumb.keyPixel(image.size()));
            // The thumb's centre must not be in the key colour, or it would be keyed out with the
            // background.
            EXPECT_NE(image.pixel(image.width() / 2, image.height() / 2), key) << file.toStdString();
            for (const auto& track : tracks) {
                const QSize size = ControlSize(track[0], track[1]);
                // A square track counts as horizontal, because width >= height is then true.
                if ((size.width() >= size.height()) == thumb.horizontalBars) {
                    // The track must be at least as wide and as tall as the thumb.
                    EXPECT_TRUE(size.width() >= image.width() && size.height() >= image.height())
                        << track[1] << " is smaller than " << file.toStdString();
                }
            }
        }
}

// Black here means every channel is at most 10; the rectangle's bounds are inclusive, and an empty
// rectangle gives false.
bool HasBlack(const QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qRed(image.pixel(x, y)) <= 10 && qGreen(image.pixel(x, y)) <= 10 && qBlue(image.pixel(x, y)) <= 10)
                return true;
    return false;
}

// Live key colours tint only what the colour mask marks: inside the keys and
// lamps, never the case between them.
TEST(KeyboardPicture, ColourMaskMarksKeysAndLampsOnly)
{
    const SkinFile skin = Load("J460/skin_keyboard.ini");
    const QImage mask = skin.Picture("ColorMask");
    ASSERT_FALSE(mask.isNull());
    // These keys, together with KEY_SPACE, are not required to hold black in the mask; they are
    // still whited out below.
    const QStringList lacking = {"KEY_G8",         "KEY_G9",         "KEY_G10",       "KEY_SCROLL_FUNC",
                                 "KEY_PREV_TRACK", "KEY_PLAY_PAUSE", "KEY_NEXT_TRACK"};
    // A copy in which every control's area is painted white, so any black left lies outside all
    // controls.
    QImage outside = mask;
    for (const ControlLine& control : skin.controls) {
        const bool tinted = control.name != QLatin1String("KEY_SPACE") && !lacking.contains(control.name);
        if (tinted) {
            EXPECT_TRUE(HasBlack(mask, control.rect)) << control.name.toStdString();
        }
        for (int y = control.rect.top(); y <= control.rect.bottom(); ++y)
            for (int x = control.rect.left(); x <= control.rect.right(); ++x)
                outside.setPixel(x, y, qRgb(255, 255, 255));
    }
    EXPECT_FALSE(HasBlack(outside, outside.rect()));
}

// Legends are marked in pure red in the colour mask, where the program draws
// them in an ink that reads on the key's colour: in the middle of the key's
// top, and as tall as the key lets them be.
TEST(KeyboardPicture, MarksEachLegendInTheMiddleOfItsKey)
{
    const SkinFile skin = Load("J460/skin_keyboard.ini");
    const QImage mask = skin.Picture("ColorMask");
    ASSERT_FALSE(mask.isNull());
    // Bounding box of the mask's red pixels (red above 10, green and blue at most 10) within the
    // key; OR-ing with an empty QRect starts the box at the first pixel found.
    const auto legendIn = [&mask](const QRect& key) {
        QRect legend;
        for (int y = key.top(); y <= key.bottom(); ++y)
            for (int x = key.left(); x <= key.right(); ++x) {
                const QRgb pixel = mask.pixel(x, y);
                if (qRed(pixel) > 10 && qGreen(pixel) <= 10 && qBlue(pixel) <= 10)
                    legend |= QRect(x, y, 1, 1);
            }
        return legend;
    };
    struct Case
    {
        const char* key;
        int leastHeight; // of the legend's marks
    };
    // Each key's legend must reach at least the given height in pixels.
    for (const Case& c : {Case{"KEY_A", 8}, Case{"KEY_ESC", 6}, Case{"KEY_TAB", 6}, Case{"KEY_CAPSLOCK", 6},
                          Case{"KEY_LSHIFT", 6}, Case{"KEY_BACKSPACE", 5}, Case{"KEY_PAGEUP", 12}, Case{"KEY_UP", 6}}) {
        const ControlLine* key = skin.Find(QLatin1String(c.key));
        ASSERT_TRUE(key) << c.key;
        const QRect legend = legendIn(key->rect);
        ASSERT_FALSE(legend.isEmpty()) << c.key;
        // The legend's centre must be within 2 pixels of the key's centre across and within 3
        // pixels down.
        EXPECT_LE(std::abs(legend.center().x() - key->rect.center().x()), 2) << c.key;
        EXPECT_LE(std::abs(legend.center().y() - key->rect.center().y()), 3) << c.key;
        EXPECT_GE(legend.height(), c.leastHeight) << c.key;
    }
}

TEST(KeyboardPicture, KeysDoNotOverlap)
{
    const SkinFile skin = Load("J460/skin_keyboard.ini");
    // Each unordered pair is checked once, since j starts at i + 1.
    for (std::size_t i = 0; i < skin.controls.size(); ++i)
        for (std::size_t j = i + 1; j < skin.controls.size(); ++j)
            EXPECT_FALSE(skin.controls[i].rect.intersects(skin.controls[j].rect))
                << skin.controls[i].name.toStdString() << " and " << skin.controls[j].name.toStdString();
}

TEST(KeyboardPicture, ShowsEveryStateOfAKeyApart)
{
    const SkinFile skin = Load("J460/skin_keyboard.ini");
    const QImage normal = skin.Picture("Normal");
    for (const char* name : {"KEY_ESC", "KEY_SPACE", "KEY_ENTER", "KEY_ENTER_EXT", "KEY_G7", "KEY_NADD"}) {
        const ControlLine* key = skin.Find(QLatin1String(name));
        ASSERT_TRUE(key) << name;
        for (const char* state : {"Over", "Down", "Disable"})
            EXPECT_NE(skin.Picture(state).copy(key->rect), normal.copy(key->rect)) << name << ' ' << state;
    }
}

} // namespace
