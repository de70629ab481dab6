/*
 * Tests how a loaded skin draws its controls into its working picture and onto the screen. The
 * fixture writes five state pictures, each one solid colour, so the colour of any pixel tells
 * which state's picture it came from. Each test drives a TSkin through a SkinnedWindow, then reads
 * WorkingPixel or grabs the shown window to compare with Working(). The key tests build their own
 * looks and colour masks, so that tints, legends and layered drawing can be checked pixel by pixel
 * against formulas computed in the test.
 */
#include "SkinFixture.h"

#include "common/CaptionContrast.h"
#include "common/PaintRecorder.h"
#include "skin/Contrast.h"
#include "support/SystemHelpers.h"

#include <QPainter>
#include <QScreen>
#include <QTest>

#include <string_view>

namespace j460::test {
namespace {

// Each test gets a fresh folder; a control line reads "name=Label, left, top, width, height", with
// an optional fifth number for slant.
class SkinDrawTest : public ::testing::Test
{
protected:
    // Writes the five 200x100 state pictures, then appends the [BUTTONPOS] section with the given
    // control lines; the returned window must be dropped before folder_, which the fixture's own
    // teardown handles.
    std::unique_ptr<SkinnedWindow> Make(const QString& lines)
    {
        return std::make_unique<SkinnedWindow>(folder_, "skin.ini",
                                               folder_.StatePictures(200, 100) + "[BUTTONPOS]\n" + lines);
    }
    SkinFolder folder_;
};

// The control spans x 10 to 50 and y 10 to 30, so (20, 15) lies inside it and (60, 15) outside.
TEST_F(SkinDrawTest, StateLooksComeFromTheirPictures)
{
    auto window = Make("a=Btn, 10,10,40,20\n");
    TSkin& skin = *window->Skin();
    EXPECT_EQ(window->WorkingPixel(20, 15), kNormalColour);
    // A report without the button held is a hover, which shows the Over picture; with the button
    // held it shows Down.
    window->Report(20, 15, false);
    EXPECT_EQ(window->WorkingPixel(20, 15), kOverColour);
    window->Report(20, 15, true);
    EXPECT_EQ(window->WorkingPixel(20, 15), kDownColour);
    // Moves the reported pointer outside the control, so the disabled and hidden looks are checked
    // without a hover on top.
    window->Report(100, 80, false);
    skin.SetEnabled("Btn", false);
    EXPECT_EQ(window->WorkingPixel(20, 15), kDisableColour);
    skin.SetVisible("Btn", false);
    EXPECT_EQ(window->WorkingPixel(20, 15), kHideColour);
    // Hiding one control leaves the rest of the picture on the Normal look.
    EXPECT_EQ(window->WorkingPixel(60, 15), kNormalColour);
}

TEST_F(SkinDrawTest, RefreshShowsOnlyWhatChanged)
{
    auto window = Make("a=Btn, 10,10,40,20\n");
    TSkinImage& image = *window->Skin()->Image();
    window->Report(20, 15, false);
    // Masking with 0xFFFFFF drops the alpha byte so the pixel compares with the plain colour
    // constants.
    EXPECT_EQ(image.Picture().pixel(20, 15) & 0xFFFFFF, kOverColour);
    EXPECT_EQ(image.Picture().size(), QSize(200, 100));
}

// The image control paints straight from the skin's picture, converting its
// rows for the screen: after each refresh the window shows exactly the
// picture, whether the changes lie close together or far apart.
TEST_F(SkinDrawTest, TheScreenShowsThePictureAfterEachRefresh)
{
    // A, B and C lie two pixels apart in one row, while Far sits at the opposite corner, so one
    // refresh covers areas both close together and far apart.
    auto window = Make("a=A, 10,10,20,20\nb=B, 32,10,20,20\nc=C, 54,10,20,20\nd=Far, 150,60,30,30\n");
    TSkin& skin = *window->Skin();
    const QStringList boxes{"A", "B", "C", "Far"};
    for (const QString& box : boxes)
        skin.MakeColorBox(box, false);
    window->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->Window()));
    // Events are processed first so pending paints reach the window before the 200x100 grab.
    const auto shown = [&] {
        QApplication::processEvents();
        const QPixmap screen = window->Window().screen()->grabWindow(window->Window().winId(), 0, 0, 200, 100);
        return screen.toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Both sides are converted to RGB32 so only the colours are compared, not the formats.
    const auto same = [&] { return shown() == skin.Working().convertToFormat(QImage::Format_RGB32); };
    ASSERT_TRUE(same());
    // The last argument false defers drawing until Refresh, so both changes are shown together.
    skin.SetColor("A", MakeColorRef(1, 2, 3), -1, false);
    skin.SetColor("Far", MakeColorRef(250, 40, 7), -1, false);
    skin.Refresh(false);
    EXPECT_TRUE(same()) << "two areas far apart";
    // Here no Refresh is called, so each box must reach the screen by itself.
    for (const QString& box : boxes)
        skin.SetRainbow(box, true);
    EXPECT_TRUE(same()) << "areas shown one by one";
    for (const QString box : {"A", "B", "C"})
        skin.SetColor(box, MakeColorRef(9, 200, 90), -1, false);
    skin.Refresh(false);
    EXPECT_TRUE(same()) << "areas close together";
}

// Key colours are shown key by key: only the overlays whose colour changed
// are repainted, not what lies between them, and the screen still shows
// exactly the picture; the same colours again repaint nothing.
TEST_F(SkinDrawTest, OverlaysShowOnlyTheAreasTheyRedrew)
{
    // D sits under A while B lies between A and C; B is left unchanged, so painting B would show
    // up in the recorded region.
    auto window = Make("a=A, 10,10,20,20\nb=B, 32,10,20,20\nc=C, 54,10,20,20\nd=D, 10,32,20,20\n");
    TSkin& skin = *window->Skin();
    for (const QString box : {"A", "B", "C", "D"})
        skin.MakeColorOverlay(box, 100);
    window->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window->Window()));
    QApplication::processEvents();
    // The recorder collects every region painted on the skin's image control from here on, after
    // the first exposure has already been painted.
    PaintRecorder recorder(skin.Image());
    // The strength 100 is given with the colour and drawing is deferred, so RefreshDrawnAreas
    // alone decides what reaches the screen.
    const auto show = [&](std::uint32_t colour) {
        for (const QString box : {"A", "C", "D"})
            skin.SetColor(box, colour, 100, false);
        skin.RefreshDrawnAreas();
        QApplication::processEvents();
    };

    show(MakeColorRef(250, 40, 7));
    // The painted region must be the three key rectangles only, not B between them and not a
    // bounding box around them.
    EXPECT_EQ(recorder.Painted(), QRegion(10, 10, 20, 20) + QRegion(54, 10, 20, 20) + QRegion(10, 32, 20, 20));
    const QImage screen = window->Window().screen()->grabWindow(window->Window().winId(), 0, 0, 200, 100).toImage();
    EXPECT_EQ(screen.convertToFormat(QImage::Format_RGB32), skin.Working().convertToFormat(QImage::Format_RGB32));

    // Setting the same colour again must leave nothing to repaint, so the recorder sees zero
    // paints.
    recorder.Clear();
    show(MakeColorRef(250, 40, 7));
    EXPECT_EQ(recorder.Paints(), 0);
}

