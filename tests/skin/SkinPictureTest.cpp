// Skin pictures as they are held: the flat stretches packed, only the kept
// area, rows read from 24-bit BMP files as they stand, and a hidden window's
// drawn picture packed and brought back.
#include "SkinFixture.h"

#include "skin/SkinBitmap.h"
#include "skin/SkinPicture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

namespace j460::test {
namespace {

// The fill colour of target images, marking the pixels that a copy must leave untouched.
constexpr QRgb kSentinel = qRgb(1, 2, 3);

// Rows of short stretches (up to 8 pixels) and long ones (60 to 100), each
// of one colour out of a few, so that some are held flat and some as pixels.
QImage Stretches(int width, int height)
{
    // A fixed seed gives the same picture on every run.
    QRandomGenerator random(460);
    QImage image(width, height, kSkinImageFormat);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            // bounded's upper bound is exclusive, so short stretches are 1 to 8 pixels and long
            // ones 60 to 100.
            const int length = random.bounded(2) == 0 ? random.bounded(1, 9) : random.bounded(60, 101);
            // Red is 0, 100 or 200 and blue is 0 or 200, six colours in all.
            const QColor colour = QColor::fromRgb(random.bounded(3) * 100, 50, random.bounded(2) * 200);
            for (int end = std::min(width, x + length); x < end; ++x)
                image.setPixelColor(x, y, colour);
        }
    }
    return image;
}

// Touching, overlapping and apart, one running off the picture.
QRegion KeptArea()
{
    // The first piece ends at x 131 and the second starts at 132, touching it; the third overlaps
    // both; the last spans x 150..289, past the 260 wide source.
    return QRegion(2, 1, 130, 5) + QRegion(132, 1, 9, 5) + QRegion(20, 4, 125, 6) + QRegion(150, 8, 140, 3);
}

QImage Sentinel(QSize size)
{
    QImage image(size, kSkinImageFormat);
    image.fill(QColor(kSentinel));
    return image;
}

TEST(SkinPicture, CopiesExactlyTheKeptPixelsOfAnySpan)
{
    const QImage source = Stretches(260, 13);
    const QRegion area = KeptArea();
    SkinPicture picture(source, area);
    picture.Unpack(); // only a picture of every pixel turns into plain rows
    QRandomGenerator random(19);
    for (int i = 0; i < 400; ++i) {
        // Rows run from -1 to 13 and spans from -3 to 264. This tries rows outside the 13 row
        // picture, spans off both edges, and empty or reversed spans; rows outside are copied but
        // not checked.
        const int row = random.bounded(-1, 14);
        const int from = random.bounded(-3, 263);
        const int to = random.bounded(-3, 265);
        QImage drawn = Sentinel(source.size());
        picture.CopyRowSpan(drawn, row, from, to);
        for (int x = 0; x < source.width() && row >= 0 && row < source.height(); ++x) {
            // A pixel is copied only inside [from, to) and inside the kept area; every other pixel
            // keeps the sentinel.
            const bool copied = x >= from && x < to && area.contains(QPoint(x, row));
            ASSERT_EQ(drawn.pixel(x, row), copied ? source.pixel(x, row) : kSentinel)
                << "row " << row << " [" << from << ", " << to << ") at " << x;
        }
    }
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            // Outside the kept area PixelAt is expected to give black; inside, it gives the source
            // colour as a colour reference.
            const QRgb kept = area.contains(QPoint(x, y)) ? source.pixel(x, y) & 0xFFFFFF : 0;
            ASSERT_EQ(picture.PixelAt(x, y), MakeColorRef(qRed(kept), qGreen(kept), qBlue(kept))) << x << ',' << y;
        }
    }
}

