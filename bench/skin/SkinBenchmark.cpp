// Load time of a large skin, of reading every key of a large INI section,
// the cost of one hover change over a skin, and one frame of the keyboard
// picture's live key colours.
#include "skin/Skin.h"
#include "support/IniFile.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace j460 {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kColumns = 20;
constexpr int kRows = 12;
constexpr int kCellWidth = kWidth / kColumns;
constexpr int kCellHeight = kHeight / kRows;

// A skin as large as a main window gets: five full pictures (the background
// as JPEG, the others BMP) and a control in every cell of a 20 x 12 grid.
class LargeSkin
{
public:
    LargeSkin()
    {
        const auto picture = [](QRgb colour) {
            QImage image(kWidth, kHeight, QImage::Format_RGB32);
            image.fill(colour);
            return image;
        };
        picture(qRgb(60, 60, 60)).save(Path("normal.jpg"), "JPEG", 90);
        picture(qRgb(0, 160, 0)).save(Path("over.bmp"), "BMP");
        picture(qRgb(160, 0, 0)).save(Path("down.bmp"), "BMP");
        picture(qRgb(0, 0, 160)).save(Path("disable.bmp"), "BMP");
        picture(qRgb(0, 0, 0)).save(Path("mask.bmp"), "BMP");
        QByteArray ini = "[SCREEN]\nNormal=normal.jpg\nOver=over.bmp\nDown=down.bmp\nDisable=disable.bmp\n"
                         "Mask=mask.bmp\n[BUTTONPOS]\n";
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                ini += QStringLiteral("b%1_%2=Button %1 %2, %3,%4,%5,%6\n")
                           .arg(row)
                           .arg(column)
                           .arg(column * kCellWidth + 2)
                           .arg(row * kCellHeight + 2)
                           .arg(kCellWidth - 4)
                           .arg(kCellHeight - 4)
                           .toUtf8();
            }
        }
        QFile file(Path("skin_main.ini"));
        file.open(QIODevice::WriteOnly);
        file.write(ini);
    }

    QString Folder() const { return dir_.path() + u'/'; }

private:
    QString Path(const char* name) const { return Folder() + QLatin1String(name); }

    QTemporaryDir dir_;
};

const LargeSkin& TheSkin()
{
    static LargeSkin skin;
    return skin;
}

void BM_LoadLargeSkin(benchmark::State& state)
{
    QWidget owner;
    for (auto _ : state) {
        auto skin = LoadSkin(SkinSource{TheSkin().Folder(), "skin_main.ini", &owner, nullptr, {}, {}, 0, 0});
        benchmark::DoNotOptimize(skin.get());
    }
}
BENCHMARK(BM_LoadLargeSkin)->Unit(benchmark::kMillisecond);

// A file read and each of its 400 keys looked up by name.
void BM_ReadEveryKeyOfALargeSection(benchmark::State& state)
{
    constexpr int kKeys = 400;
    QByteArray text = "[BUTTONPOS]\n";
    for (int i = 0; i < kKeys; ++i)
        text += "key" + QByteArray::number(i) + "=Button, 1,2,3,4\n";
    const QString section = QStringLiteral("BUTTONPOS");
    for (auto _ : state) {
        const IniFile ini = IniFile::FromBytes(text);
        for (int i = 0; i < kKeys; ++i)
            benchmark::DoNotOptimize(ini.ReadString(section, QStringLiteral("key%1").arg(i), QString()));
    }
}
BENCHMARK(BM_ReadEveryKeyOfALargeSection)->Unit(benchmark::kMicrosecond);

void BM_PlaceWithMask(benchmark::State& state)
{
    QWidget owner;
    auto skin = LoadSkin(SkinSource{TheSkin().Folder(), "skin_main.ini", &owner, nullptr, {}, {}, 0, 0});
    for (auto _ : state)
        PlaceSkinWindow(*skin, {}, false, 0xFFFFFF);
}
BENCHMARK(BM_PlaceWithMask)->Unit(benchmark::kMillisecond);

// The mouse moves from one button to its neighbour: two controls change.
void BM_HoverChange(benchmark::State& state)
{
    QWidget owner;
    auto skin = LoadSkin(SkinSource{TheSkin().Folder(), "skin_main.ini", &owner, nullptr, {}, {}, 0, 0});
    const QPoint first(kCellWidth / 2, kCellHeight / 2);
    const QPoint second(kCellWidth + kCellWidth / 2, kCellHeight / 2);
    bool onFirst = false;
    for (auto _ : state) {
        skin->MouseReport(onFirst ? second : first, false, true);
        onFirst = !onFirst;
    }
}
BENCHMARK(BM_HoverChange)->Unit(benchmark::kMicrosecond);

// The mouse moves within one button: nothing changes, nothing is drawn.
void BM_MoveWithinButton(benchmark::State& state)
{
    QWidget owner;
    auto skin = LoadSkin(SkinSource{TheSkin().Folder(), "skin_main.ini", &owner, nullptr, {}, {}, 0, 0});
    int x = 10;
    for (auto _ : state) {
        skin->MouseReport({x, 10}, false, true);
        x = x == 10 ? 11 : 10;
    }
}
BENCHMARK(BM_MoveWithinButton)->Unit(benchmark::kMicrosecond);

// One poll of an animated backlight: every key of the keyboard picture, drawn
// disabled as the backlight page shows it, takes a new colour, and the window
// repaints what changed (offscreen, into a 32-bit backing store as on a
// desktop).
void BM_KeyColourFrame(benchmark::State& state)
{
    QWidget owner;
    auto skin = LoadSkin(SkinSource{
        QStringLiteral(J460_SKINS_DIR "/"), QStringLiteral("J460/skin_keyboard.ini"), &owner, nullptr, {}, {}, 0, 0});
    if (!skin) {
        state.SkipWithError("no keyboard picture: build j460-skins");
        return;
    }
    QStringList keys;
    for (int i = 0; i < skin->ButtonCount(); ++i)
        keys << skin->ButtonAt(i).name;
    for (const QString& key : keys)
        skin->MakeColorOverlay(key, 100);
    skin->SetEnabled(keys, false); // as on the backlight page: keys take clicks only for user lighting
    owner.resize(skin->Working().size());
    owner.show();
    QApplication::processEvents();
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < keys.size(); ++i) {
            const QColor colour = QColor::fromHsv((frame * 7 + i * 3) % 360, 255, 255);
            skin->SetColor(keys[i], colour.red() | colour.green() << 8 | colour.blue() << 16, 120, false);
        }
        skin->Refresh(false);
        QApplication::processEvents();
        ++frame;
    }
}
BENCHMARK(BM_KeyColourFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace j460