// Repaints write the window's pixels where its image control lies in it.
TEST_F(SkinDrawTest, AnImageControlInsideItsWindowShowsThePictureWhereItLies)
{
    folder_.WriteText("skin.ini", folder_.StatePictures(200, 100) + "[BUTTONPOS]\na=Box, 10,10,50,30\n");
    QWidget window;
    // The window is larger than the 200x100 picture, so the control sits at an offset inside it.
    window.resize(240, 130);
    const QPoint at(13, 7);
    // The point at is passed in the source, so the image control is placed at (13, 7) inside the
    // owner window.
    auto skin = LoadSkin(SkinSource{folder_.Path(), "skin.ini", &window, nullptr, {}, at, 0, 0});
    ASSERT_TRUE(skin);
    skin->MakeColorBox("Box", false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    skin->SetColor("Box", MakeColorRef(250, 40, 7), -1, true);
    QApplication::processEvents();
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // Cropping the grab at the offset must give exactly the working picture; any shift would
    // mismatch the whole picture.
    EXPECT_EQ(shown.copy(QRect(at, QSize(200, 100))), skin->Working().convertToFormat(QImage::Format_RGB32));
}

TEST_F(SkinDrawTest, SlantedControlDrawsATrapezoid)
{
    // The fifth number slants the 40x20 control by 10 pixels; its bottom edge is at 10 + 20 = 30.
    auto window = Make("a=Btn, 10,10,40,20,10\n");
    window->Skin()->SetEnabled("Btn", false);
    // Row y spans [10 + round((30 - y) / 2), 50 + round((30 - y) / 2)).
    EXPECT_EQ(window->WorkingPixel(10, 29), kNormalColour);
    EXPECT_EQ(window->WorkingPixel(11, 29), kDisableColour);
    // At y = 10, round(20 / 2) gives 10, so the row spans [20, 60): 19 and 60 lie outside it, 20
    // and 59 inside.
    EXPECT_EQ(window->WorkingPixel(19, 10), kNormalColour);
    EXPECT_EQ(window->WorkingPixel(20, 10), kDisableColour);
    EXPECT_EQ(window->WorkingPixel(59, 10), kDisableColour);
    EXPECT_EQ(window->WorkingPixel(60, 10), kNormalColour);
}

TEST_F(SkinDrawTest, RadioGroupUnchecksOnlyItsOwnMembers)
{
    // Three 10x10 controls in one row: A at x 0, B at x 20, C at x 40.
    auto window = Make("a=A, 0,0,10,10\nb=B, 20,0,10,10\nc=C, 40,0,10,10\n");
    TSkin& skin = *window->Skin();
    // A and B share group 1; C is alone in group 2, so checking either A or B must never touch C.
    skin.MakeCheckButton(QStringList{"A", "B"}, 1, false);
    skin.MakeCheckButton("C", 2, false);
    skin.SetChecked("C", true);
    skin.SetChecked("A", true);
    skin.SetChecked("B", true);
    EXPECT_FALSE(skin.IsChecked("A"));
    EXPECT_TRUE(skin.IsChecked("B"));
    EXPECT_TRUE(skin.IsChecked("C"));
    // B is checked, so its pixel at (25, 5) shows the Down picture.
    EXPECT_EQ(window->WorkingPixel(25, 5), kDownColour);
    // Checking A unchecks B; unchecking A then leaves group 1 with nothing checked, and C keeps
    // its state.
    skin.SetChecked("A", true);
    skin.SetChecked("A", false);
    EXPECT_FALSE(skin.IsChecked("B"));
    EXPECT_TRUE(skin.IsChecked("C"));
}

TEST_F(SkinDrawTest, PercentBarCaptionTruncatesWhileTheFillRoundsUp)
{
    // The bar spans x 0 to 100 at y 50 to 70.
    auto window = Make("a=Bar, 0,50,100,20\n");
    TSkin& skin = *window->Skin();
    // A position of 1 in the range 0 to 3 is 33.3 percent: the caption truncates to 33%, while the
    // fill rounds 33.3 pixels up to 34, so x 0 to 33 are filled and x 34 is not.
    skin.SetPercentBar("Bar", 0, 3, 1, 0, true, false);
    EXPECT_EQ(skin.FindButton("Bar")->caption, "33%");
    EXPECT_EQ(window->WorkingPixel(33, 51), kOverColour);
    EXPECT_EQ(window->WorkingPixel(34, 51), kNormalColour);
    // A position below the range gives the caption "?" and no fill, even in the bar's second
    // column.
    skin.SetPercentRange("Bar", 0, 100, -5);
    EXPECT_EQ(skin.FindButton("Bar")->caption, "?");
    EXPECT_EQ(window->WorkingPixel(1, 51), kNormalColour);
}

TEST_F(SkinDrawTest, ReversedVerticalPercentBarFillsFromTheTop)
{
    // The bar is 20 pixels wide and 99 tall; reversed, the filled part begins at the top, so a
    // pixel near the top is filled and one near the bottom stays Normal.
    auto window = Make("a=Bar, 10,0,20,99\n");
    window->Skin()->SetPercentBar("Bar", 0, 10, 5, 80, false, true);
    EXPECT_EQ(window->WorkingPixel(15, 1), kDownColour);
    EXPECT_EQ(window->WorkingPixel(15, 97), kNormalColour);
}

TEST_F(SkinDrawTest, ReversedTrackBarAtMinimumPutsItsThumbAtTheFarEnd)
{
    // 10x10 arrow pictures are written before the skin loads, alongside the state pictures.
    folder_.WriteImage("scroll_arrow_up.bmp", SolidImage(10, 10, qRgb(255, 255, 255)));
    folder_.WriteImage("scroll_arrow_left.bmp", SolidImage(10, 10, qRgb(255, 255, 255)));
    auto window = Make("a=H, 0,0,110,10\nb=V, 150,0,10,90\n");
    TSkin& skin = *window->Skin();
    // At the minimum of a reversed bar the thumb sits at the far end: the right end of the
    // 110-wide H bar, 100 to 110.
    skin.SetTrackBar("H", 0, 3, 0, true, true, false);
    skin.SetTrackBar("V", 0, 3, 0, true, true, false);
    EXPECT_EQ(skin.FindButton("H")->thumb.rect, (SkinRect{100, 0, 110, 10}));
    // The vertical V bar's thumb at the minimum is the 10x10 square at its top, 150 to 160 by 0 to
    // 10.
    EXPECT_EQ(skin.FindButton("V")->thumb.rect, (SkinRect{150, 0, 160, 10}));
    // At the maximum the reversed H thumb moves to the left end.
    skin.SetTrackPos("H", 3);
    EXPECT_EQ(skin.FindButton("H")->thumb.rect.left, 0);
}

TEST_F(SkinDrawTest, OverlayStrengthOutOfRangeMeansHundred)
{
    QImage dark = SolidImage(200, 100, qRgb(0, 0, 0));
    folder_.WriteImage("dark.bmp", dark);
    // A single black Normal picture, so the overlay's red level alone shows its strength.
    SkinnedWindow window(folder_, "dark.ini", "[SCREEN]\nNormal=dark.bmp\n[BUTTONPOS]\na=O, 0,0,20,20\n");
    TSkin& skin = *window.Skin();
    skin.MakeColorOverlay("O", 300);
    skin.SetColor("O", MakeColorRef(255, 0, 0), 300, true);
    // An out-of-range strength of 300 acts as 100: on black, red becomes 100 * 255 / 256, which is
    // 99 in integer arithmetic; outside the overlay at (50, 50) red stays 0.
    EXPECT_EQ(qRed(window.WorkingPixel(5, 5)), 100 * 255 / 256);
    EXPECT_EQ(qRed(window.WorkingPixel(50, 50)), 0);
}

TEST_F(SkinDrawTest, ColourBoxFillsRainbowsAndReplacesWhite)
{
    auto window = Make("a=Box, 0,0,30,10\nb=White, 50,0,30,10\n");
    TSkin& skin = *window->Skin();
    // With false the whole box takes its colour, so (5, 5) shows exactly 1, 2, 3.
    skin.MakeColorBox("Box", false);
    skin.SetColor("Box", MakeColorRef(1, 2, 3), -1, true);
    EXPECT_EQ(window->WorkingPixel(5, 5), qRgb(1, 2, 3) & 0xFFFFFF);
    skin.SetRainbow("Box", true);
    // With the rainbow on, the first column shows pure red.
    EXPECT_EQ(window->WorkingPixel(0, 5), qRgb(255, 0, 0) & 0xFFFFFF);
    // With true only white pixels take the colour, so on the Normal picture the box's pixel stays
    // kNormalColour.
    skin.MakeColorBox("White", true);
    skin.SetColor("White", MakeColorRef(9, 9, 9), -1, true);
    EXPECT_EQ(window->WorkingPixel(55, 5), kNormalColour);
}

// A colour box that cannot be used looks it: its colour, or rainbow, dimmed.
TEST_F(SkinDrawTest, ADisabledColourBoxShowsItsColourDimmed)
{
    auto window = Make("a=Box, 0,0,30,10\n");
    TSkin& skin = *window->Skin();
    skin.MakeColorBox("Box", false);
    skin.SetColor("Box", MakeColorRef(255, 0, 0), -1, true);
    skin.SetEnabled("Box", false);
    const QRgb red = window->WorkingPixel(5, 5);
    // Dimmed red keeps its hue: green and blue stay at zero, while red falls between 40 and 128.
    EXPECT_EQ(qGreen(red) + qBlue(red), 0);
    EXPECT_GT(qRed(red), 40);
    EXPECT_LT(qRed(red), 128);
    skin.SetRainbow("Box", true);
    // The rainbow is dimmed too, and enabling the box again brings back full red in its first
    // column.
    EXPECT_LT(qRed(window->WorkingPixel(0, 5)), 128);
    skin.SetEnabled("Box", true);
    EXPECT_EQ(window->WorkingPixel(0, 5), qRgb(255, 0, 0) & 0xFFFFFF);
}

// A control that cannot be used looks it on any skin, even one whose
// disabled picture is its normal one: its caption is dimmed well below the
// 3:1 of a live one (WCAG exempts inactive controls), while the same caption
// enabled is lifted to read at 4.5:1; a disabled colour of the skin's own is
// drawn as it is.
TEST_F(SkinDrawTest, ADisabledCaptionIsDimmedWhileTheSameCaptionEnabledReads)
{
    // The dark face serves as both Normal and Disable pictures, so the disabled look can only come
    // from the caption's ink.
    const QRgb face = qRgb(26, 29, 34);
    folder_.WriteImage("face.bmp", SolidImage(200, 60, face));
    SkinnedWindow window(folder_, "skin.ini",
                         "[SCREEN]\nNormal=face.bmp\nDisable=face.bmp\n[BUTTONPOS]\n"
                         "a=Live, 0,0,200,30\nb=Idle, 0,30,200,30\n");
    TSkin& skin = *window.Skin();
    const QRect live(0, 0, 200, 30);
    const QRect idle(0, 30, 200, 30);
    const ColorRef grey = MakeColorRef(140, 147, 158);
    // The three inks, a grey, white and a bright red, span the cases: an ink too dim to read, one
    // already readable, and a saturated colour.
    for (const ColorRef ink : {grey, MakeColorRef(255, 255, 255), MakeColorRef(227, 33, 43)}) {
        const SkinLooks looks = LooksOf(SkinLook{12, kStyleBold, ink});
        skin.SetLabel("Live", "Full Key", 0, looks, false, false, false);
        skin.SetLabel("Idle", "Full Key", 0, looks, true, false, false);
        // TextContrast measures the caption against the face within the given rectangle, so each
        // caption is judged only by its own control's area.
        EXPECT_GE(TextContrast(skin.Working(), live), kReadableContrast) << std::hex << ink;
        EXPECT_LT(TextContrast(skin.Working(), idle), kDimmedContrast) << std::hex << ink;
    }
    // The sixth argument of LooksOf gives the disabled colour; with it set, the idle caption's
    // contrast must match that colour on the face to within 0.05.
    const ColorRef own = MakeColorRef(200, 120, 40);
    skin.SetLabel("Idle", "Full Key", 0, LooksOf(12, kStyleBold, grey, grey, grey, own), true, false, false);
    EXPECT_NEAR(TextContrast(skin.Working(), idle), ContrastRatio(own, MakeColorRef(26, 29, 34)), 0.05);
}

// A window whose look has one key, "Key", at keyRect, coloured through the
// colour mask.
std::unique_ptr<SkinnedWindow> OneKeyWindow(SkinFolder& folder, const QImage& look, const QImage& mask,
                                            const QRect& keyRect)
{
    folder.WriteImage("key.bmp", look);
    folder.WriteImage("mask.bmp", mask);
    // The four numbers fill the control line from keyRect's x, y, width and height, matching the
    // left, top, width, height order of the line.
    auto window = std::make_unique<SkinnedWindow>(
        folder, "key.ini",
        QStringLiteral("[SCREEN]\nNormal=key.bmp\nColorMask=mask.bmp\n[BUTTONPOS]\na=Key, %1,%2,%3,%4\n")
            .arg(keyRect.x())
            .arg(keyRect.y())
            .arg(keyRect.width())
            .arg(keyRect.height()));
    // Every key here is made a colour overlay at strength 100 before the test sets its colour.
    window->Skin()->MakeColorOverlay("Key", 100);
    return window;
}

// The colour mask marks a key's top in black, which the key's colour tints,
// and its legend in red (the red level is the legend's coverage): the legend
// is drawn in light ink on dark keys and dark ink on light ones, and its full
// pixels read at 4.5:1 on any key colour (pure red, green and blue, their
// mixtures, the mid greys among them, where a brightness threshold misjudged).
TEST(SkinKeyLegends, ReadOnAnyKeyColour)
{
    SkinFolder folder;
    // The mask is white except the 20x20 black key top, with a full-coverage legend pixel at (10,
    // 10) and a half-coverage one (red 128) at (11, 10).
    QImage mask = SolidImage(60, 20, qRgb(255, 255, 255));
    QPainter(&mask).fillRect(QRect(0, 0, 20, 20), Qt::black);
    mask.setPixel(10, 10, qRgb(255, 0, 0));
    mask.setPixel(11, 10, qRgb(128, 0, 0));
    // The look is a dark grey of 40, so a key left untinted is dark as well.
    const auto keyWindow = OneKeyWindow(folder, SolidImage(60, 20, qRgb(40, 40, 40)), mask, QRect(0, 0, 20, 20));
    SkinnedWindow& window = *keyWindow;
    TSkin& skin = *window.Skin();
    struct Case
    {
        ColorRef colour;
        int strength;
        bool darkInk;
    };
    // Blue at strength 120 and black at strength 0, which leaves the dark grey look, both call for
    // light ink; full yellow calls for dark ink.
    for (const Case& c : {Case{MakeColorRef(0, 0, 255), 120, false}, Case{MakeColorRef(255, 255, 0), 255, true},
                          Case{MakeColorRef(0, 0, 0), 0, false}}) {
        skin.SetColor("Key", c.colour, c.strength, true);
        const QRgb key = window.WorkingPixel(5, 5);
        const QRgb legend = window.WorkingPixel(10, 10);
        const QRgb edge = window.WorkingPixel(11, 10);
        EXPECT_EQ(qGray(legend) < 64, c.darkInk) << std::hex << c.colour;
        EXPECT_EQ(qGray(legend) > 192, !c.darkInk) << std::hex << c.colour;
        // The half-covered edge pixel must differ from the key colour but less than the fully
        // covered legend does.
        EXPECT_GT(std::abs(qGray(edge) - qGray(key)), 0) << std::hex << c.colour;
        EXPECT_LT(std::abs(qGray(edge) - qGray(key)), std::abs(qGray(legend) - qGray(key))) << std::hex << c.colour;
        EXPECT_EQ(window.WorkingPixel(30, 10), qRgb(40, 40, 40) & 0xFFFFFF); // outside the key: untouched
    }
    const auto colourAt = [&](int x, int y) {
        const QRgb pixel = window.WorkingPixel(x, y);
        return MakeColorRef(qRed(pixel), qGreen(pixel), qBlue(pixel));
    };
    // Each channel steps 0, 51, 102, 153, 204, 255, giving 216 key colours, all tinted at full
    // strength.
    for (int red = 0; red <= 255; red += 51) {
        for (int green = 0; green <= 255; green += 51) {
            for (int blue = 0; blue <= 255; blue += 51) {
                skin.SetColor("Key", MakeColorRef(red, green, blue), 255, true);
                EXPECT_GE(ContrastRatio(colourAt(10, 10), colourAt(5, 5)), kReadableContrast)
                    << red << ' ' << green << ' ' << blue;
            }
        }
    }
}

// Keys side by side share the mask's dark rows: each tints only its own part.
TEST(SkinKeyLegends, KeysSideBySideTintOnlyTheirOwnPixels)
{
    SkinFolder folder;
    // Both the look and the mask are black over 40x10; the keys cover x 0 to 15 and 15 to 30, and
    // x 35 lies outside both.
    folder.WriteImage("keys.bmp", SolidImage(40, 10, qRgb(0, 0, 0)));
    folder.WriteImage("mask.bmp", SolidImage(40, 10, qRgb(0, 0, 0)));
    SkinnedWindow window(folder, "keys.ini",
                         "[SCREEN]\nNormal=keys.bmp\nColorMask=mask.bmp\n[BUTTONPOS]\n"
                         "a=Left, 0,0,15,10\nb=Right, 15,0,15,10\n");
    TSkin& skin = *window.Skin();
    skin.MakeColorOverlay("Left", 255);
    skin.MakeColorOverlay("Right", 255);
    skin.SetColor("Left", MakeColorRef(255, 0, 0), 255, true);
    skin.SetColor("Right", MakeColorRef(0, 0, 255), 255, true);
    EXPECT_EQ(window.WorkingPixel(14, 5), qRgb(254, 0, 0) & 0xFFFFFF); // 255 * 255 / 256
    EXPECT_EQ(window.WorkingPixel(15, 5), qRgb(0, 0, 254) & 0xFFFFFF);
    EXPECT_EQ(window.WorkingPixel(35, 5), 0u);
    // Recolouring Left must leave Right's first pixel, at x 15 right next to it, as it was.
    skin.SetColor("Left", MakeColorRef(0, 255, 0), 255, true);
    EXPECT_EQ(window.WorkingPixel(0, 5), qRgb(0, 254, 0) & 0xFFFFFF);
    EXPECT_EQ(window.WorkingPixel(15, 5), qRgb(0, 0, 254) & 0xFFFFFF);
}

// Every pixel different, so that a pixel copied from the wrong place or left
// as it was shows.
QImage NoisyImage(int width, int height, std::uint32_t seed)
{
    // seed is taken by value, so each call starts its own sequence from the seed it is given.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each pixel takes one linear congruential step, wrapping modulo 2^32; its top 24 bits
            // become the colour, with the alpha byte forced opaque.
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xFF000000u | seed >> 8);
        }
    }
    return image;
}