TEST(SkinPicture, AWholePicturePackedAndUnpackedComesBackAsItWas)
{
    // One colour over a large picture, which packs into very little.
    const QImage flat = SolidImage(1080, 740, kNormalColour).convertToFormat(kSkinImageFormat);
    for (const QImage& image : {Stretches(260, 13), flat}) {
        SkinPicture held(image);
        held.Pack();
        EXPECT_EQ(held.ToImage(), image);
        QImage drawn = Sentinel(image.size());
        // CopyArea from a packed picture must give the same pixels as ToImage.
        CopyArea(drawn, held, {0, 0, image.width(), image.height()});
        EXPECT_EQ(drawn, image);
        held.Unpack();
        EXPECT_EQ(held.ToImage(), image);
    }
    SkinPicture held(flat);
    held.Pack();
    // The packed flat picture must take under a fiftieth of the raw image's bytes.
    EXPECT_LT(held.ByteCount(), static_cast<std::size_t>(flat.sizeInBytes()) / 50);
}

TEST(SkinPicture, PasteChangesOnlyKeptPixelsInsideTheBlock)
{
    const QImage source = Stretches(260, 13);
    const QRegion area = KeptArea();
    SkinPicture picture(source, area);
    // Mirrored, so the pasted pixels differ from the ones beneath them.
    const QImage block = Stretches(130, 9).mirrored(true, false);
    const SkinRect from{3, 2, 128, 9};
    const QPoint to(140, 5); // runs past the right edge
    picture.Paste(to, block, from);

    QImage drawn = Sentinel(source.size());
    for (int y = 0; y < source.height(); ++y)
        picture.CopyRowSpan(drawn, y, 0, source.width());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QPoint at(x, y);
            // Maps a picture point back into the block. At (140, 5) it gives (3, 2), the block
            // corner that the copy starts from.
            const QPoint inBlock = at - to + QPoint(from.left, from.top);
            const bool pasted = from.Contains(inBlock.x(), inBlock.y());
            // Outside the kept area the sentinel stays. Inside it, a pixel the paste reached comes
            // from the block; any other comes from the source.
            const QRgb expected = !area.contains(at) ? kSentinel : (pasted ? block.pixel(inBlock) : source.pixel(at));
            ASSERT_EQ(drawn.pixel(at), expected) << x << ',' << y;
        }
    }
}

