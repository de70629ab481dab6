/*
 * Tests how skins are loaded from INI text and picture files. Control lines are parsed into
 * geometry, with offsets, clamping, slants, text rectangles and integer limits. Captions take
 * their colour from the background and a transparent colour can be set. Pictures are loaded by
 * extension, refused when broken, too large or not regular files, and cropped. Mask bitmaps of
 * several depths become window regions, and a skin window is placed inside given bounds. Most
 * tests build a SkinFolder, write pictures and an INI into it, load it through a SkinnedWindow and
 * read back the buttons, the working picture or the window mask. Others call ParseControlLine,
 * GeometryOfLine, LoadSkinBitmap, BuildMaskRegion and MaskRuns directly.
 */
#include "SkinFixture.h"

#include "skin/MaskRegion.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinControlLine.h"

#include <QBuffer>

#include <sys/stat.h>

namespace j460::test {
namespace {

// value is the text after "b1=", made says whether a "Btn" control must exist, and once gives its
// expected once flag.
struct LineCase
{
    const char* value;
    bool made;
    bool once;
};

class ControlLineTest : public ::testing::TestWithParam<LineCase>
{};

// The numbers 10,20,30,40 are x, y, width and height, giving right 40 and bottom 60 when the line
// is taken.
TEST_P(ControlLineTest, FlagsFieldDecidesWhetherTheNumbersAreRead)
{
    const LineCase& c = GetParam();
    SkinFolder folder;
    const QString ini = folder.StatePictures(200, 100) + "[BUTTONPOS]\nb1=" + c.value + "\n";
    SkinnedWindow window(folder, "skin.ini", ini);
    ASSERT_TRUE(window.Skin());
    const TSkinButton* button = window.Skin()->FindButton("Btn");
    ASSERT_EQ(button != nullptr, c.made);
    if (!button)
        return;
    EXPECT_EQ(button->main.rect, (SkinRect{10, 20, 40, 60}));
    EXPECT_EQ(button->once, c.once);
}

// Only an empty or "ONCE" flags field lets the numbers be read; "Btn,10,..." puts 10 in the flags
// field, and a zero width or an empty name also leaves no control.
INSTANTIATE_TEST_SUITE_P(
    Lines, ControlLineTest,
    ::testing::Values(LineCase{"Btn,ONCE,10,20,30,40", true, true}, LineCase{"Btn, 10,20,30,40", true, false},
                      LineCase{"Btn,10,20,30,40", false, false}, LineCase{"Btn, 10,20,0,40", false, false},
                      LineCase{",x,10,20,30,40", false, false}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return "Line" + std::to_string(info.index); });

TEST(ControlLine, OverlongNamesAreRejected)
{
    const QByteArray name(300, 'n');
    // A name of 300 bytes is refused while 259 bytes still parse.
    EXPECT_FALSE(ParseControlLine(name + ", 1,2,3,4"));
    EXPECT_TRUE(ParseControlLine(QByteArray(259, 'n') + ", 1,2,3,4"));
}

// Gives the text rectangle of the named control, or all -1 when no such control was made.
SkinRect TextRectOf(const QString& lines, const QString& name, int offsetX = 0)
{
    SkinFolder folder;
    QString ini = folder.StatePictures(200, 100);
    if (offsetX)
        ini += QString("OffsetX=%1\n").arg(offsetX);
    SkinnedWindow window(folder, "skin.ini", ini + "[BUTTONPOS]\n" + lines);
    const TSkinButton* button = window.Skin()->FindButton(name);
    return button ? button->textRect : SkinRect{-1, -1, -1, -1};
}

TEST(SkinLoad, OffsetMovesTheControlButNotItsTextRectangle)
{
    SkinFolder folder;
    SkinnedWindow window(folder, "skin.ini",
                         folder.StatePictures(200, 100)
                             + "OffsetX=5\nOffsetY=2\n[BUTTONPOS]\n"
                               "b=Btn, 10,0,80,30,20,5,50,10\n");
    const TSkinButton* button = window.Skin()->FindButton("Btn");
    ASSERT_TRUE(button);
    // The offset 5, 2 moves the control from 10,0 to 15,2 with its size kept, while the text
    // rectangle 20,5 with size 50 by 10 stays where the line puts it.
    EXPECT_EQ(button->main.rect, (SkinRect{15, 2, 95, 32}));
    EXPECT_EQ(button->textRect, (SkinRect{20, 5, 70, 15}));
}

TEST(SkinLoad, RightAndBottomEdgesClampOnePixelInside)
{
    SkinFolder folder;
    SkinnedWindow window(folder, "skin.ini", folder.StatePictures(200, 100) + "[BUTTONPOS]\nb=Btn, 150,50,80,80\n");
    // Right 150 + 80 = 230 and bottom 50 + 80 = 130 pass the 200 by 100 picture, so they clamp to
    // 199 and 99.
    EXPECT_EQ(window.Skin()->FindButton("Btn")->main.rect, (SkinRect{150, 50, 199, 99}));
}

TEST(SkinLoad, SlantShiftsTheTopEdgeAndShrinksTheTextRectangle)
{
    SkinFolder folder;
    SkinnedWindow window(folder, "skin.ini",
                         folder.StatePictures(200, 100)
                             + "[BUTTONPOS]\na=Both, 10,10,50,20,6\nb=Apart, 10,40,50,20,6,-3\n");
    const TSkinButton* both = window.Skin()->FindButton("Both");
    const TSkinButton* apart = window.Skin()->FindButton("Apart");
    EXPECT_EQ(both->slantLeft, 6);
    EXPECT_EQ(both->slantRight, 6);
    // With one slant value both sides take 6, and the text rectangle starts 6 in, at 16, with its
    // right edge kept at 60.
    EXPECT_EQ(both->textRect, (SkinRect{16, 10, 60, 30}));
    EXPECT_EQ(apart->slantLeft, 6);
    EXPECT_EQ(apart->slantRight, -3);
    // A right slant of -3 pulls the text rectangle's right edge from 60 to 57.
    EXPECT_EQ(apart->textRect, (SkinRect{16, 40, 57, 60}));
}

TEST(ControlLine, NumbersNearTheIntegerLimitsDoNotWrapAround)
{
    const QSize background(200, 100);
    const auto geometry = [&](const char* value, int offset = 0) {
        const auto line = ParseControlLine(value);
        EXPECT_TRUE(line) << value;
        // Parses the line and places it on a 200 by 100 background with the same x and y offset;
        // an empty geometry stands in when placing fails.
        return GeometryOfLine(*line, offset, offset, background).value_or(ControlGeometry{});
    };
    // The far corner plus offset 10 would pass INT_MAX; the left must stay positive and the
    // rectangle empty rather than wrap to a negative value.
    const ControlGeometry far = geometry("B, 2147483647,2147483647,100,100", 10);
    EXPECT_GT(far.rect.left, 0);
    EXPECT_TRUE(far.rect.IsEmpty());
    EXPECT_LT(geometry("B, 0,0,100,100", -2147483647).rect.left, 0);

    // Slants at the limits must still leave the text rectangle inside the control, narrowed on
    // both sides.
    const ControlGeometry slanted = geometry("B, 10,10,50,20,2147483647,-2147483647");
    EXPECT_GT(slanted.textRect.left, slanted.rect.left);
    EXPECT_LT(slanted.textRect.right, slanted.rect.right);
    EXPECT_GT(slanted.slantLeft, 0);
    EXPECT_LT(slanted.slantRight, 0);

    // A text rectangle whose end overflows is dropped, and the whole control rectangle is used
    // instead.
    const ControlGeometry text = geometry("B, 10,10,50,20,2147483647,2147483647,2147483647,2147483647");
    EXPECT_EQ(text.textRect, text.rect) << "a text rectangle whose end passes the limit lies outside";

    SkinFolder folder;
    SkinnedWindow window(folder, "skin.ini",
                         folder.StatePictures(200, 100)
                             + "[BUTTONPOS]\na=Slant, 10,10,50,20,2147483647,-2147483647\n"
                               "b=Far, 2147483647,2147483647,100,100\n");
    // Drawing and clicking a skin with such lines must finish without touching memory outside the
    // pictures; the test has no further check.
    window.Skin()->RedrawButton({}, false);
    window.ClickAt(30, 20);
}

TEST(SkinLoad, TextRectangleTakesOnlyThePartsThatFit)
{
    // The text part 20,5 with size 50 by 10 fits in the 100 by 30 control; with width 200 its x
    // part would pass 100, so x falls back to the control's 0 to 100 while y keeps 5 to 15.
    EXPECT_EQ(TextRectOf("a=Btn, 0,0,100,30,20,5,50,10\n", "Btn"), (SkinRect{20, 5, 70, 15}));
    EXPECT_EQ(TextRectOf("a=Btn, 0,0,100,30,20,5,200,10\n", "Btn"), (SkinRect{0, 5, 100, 15}));
}

TEST(SkinLoad, DuplicateNamesAreAllDrawnButOnlyTheFirstIsFound)
{
    SkinFolder folder;
    SkinnedWindow window(folder, "skin.ini",
                         folder.StatePictures(200, 100) + "[BUTTONPOS]\na=Btn, 0,0,20,20\nb=Btn, 50,50,20,20\n");
    TSkin& skin = *window.Skin();
    ASSERT_EQ(skin.ButtonCount(), 2);
    // Both controls are kept, but a name lookup gives the first in the list.
    EXPECT_EQ(skin.FindButton("Btn"), &skin.ButtonAt(0));
    // Only the first "Btn" is hidden, so (5, 5) shows the hide colour and (55, 55) in the second
    // stays normal.
    skin.SetVisible("Btn", false);
    skin.RedrawButton({}, false);
    EXPECT_EQ(window.WorkingPixel(5, 5), kHideColour);
    EXPECT_EQ(window.WorkingPixel(55, 55), kNormalColour);
}

TEST(SkinLoad, CaptionColourIsTheInvertedCentrePixel)
{
    SkinFolder folder;
    QImage normal = SolidImage(100, 50, kNormalColour);
    // The control 10,20 with size 11 by 11 has its centre at 10 + 5 = 15 and 20 + 5 = 25, where
    // this pixel is placed.
    normal.setPixel(15, 25, qRgb(0x10, 0x20, 0x30));
    folder.WriteImage("n.bmp", normal);
    SkinnedWindow window(folder, "skin.ini", "[SCREEN]\nNormal=n.bmp\n[BUTTONPOS]\nb=Btn, 10,20,11,11\n");
    // Inverting 0x10, 0x20, 0x30 gives 0xEF, 0xDF, 0xCF for the over caption colour.
    EXPECT_EQ(window.Skin()->FindButton("Btn")->looks[kLookOver].colour, MakeColorRef(0xEF, 0xDF, 0xCF));
}

TEST(SkinLoad, TransparentColourNeedsThreeNumbersInRange)
{
    SkinFolder folder;
    QImage normal = SolidImage(40, 20, kNormalColour);
    normal.setPixel(3, 3, qRgb(255, 0, 255));
    folder.WriteImage("n.bmp", normal);
    // 256 is out of range, so the whole setting is ignored and no transparent colour is kept.
    SkinnedWindow ignored(folder, "a.ini", "[SCREEN]\nNormal=n.bmp\nTransparentColor=0,255,256\n");
    EXPECT_FALSE(ignored.Skin()->TransparentColor());
    SkinnedWindow keyed(folder, "b.ini", "[SCREEN]\nNormal=n.bmp\nTransparentColor=255,0,255\n");
    ASSERT_EQ(keyed.Skin()->TransparentColor(), MakeColorRef(255, 0, 255));
    // Placing the window builds its mask; the magenta pixel at (3, 3) is cut away and its
    // neighbour kept.
    ASSERT_TRUE(PlaceSkinWindow(*keyed.Skin(), {}, false, 0xFFFFFF));
    EXPECT_FALSE(keyed.Window().mask().contains(QPoint(3, 3)));
    EXPECT_TRUE(keyed.Window().mask().contains(QPoint(4, 3)));
}

TEST(SkinLoad, ThumbsComeFromTheSkinFolderForAnIniInASubfolder)
{
    SkinFolder folder;
    QImage thumb = SolidImage(6, 8, qRgb(1, 2, 3));
    thumb.setPixel(0, 4, qRgb(9, 9, 9));
    folder.WriteImage("scroll_arrow_up.bmp", thumb);
    // The INI and its state pictures sit in the subfolder "J460/" while the thumb lies in the skin
    // folder itself.
    const QString ini = folder.StatePictures(50, 50, "J460/");
    SkinnedWindow window(folder, "J460/skin_page.ini", ini);
    ASSERT_TRUE(window.Skin());
    EXPECT_FALSE(window.Skin()->Thumb(kThumbUp, false).isNull());
    // The thumb's key colour is read from pixel (0, 4), set apart from the fill.
    EXPECT_EQ(window.Skin()->ThumbKey(kThumbUp, false), MakeColorRef(9, 9, 9));
    EXPECT_TRUE(window.Skin()->Thumb(kThumbDown, false).isNull());
    // With no down thumb file the picture is null and its key is 0.
    EXPECT_EQ(window.Skin()->ThumbKey(kThumbDown, false), 0u);
}

TEST(SkinLoad, JpegByExtensionInAnyCaseOtherFilesOnlyAsBmp)
{
    SkinFolder folder;
    // The upper-case ".JPG" must still load as JPEG; a PNG is not read at all, even when it is the
    // background.
    ASSERT_TRUE(SolidImage(30, 20, qRgb(0, 0, 255)).save(folder.File("back.JPG"), "JPEG", 95));
    ASSERT_TRUE(SolidImage(30, 20, qRgb(0, 0, 255)).save(folder.File("back.png"), "PNG"));
    const QImage jpeg = LoadSkinBitmap(folder.File("back.JPG"));
    ASSERT_EQ(jpeg.size(), QSize(30, 20));
    EXPECT_GT(qBlue(jpeg.pixel(10, 10)), 240);
    EXPECT_TRUE(LoadSkinBitmap(folder.File("back.png")).isNull());
    SkinnedWindow png(folder, "png.ini", "[SCREEN]\nNormal=back.png\n");
    EXPECT_FALSE(png.Skin());
}

TEST(SkinLoad, BrokenPicturesFailTheSkinOnlyForTheBackground)
{
    SkinFolder folder;
    folder.WriteText("broken.bmp", "BM this is no picture");
    folder.WriteText("broken.jpg", "no jpeg either");
    folder.WriteImage("n.bmp", SolidImage(30, 20, kNormalColour));
    // A broken or missing background fails the whole skin; c.ini has no Normal picture.
    EXPECT_FALSE(SkinnedWindow(folder, "a.ini", "[SCREEN]\nNormal=broken.bmp\n").Skin());
    EXPECT_FALSE(SkinnedWindow(folder, "b.ini", "[SCREEN]\nNormal=broken.jpg\n").Skin());
    EXPECT_FALSE(SkinnedWindow(folder, "c.ini", "[SCREEN]\nOver=n.bmp\n").Skin());
    // A broken over picture and a missing mask are passed over, and the window is placed with an
    // empty mask.
    SkinnedWindow fine(folder, "d.ini", "[SCREEN]\nNormal=n.bmp\nOver=broken.jpg\nMask=gone.bmp\n");
    ASSERT_TRUE(fine.Skin());
    EXPECT_TRUE(PlaceSkinWindow(*fine.Skin(), {}, false, 0xFFFFFF));
    EXPECT_TRUE(fine.Window().mask().isEmpty());
}

// A real JPEG whose frame header then claims another size.
QByteArray JpegClaiming(int width, int height)
{
    // Builds a small real JPEG in memory and then rewrites the size in its frame header.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(SolidImage(16, 8, kNormalColour).save(&buffer, "JPEG"));
    // 0xFF 0xC0 opens a baseline frame header; after the marker, length and precision come 5 bytes
    // in, then height and width as big-endian 16-bit values.
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    EXPECT_GT(frame, 0);
    const char size[] = {char(height >> 8), char(height), char(width >> 8), char(width)};
    bytes.replace(frame + 5, 4, size, 4);
    return bytes;
}

TEST(SkinLoad, PicturesClaimingMoreThanAnyScreenAreRefused)
{
    SkinFolder folder;
    const auto writeJpeg = [&](const char* name, int width, int height) {
        QFile file(folder.File(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(JpegClaiming(width, height));
        return folder.File(name);
    };
    // The real data is 16 by 8, so only the claimed size decides: 4000 by 8 loads at that size
    // while the larger claims come back null.
    EXPECT_EQ(LoadSkinBitmap(writeJpeg("fits.jpg", 4000, 8)).size(), QSize(4000, 8));
    EXPECT_TRUE(LoadSkinBitmap(writeJpeg("huge.jpg", 64272, 16140)).isNull());
    EXPECT_TRUE(LoadSkinBitmap(writeJpeg("beyond-screens.jpg", 8192, 8192)).isNull()) << "64 megapixels";
    EXPECT_TRUE(LoadSkinBitmap(writeJpeg("beyond-4k.jpg", 4096, 4096)).isNull());
    EXPECT_TRUE(LoadSkinBitmap(writeJpeg("wide.jpg", kLargestPictureSide + 1, 8)).isNull());

    // The same side limit holds for BMP, both when loading and when building a mask.
    ASSERT_TRUE(WriteBmp(folder.File("fits.bmp"), SolidImage(kLargestPictureSide, 2, kNormalColour), 24));
    ASSERT_TRUE(WriteBmp(folder.File("wide.bmp"), SolidImage(kLargestPictureSide + 1, 2, kNormalColour), 24));
    EXPECT_EQ(LoadSkinBitmap(folder.File("fits.bmp")).size(), QSize(kLargestPictureSide, 2));
    EXPECT_TRUE(LoadSkinBitmap(folder.File("wide.bmp")).isNull());
    EXPECT_FALSE(BuildMaskRegion(folder.File("wide.bmp"), 0xFFFFFF));
}

TEST(SkinLoad, PicturesThatAreNoRegularFilesAreNotOpened)
{
    SkinFolder folder;
    const QString fifo = folder.File("fifo.bmp");
    // Reading a FIFO with no writer would block, so the test finishing shows the loader checks for
    // a regular file before opening.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(LoadSkinBitmap(fifo).isNull());
    EXPECT_FALSE(BuildMaskRegion(fifo, 0xFFFFFF));
}

TEST(SkinLoad, MaximumSizeCropsToTheTopLeft)
{
    SkinFolder folder;
    QImage big = SolidImage(100, 80, kNormalColour);
    big.setPixel(9, 9, qRgb(1, 1, 1));
    folder.WriteImage("big.bmp", big);
    // Maximum width and height of 10 keep the top-left part, so the pixel at (9, 9) survives.
    const QImage cropped = LoadSkinBitmap(folder.File("big.bmp"), 10, 10);
    EXPECT_EQ(cropped.size(), QSize(10, 10));
    EXPECT_EQ(cropped.pixel(9, 9) & 0xFFFFFF, qRgb(1, 1, 1) & 0xFFFFFF);
}

class MaskDepthTest : public ::testing::TestWithParam<int>
{};

// White (0, 0) and (2, 1) are cut away, their neighbours stay, and column 5, the last of six, is
// outside the region on every row.
TEST_P(MaskDepthTest, KeyColourIsCutAwayAndTheLastColumnNeverBelongs)
{
    SkinFolder folder;
    QImage mask = SolidImage(6, 3, qRgb(0, 0, 0));
    mask.setPixel(0, 0, qRgb(255, 255, 255));
    mask.setPixel(2, 1, qRgb(255, 255, 255));
    ASSERT_TRUE(WriteBmp(folder.File("mask.bmp"), mask, GetParam()));
    const std::optional<QRegion> region = BuildMaskRegion(folder.File("mask.bmp"), 0xFFFFFF);
    ASSERT_TRUE(region);
    EXPECT_FALSE(region->contains(QPoint(0, 0)));
    EXPECT_TRUE(region->contains(QPoint(1, 0)));
    EXPECT_FALSE(region->contains(QPoint(2, 1)));
    EXPECT_TRUE(region->contains(QPoint(3, 1)));
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(region->contains(QPoint(5, row))) << row;
    EXPECT_TRUE(region->contains(QPoint(4, 2)));
}

// The same mask is written as 8, 16, 24 and 32 bit BMP.
INSTANTIATE_TEST_SUITE_P(Depths, MaskDepthTest, ::testing::Values(8, 16, 24, 32));

TEST(MaskRegion, RunStartingInTheLastColumnIsDropped)
{
    QImage mask = SolidImage(4, 1, qRgb(255, 255, 255));
    mask.setPixel(3, 0, qRgb(0, 0, 0));
    // The black run starts at x 3, which is the last column given, so no run is made.
    EXPECT_TRUE(MaskRuns(mask, 24, false, 0xFFFFFF, mask.width() - 1).empty());
}

TEST(MaskRegion, UnreadableOrUnsupportedMasksGiveNoRegion)
{
    SkinFolder folder;
    folder.WriteText("text.bmp", "not a bitmap");
    QImage mono(8, 8, QImage::Format_Mono);
    mono.fill(0);
    ASSERT_TRUE(mono.save(folder.File("mono.bmp"), "BMP"));
    EXPECT_FALSE(BuildMaskRegion(folder.File("text.bmp"), 0xFFFFFF));
    // A 1 bit BMP is a depth the mask builder does not take, so it gives no region, like a text
    // file or a missing file.
    EXPECT_FALSE(BuildMaskRegion(folder.File("mono.bmp"), 0xFFFFFF));
    EXPECT_FALSE(BuildMaskRegion(folder.File("missing.bmp"), 0xFFFFFF));
}

TEST(PlaceSkinWindow, CentresInTheBoundsAndStaysOnTheScreen)
{
    SkinFolder folder;
    SkinnedWindow window(folder, "skin.ini", folder.StatePictures(100, 50));
    // The 100 by 50 window centres in 100,100 with size 300 by 150: x = 100 + (300 - 100) / 2 =
    // 200, y = 100 + (150 - 50) / 2 = 150.
    ASSERT_TRUE(PlaceSkinWindow(*window.Skin(), QRect(100, 100, 300, 150), true, 0xFFFFFF));
    EXPECT_EQ(window.Window().pos(), QPoint(200, 150));
    EXPECT_EQ(window.Window().size(), QSize(100, 50));
    // Bounds far off the screen push the window back onto it, here at 0,0.
    ASSERT_TRUE(PlaceSkinWindow(*window.Skin(), QRect(-500, -500, 10, 10), false, 0xFFFFFF));
    EXPECT_EQ(window.Window().pos(), QPoint(0, 0));
}

} // namespace
} // namespace j460::test