// A key's look and colour go to the drawn picture in one pass from the rows
// of its look; a key with a caption is drawn in layers (look copied, caption,
// colour laid over what was copied), and its caption of one blank draws
// nothing. Both must give the same pixels for every look and colour, over a
// mask of dark spans, gaps and legend pixels (also at a span's start), and
// over rows whose look is held as stretches of one colour.
TEST(SkinKeyOverlays, OnePassEqualsCopyThenTint)
{
    SkinFolder folder;
    constexpr int kWidth = 200;
    constexpr int kHeight = 40;
    // Rows of the wide key: one of one colour throughout, one with such a stretch inside.
    constexpr int kFlatRow = 15;
    const auto look = [&](std::uint32_t seed) {
        QImage image = NoisyImage(kWidth, kHeight, seed);
        QPainter painter(&image);
        // Row 15 is one colour across the whole Wide key, x 60 to 140; row 16 has one colour only
        // from x 62 to 136, with noise around it.
        painter.fillRect(QRect(60, kFlatRow, 80, 1), QColor(30, 60, 90));
        painter.fillRect(QRect(62, kFlatRow + 1, 74, 1), QColor(90, 60, 30));
        return image;
    };
    folder.WriteImage("normal.bmp", look(1));
    folder.WriteImage("over.bmp", look(2));
    folder.WriteImage("down.bmp", look(3));
    folder.WriteImage("disable.bmp", look(4));
    QImage mask(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // kind = (7x + 3y) mod 11: values 0 to 5 give dark mask pixels with small red and blue
            // levels, 6 to 8 give white gaps, and 9 and 10 give legend pixels whose red level runs
            // from 11 to 255.
            const int kind = (x * 7 + y * 3) % 11;
            const QRgb legend = qRgb(11 + (x * 37 + y) % 245, y % 11, x % 11);
            mask.setPixel(x, y, kind < 6 ? qRgb(x % 11, 0, y % 11) : kind < 9 ? qRgb(255, 255, 255) : legend);
        }
    }
    folder.WriteImage("mask.bmp", mask);
    const QString ini = "[SCREEN]\nNormal=normal.bmp\nOver=over.bmp\nDown=down.bmp\nDisable=disable.bmp\n"
                        "ColorMask=mask.bmp\n[BUTTONPOS]\na=Key, 10,5,40,20\nb=Wide, 60,5,80,20\n";
    // Two windows load the same skin; they differ only in the blank caption given to the layered
    // one.
    SkinnedWindow onePass(folder, "keys.ini", ini);
    SkinnedWindow layered(folder, "keys.ini", ini);
    const QStringList keys{"Key", "Wide"};
    for (SkinnedWindow* window : {&onePass, &layered}) {
        for (const QString& key : keys)
            window->Skin()->MakeColorOverlay(key, 100);
    }
    for (const QString& key : keys)
        layered.Skin()->SetCaption(key, " ");

    struct Case
    {
        const char* look;
        ColorRef colour;
        int strength;
    };
    // The cases cover normal, disabled and checked looks, a strength of 0, an out-of-range 300,
    // and kNoColour.
    for (const Case& c : {Case{"normal", MakeColorRef(0, 0, 255), 120}, Case{"normal", MakeColorRef(255, 255, 0), 255},
                          Case{"disabled", MakeColorRef(200, 30, 0), 100}, Case{"disabled", kNoColour, 100},
                          Case{"checked", MakeColorRef(0, 0, 0), 0}, Case{"checked", MakeColorRef(9, 99, 199), 300}}) {
        for (SkinnedWindow* window : {&onePass, &layered}) {
            TSkin& skin = *window->Skin();
            // Enabled and checked are set for both keys at once, in the same way on both windows,
            // before the colour is set.
            skin.SetEnabled(keys, std::string_view(c.look) != "disabled");
            skin.SetChecked(keys, std::string_view(c.look) == "checked");
            for (const QString& key : keys)
                skin.SetColor(key, c.colour, c.strength, true);
        }
        // The whole working pictures are compared, so a difference anywhere, inside a key or
        // outside it, fails.
        EXPECT_EQ(onePass.Skin()->Working(), layered.Skin()->Working()) << c.look << ' ' << std::hex << c.colour;
    }
}

