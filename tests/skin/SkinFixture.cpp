/*
 * Builds the files and windows the skin tests need. WriteBmp lays out a BMP byte by byte at 8 bits
 * with a palette, or at 16, 24 or 32 bits, so the tests can feed rows in a chosen depth.
 * SkinFolder writes ini text and images into its directory, and StatePictures writes one solid
 * picture for each state and returns the matching [SCREEN] section. SkinnedWindow writes its ini
 * first, then loads the skin onto its own window, recording each click.
 */
#include "SkinFixture.h"

#include "support/Checksum.h"

namespace j460::test {
namespace {

void Append16(QByteArray& bytes, int value)
{
    std::uint8_t raw[2];
    // BMP fields are little-endian, so every number goes through WriteLe16 or WriteLe32 before it
    // is appended.
    WriteLe16(raw, static_cast<std::uint16_t>(value));
    bytes.append(reinterpret_cast<const char*>(raw), 2);
}

void Append32(QByteArray& bytes, std::uint32_t value)
{
    std::uint8_t raw[4];
    WriteLe32(raw, value);
    bytes.append(reinterpret_cast<const char*>(raw), 4);
}

void AppendPixel(QByteArray& row, QRgb rgb, int bitsPerPixel)
{
    if (bitsPerPixel == 16) {
        // 16-bit pixels keep 5 bits per channel, with red at bit 10, green at bit 5 and blue at
        // bit 0; white becomes 0x7FFF.
        Append16(row, (qRed(rgb) >> 3) << 10 | (qGreen(rgb) >> 3) << 5 | (qBlue(rgb) >> 3));
        return;
    }
    // Bytes go in blue, green, red order; 32-bit pixels add a fourth zero byte.
    row.append(static_cast<char>(qBlue(rgb)));
    row.append(static_cast<char>(qGreen(rgb)));
    row.append(static_cast<char>(qRed(rgb)));
    if (bitsPerPixel == 32)
        row.append('\0');
}

} // namespace

bool WriteBmp(const QString& path, const QImage& image, int bitsPerPixel)
{
    QVector<QRgb> palette;
    if (bitsPerPixel == 8) {
        // Colours are listed in the order they are first met, and the list is then padded with
        // zeros to 256 entries.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!palette.contains(image.pixel(x, y)))
                    palette.append(image.pixel(x, y));
        palette.resize(256);
    }
    QByteArray pixels;
    // Rows are written bottom row first, as a positive height in the header declares.
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            if (bitsPerPixel == 8)
                row.append(static_cast<char>(palette.indexOf(image.pixel(x, y))));
            else
                AppendPixel(row, image.pixel(x, y), bitsPerPixel);
        }
        // Each row is padded to a multiple of 4 bytes: 37 pixels at 24 bits take 111 bytes, padded
        // to 112.
        while (row.size() % 4)
            row.append('\0');
        pixels += row;
    }
    QByteArray colours;
    for (QRgb rgb : palette)
        AppendPixel(colours, rgb, 32);
    // The pixels start after the 14-byte file header, the 40-byte info header and 4 bytes for each
    // palette entry.
    const auto offset = static_cast<std::uint32_t>(54 + colours.size());
    QByteArray bytes("BM");
    Append32(bytes, static_cast<std::uint32_t>(offset + pixels.size()));
    Append32(bytes, 0);
    Append32(bytes, offset);
    Append32(bytes, 40);
    Append32(bytes, static_cast<std::uint32_t>(image.width()));
    Append32(bytes, static_cast<std::uint32_t>(image.height()));
    Append16(bytes, 1);
    Append16(bytes, bitsPerPixel);
    Append32(bytes, 0);
    Append32(bytes, static_cast<std::uint32_t>(pixels.size()));
    Append32(bytes, 0);
    Append32(bytes, 0);
    // The colours-used field is the palette length, 256 at 8 bits and 0 at any other depth.
    Append32(bytes, static_cast<std::uint32_t>(palette.size()));
    Append32(bytes, 0);
    bytes += colours;
    bytes += pixels;
    QFile file(path);
    // Returns true only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

SkinFolder::SkinFolder()
{
    EXPECT_TRUE(dir_.isValid());
}

void SkinFolder::WriteText(const QString& name, const QString& text) const
{
    // Parent folders are created first, so names with subfolders work.
    QDir().mkpath(QFileInfo(File(name)).absolutePath());
    QFile file(File(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

void SkinFolder::WriteImage(const QString& name, const QImage& image) const
{
    QDir().mkpath(QFileInfo(File(name)).absolutePath());
    ASSERT_TRUE(image.save(File(name), "BMP"));
}

QString SkinFolder::StatePictures(int width, int height, const QString& subfolder) const
{
    // The subfolder prefixes each file written, but the returned text names the files without it.
    WriteImage(subfolder + "normal.bmp", SolidImage(width, height, kNormalColour));
    WriteImage(subfolder + "over.bmp", SolidImage(width, height, kOverColour));
    WriteImage(subfolder + "down.bmp", SolidImage(width, height, kDownColour));
    WriteImage(subfolder + "disable.bmp", SolidImage(width, height, kDisableColour));
    WriteImage(subfolder + "hide.bmp", SolidImage(width, height, kHideColour));
    return QStringLiteral("[SCREEN]\nNormal=normal.bmp\nOver=over.bmp\nDown=down.bmp\n"
                          "Disable=disable.bmp\nHide=hide.bmp\n");
}

SkinnedWindow::SkinnedWindow(const SkinFolder& folder, const QString& iniName, const QString& iniText)
{
    folder.WriteText(iniName, iniText);
    SkinSource source;
    source.skinFolder = folder.Path();
    source.iniName = iniName;
    source.owner = &window_;
    source.keys = &keys_.State();
    // A null control is recorded as "<selection>"; every click is recorded before any extra
    // handler runs.
    source.onClick = [this](TSkin& skin, const TSkinButton* control) {
        clicks_.push_back(control ? control->name : QStringLiteral("<selection>"));
        if (extra_)
            extra_(skin, control);
    };
    // The skin is loaded last, once the window, keys and click handler are all in place.
    skin_ = LoadSkin(source);
}

} // namespace j460::test
