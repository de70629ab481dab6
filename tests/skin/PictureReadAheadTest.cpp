// The start-up's read-ahead of skin pictures: whoever comes to a file first
// reads it, and every caller gets the file's pixels whichever it was.
#include "SkinFixture.h"

#include "skin/PictureReadAhead.h"
#include "skin/SkinBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace j460::test {
namespace {

QImage Gradient(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed) & 0xFF, (y * 11 + seed) & 0xFF, (x * y + seed) & 0xFF));
    }
    return image;
}

// Rows as the file holds them (24 bits), Qt's reader (32 bits), and no file.
struct Pictures
{
    Pictures()
    {
        EXPECT_TRUE(WriteBmp(folder.File(QStringLiteral("rows.bmp")), Gradient(37, 21, 1), 24));
        EXPECT_TRUE(WriteBmp(folder.File(QStringLiteral("deep.bmp")), Gradient(16, 9, 2), 32));
        paths = {folder.File(QStringLiteral("rows.bmp")), folder.File(QStringLiteral("deep.bmp")),
                 folder.File(QStringLiteral("rows.bmp")), folder.File(QStringLiteral("missing.bmp"))};
    }

    SkinFolder folder;
    QStringList paths;
};

constexpr int kCropWidth = 12;

TEST(PictureReadAhead, EveryCallerGetsTheFilesPixelsInAnyOrderOfAsking)
{
    const Pictures pictures;
    std::map<QString, QImage> fromTheFiles;
    for (const QString& path : pictures.paths)
        fromTheFiles[path] = LoadSkinBitmap(path, kCropWidth);
    ASSERT_FALSE(fromTheFiles[pictures.paths[0]].isNull());

    QStringList reversed = pictures.paths;
    std::reverse(reversed.begin(), reversed.end());
    for (const QStringList& order : {pictures.paths, reversed}) {
        const PictureReadAhead readAhead(pictures.paths);
        for (const QString& path : order)
            EXPECT_EQ(LoadSkinBitmap(path, kCropWidth), fromTheFiles[path]) << path.toStdString();
        // Taken once each: asked again, the file is read again.
        EXPECT_EQ(LoadSkinBitmap(order.front(), kCropWidth), fromTheFiles[order.front()]);
    }
    EXPECT_EQ(CurrentPictureReadAhead(), nullptr);
}

TEST(PictureReadAhead, FilesItWasNotGivenAreNotItsToGive)
{
    const Pictures pictures;
    PictureReadAhead readAhead({pictures.paths[1]});
    EXPECT_FALSE(readAhead.Take(pictures.paths[0]));
}

// More than it holds at once and nothing taken: it ends all the same.
TEST(PictureReadAhead, EndsWhilePicturesLieUntaken)
{
    SkinFolder folder;
    const QString large = folder.File(QStringLiteral("large.bmp"));
    ASSERT_TRUE(WriteBmp(large, Gradient(1024, 1024, 3), 24));
    const QStringList paths(static_cast<int>(2 * PictureReadAhead::kMostHeldBytes / (3 * 1024 * 1024)), large);
    for (const int taken : {0, 1, 3}) {
        PictureReadAhead readAhead(paths);
        for (int i = 0; i < taken; ++i)
            readAhead.Take(large);
    }
}

} // namespace
} // namespace j460::test