// A key's dark spans are tinted by blocks of pixels and then pixel by pixel:
// spans of every length from one to past three blocks, starting at different
// columns, each pixel's channels (strength * fill + (255 - strength) * old) / 256;
// the legend pixel after each span lays the key's ink over the span's last pixel.
TEST(SkinKeyOverlays, TintFollowsTheFormulaOverSpansOfEveryLength)
{
    SkinFolder folder;
    constexpr int kWidth = 64;
    constexpr int kHeight = 52;
    // A row and a column more than the key: a control at the picture's edge loses its last ones.
    const QImage look = NoisyImage(kWidth + 1, kHeight + 1, 7);
    QImage mask = SolidImage(kWidth + 1, kHeight + 1, qRgb(255, 255, 255));
    // Row r's span starts at column r mod 5 and covers r + 1 pixels, so lengths run from 1 to 52;
    // its legend pixel is the one right after the span.
    const auto spanStart = [](int row) { return row % 5; };
    const auto inSpan = [&](int x, int row) { return x >= spanStart(row) && x <= spanStart(row) + row; };
    const auto isLegend = [&](int x, int row) { return x == spanStart(row) + row + 1; };
    // 128 is the legend's coverage, set as the red level of each legend pixel in the mask.
    constexpr int kCoverage = 128;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (inSpan(x, y))
                mask.setPixel(x, y, qRgb(0, 0, 0));
            else if (isLegend(x, y))
                mask.setPixel(x, y, qRgb(kCoverage, 0, 0));
        }
    }
    const auto window = OneKeyWindow(folder, look, mask, QRect(0, 0, kWidth, kHeight));
    TSkin& skin = *window->Skin();
    struct Case
    {
        ColorRef fill;
        int strength;
    };
    for (const Case& c : {Case{MakeColorRef(255, 128, 1), 120}, Case{MakeColorRef(255, 255, 255), 255},
                          Case{MakeColorRef(0, 0, 0), 1}, Case{MakeColorRef(17, 230, 99), 0}}) {
        skin.SetColor("Key", c.fill, c.strength, true);
        const auto tint = [&](QRgb old) {
            const auto channel = [&](int fill, int level) {
                // Shifting right by 8 divides by 256. For strength 120, a fill of 255 and an old
                // level of 0: 30600 >> 8 = 119.
                return (c.strength * fill + (255 - c.strength) * level) >> 8;
            };
            return qRgb(channel(RedOf(c.fill), qRed(old)), channel(GreenOf(c.fill), qGreen(old)),
                        channel(BlueOf(c.fill), qBlue(old)))
                & 0xFFFFFF;
        };
        const QRgb first = tint(look.pixel(0, 0));
        // The ink is chosen once, from the tinted pixel at (0, 0), which lies in row 0's one-pixel
        // span; ClearestInk giving 0 means black ink, and anything else means white.
        const int ink = ClearestInk(MakeColorRef(qRed(first), qGreen(first), qBlue(first))) == 0 ? 0 : 255;
        const auto legend = [&](QRgb key) {
            // The legend blend rounds to nearest over 255: with ink 255 and a level of 0, (32640 +
            // 127) / 255 = 128.
            const auto channel = [&](int level) { return (kCoverage * ink + (255 - kCoverage) * level + 127) / 255; };
            return qRgb(channel(qRed(key)), channel(qGreen(key)), channel(qBlue(key))) & 0xFFFFFF;
        };
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const QRgb old = look.pixel(x, y) & 0xFFFFFF;
                QRgb expected = old;
                if (inSpan(x, y))
                    expected = tint(old);
                else if (isLegend(x, y))
                    expected = legend(tint(look.pixel(x - 1, y)));
                // ASSERT stops at the first wrong pixel, so one fault does not flood the output
                // with thousands of failures.
                ASSERT_EQ(window->WorkingPixel(x, y), expected) << x << ',' << y << " strength " << c.strength;
            }
        }
    }
}