// Top-down rows (a negative height) and rows padded to four bytes.
bool WriteTopDownBmp(const QString& path, const QImage& image)
{
    // The rows are mirrored first, so once the file's height is negated, the stored row order
    // reads back as the original image.
    if (!WriteBmp(path, image.mirrored(false, true), 24))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // Offset 22 is the height field of the BMP info header, which follows the 14 byte file header
    // and the info header's own size and width. A negative height marks top-down rows.
    qToLittleEndian<qint32>(-image.height(), bytes.data() + 22);
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

TEST(SkinBitmap, TwentyFourBitRowsReadAsTheyStandGiveQtsPixels)
{
    SkinFolder folder;
    // A 24-bit row of w pixels takes 3w bytes, padded to a multiple of four. Widths 1, 2, 3, 5 and
    // 61 need 1, 2, 3, 1 and 1 padding bytes.
    for (const int width : {1, 2, 3, 5, 61}) {
        const QImage image = Stretches(width, 7).convertToFormat(QImage::Format_RGB32);
        const QString bottomUp = folder.File(QStringLiteral("up%1.bmp").arg(width));
        const QString topDown = folder.File(QStringLiteral("down%1.bmp").arg(width));
        ASSERT_TRUE(WriteBmp(bottomUp, image, 24));
        ASSERT_TRUE(WriteTopDownBmp(topDown, image));
        const QImage expected = image.convertToFormat(kSkinImageFormat);
        EXPECT_EQ(LoadSkinBitmap(bottomUp), expected) << width;
        EXPECT_EQ(LoadSkinBitmap(topDown), expected) << width;
        // With a size given, only the top-left 4 by 3 pixels are loaded, or fewer columns for
        // narrower files.
        EXPECT_EQ(LoadSkinBitmap(bottomUp, 4, 3), expected.copy(0, 0, std::min(width, 4), 3)) << width;
        EXPECT_EQ(LoadSkinBitmap(bottomUp), QImage(bottomUp).convertToFormat(kSkinImageFormat)) << width;
    }
}

TEST(SkinBitmap, ShortOrOtherBmpFilesGoThroughQtsReader)
{
    SkinFolder folder;
    const QImage image = Stretches(20, 6).convertToFormat(QImage::Format_RGB32);
    const QString whole = folder.File(QStringLiteral("whole.bmp"));
    ASSERT_TRUE(WriteBmp(whole, image, 24));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString cut = folder.File(QStringLiteral("cut.bmp"));
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    // Cutting ten bytes from the end leaves the file short of its last pixel data.
    cutFile.write(bytes.left(bytes.size() - 10));
    cutFile.close();
    // Qt reads what is there; the rows missing are not defined.
    EXPECT_EQ(LoadSkinBitmap(cut).size(), LoadBmpFile(cut).size());

    const QString deep = folder.File(QStringLiteral("deep.bmp"));
    // A 32-bit file must also load with the same pixels.
    ASSERT_TRUE(WriteBmp(deep, image, 32));
    EXPECT_EQ(LoadSkinBitmap(deep), image.convertToFormat(kSkinImageFormat));
}

// Waits for the drawn picture to be packed; false when it is not within five seconds.
bool WaitUntilPacked(const TSkin& skin, std::size_t whole)
{
    QElapsedTimer timer;
    timer.start();
    // Under a quarter of the full size counts as packed. Each pass waits up to 50 ms for events.
    while (skin.DrawnPictureBytes() >= whole / 4 && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return skin.DrawnPictureBytes() < whole / 4;
}

class HiddenWindow : public ::testing::Test
{
protected:
    std::unique_ptr<SkinnedWindow> Make()
    {
        const QString ini = folder_.StatePictures(200, 100)
            + "[BUTTONPOS]\na=Caption, 10,10,120,30\nb=Check, 10,50,40,20\nc=Other, 60,50,40,20\n";
        auto window = std::make_unique<SkinnedWindow>(folder_, QStringLiteral("skin.ini"), ini);
        // The label, the checked button of the grouped pair and the shown window give the drawn
        // picture content beyond the background.
        window->Skin()->SetLabel(QStringLiteral("Caption"), QStringLiteral("Keys"), 0,
                                 LooksOf(12, kStyleBold, 0xFFFFFF, 0x00FFFF, 0xFF00FF), false, false, false);
        window->Skin()->MakeCheckButton(QStringList{QStringLiteral("Check"), QStringLiteral("Other")}, 0, false);
        window->Skin()->SetChecked(QStringLiteral("Check"), true);
        window->Window().show();
        return window;
    }

    SkinFolder folder_;
};

TEST_F(HiddenWindow, IsPackedAndShowsTheSamePixelsWhenShownAgain)
{
    auto window = Make();
    TSkin& skin = *window->Skin();
    const QImage before = skin.Working().copy();
    const auto whole = static_cast<std::size_t>(before.sizeInBytes());
    window->Window().hide();
    ASSERT_TRUE(WaitUntilPacked(skin, whole));
    window->Window().show();
    // Showing the window again brings the picture back to its full size and the same pixels.
    EXPECT_EQ(skin.DrawnPictureBytes(), whole);
    EXPECT_EQ(skin.Working(), before);
}

TEST_F(HiddenWindow, DrawsChangesMadeWhileHiddenAsAShownWindowDoes)
{
    auto shown = Make();
    auto hidden = Make();
    // Both windows start alike. The hidden one is packed before the same changes go to both, and
    // once shown it must match the one that stayed visible.
    hidden->Window().hide();
    ASSERT_TRUE(WaitUntilPacked(*hidden->Skin(), static_cast<std::size_t>(shown->Skin()->Working().sizeInBytes())));
    for (SkinnedWindow* window : {shown.get(), hidden.get()}) {
        window->Skin()->SetChecked(QStringLiteral("Other"), true);
        window->Skin()->SetCaption(QStringLiteral("Caption"), QStringLiteral("Colours"));
    }
    hidden->Window().show();
    EXPECT_EQ(hidden->Skin()->Working(), shown->Skin()->Working());
}

} // namespace
} // namespace j460::test