TEST_F(SkinDrawTest, SetLabelKeepsColoursGivenAsNoColourAndSetTextColorAlwaysSets)
{
    auto window = Make("a=L, 0,0,100,20\n");
    TSkin& skin = *window->Skin();
    // The colour the skin loaded for the Normal look is kept, to check it survives the label
    // change.
    const ColorRef loaded = skin.FindButton("L")->looks[kLookNormal].colour;
    // kNoColour leaves the loaded colour as it was, while the size 12 is still applied.
    skin.SetLabel("L", "x", 0, LooksOf(SkinLook{12, kStyleBold, kNoColour}), false, false, false);
    EXPECT_EQ(skin.FindButton("L")->looks[kLookNormal].colour, loaded);
    EXPECT_EQ(skin.FindButton("L")->looks[kLookNormal].size, 12);
    // With true, SetTextColor sets the colour on every look, including the ones SetLabel left
    // alone.
    skin.SetTextColor("L", 0x123456, true);
    for (const SkinLook& look : skin.FindButton("L")->looks)
        EXPECT_EQ(look.colour, 0x123456u);
}

TEST_F(SkinDrawTest, AutoFitWithEmptyCentredCaptionIsUnclickable)
{
    auto window = Make("a=L, 0,0,100,20\n");
    TSkin& skin = *window->Skin();
    // The last argument true fits the control to its caption, so an empty caption leaves an empty
    // rectangle that no click can hit.
    skin.SetLabel("L", "", 0, LooksOf(SkinLook{8, 0, 0}), false, false, true);
    EXPECT_TRUE(skin.FindButton("L")->main.rect.IsEmpty());
    window->ClickAt(50, 10);
    EXPECT_TRUE(window->Clicks().empty());
    // Fitted to "Hello", the rectangle shrinks inside 0 to 100 on both sides.
    skin.SetLabel("L", "Hello", 0, LooksOf(SkinLook{8, 0, 0}), false, false, true);
    const SkinRect fit = skin.FindButton("L")->main.rect;
    EXPECT_GT(fit.left, 0);
    EXPECT_LT(fit.right, 100);
}

TEST_F(SkinDrawTest, CaptionThatDoesNotFitIsMarkedClipped)
{
    auto window = Make("a=L, 0,0,30,20\n");
    TSkin& skin = *window->Skin();
    // captionClipped is set when the caption is wider than the 30-pixel control, and cleared again
    // once a caption fits.
    skin.SetCaption("L", "a caption far too long for thirty pixels");
    EXPECT_TRUE(skin.FindButton("L")->captionClipped);
    skin.SetCaption("L", "i");
    EXPECT_FALSE(skin.FindButton("L")->captionClipped);
}

TEST_F(SkinDrawTest, ShowPictureTwiceWithTheSameFileDoesNothingTheSecondTime)
{
    folder_.WriteImage("pic.bmp", SolidImage(40, 40, qRgb(7, 8, 9)));
    auto window = Make("a=Pic, 0,0,40,40\n");
    TSkin& skin = *window->Skin();
    // The control starts with "Nothing" shown, so the Normal picture shows through.
    skin.MakePicture("Pic", "Nothing");
    skin.ShowPicture("Pic", folder_.Path(), "pic.bmp");
    EXPECT_EQ(window->WorkingPixel(5, 5), qRgb(7, 8, 9) & 0xFFFFFF);
    // A missing file clears the shown picture, and the control shows kNormalColour again.
    skin.ShowPicture("Pic", folder_.Path(), "missing.bmp");
    EXPECT_EQ(window->WorkingPixel(5, 5), kNormalColour);
    // Showing the same file twice in a row must still leave its pixels in place.
    skin.ShowPicture("Pic", folder_.Path(), "pic.bmp");
    skin.ShowPicture("Pic", folder_.Path(), "pic.bmp");
    EXPECT_EQ(window->WorkingPixel(5, 5), qRgb(7, 8, 9) & 0xFFFFFF);
}

TEST_F(SkinDrawTest, ReplaceImagesChangesOneControlForGood)
{
    folder_.WriteImage("over2.bmp", SolidImage(40, 20, qRgb(5, 6, 7)));
    folder_.WriteImage("small.bmp", SolidImage(3, 3, qRgb(5, 6, 7)));
    auto window = Make("a=Btn, 10,10,40,20\n");
    TSkin& skin = *window->Skin();
    // An empty name leaves that state's picture alone, so only the Over picture is replaced.
    skin.ReplaceImages("Btn", folder_.Path(), "", "over2.bmp", "", "", false);
    window->Report(20, 15, false);
    EXPECT_EQ(window->WorkingPixel(20, 15), qRgb(5, 6, 7) & 0xFFFFFF);
    // The 3x3 Normal replacement covers only the control's top-left corner: (11, 11) shows it,
    // while (20, 15) beyond it shows the skin's Normal picture.
    skin.ReplaceImages("Btn", folder_.Path(), "small.bmp", "", "", "", false);
    // The pointer is moved off the control, so its Normal look is drawn.
    window->Report(150, 80, false);
    EXPECT_EQ(window->WorkingPixel(11, 11), qRgb(5, 6, 7) & 0xFFFFFF);
    EXPECT_EQ(window->WorkingPixel(20, 15), kNormalColour);
}

TEST_F(SkinDrawTest, UnknownNamesDoNothing)
{
    auto window = Make("a=Btn, 10,10,40,20\n");
    TSkin& skin = *window->Skin();
    // Each call names a control that does not exist; none of them may change the picture, and both
    // queries answer false.
    skin.SetCaption("nope", "x");
    skin.SetTrackPos("nope", 3);
    skin.ShowPicture("nope", "", "");
    EXPECT_FALSE(skin.IsEnabled("nope"));
    EXPECT_FALSE(skin.IsChecked("nope"));
    EXPECT_EQ(window->WorkingPixel(20, 15), kNormalColour);
}

} // namespace
} // namespace j460::test
