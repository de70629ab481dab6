// The judge of the screen tests: menus drawn as the program draws them, and
// the faults it must see in them.
#include "e2e/ScreenLook.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

// kMenuFrame doubles as the colour of disabled text, which differs from kMenuGround by 0x80 - 0x32
// = 78 per channel. That is above LookAt's contrast threshold of 40.
constexpr QRgb kMenuGround = 0x323232;
constexpr QRgb kMenuFrame = 0x808080;
constexpr QRgb kMenuText = 0xC0C0C0;
constexpr int kItemHeight = 19;
constexpr int kSeparatorHeight = 8;
constexpr int kMenuWidth = 180;

struct MenuCase
{
    const char* what;
    QStringList items; // an empty one is a separator
    int selected;      // -1: none
    QRgb text;
    int lines;
};

// The 2 covers the frame's top and bottom rows. Five items give 2 + 5 × 19 = 97 rows, the box
// height used by the black box test below.
int MenuHeight(const QStringList& items)
{
    int height = 2;
    for (const QString& item : items)
        height += item.isEmpty() ? kSeparatorHeight : kItemHeight;
    return height;
}

// Frame, ground, separators, the selection's frame and fill, texts at the left.
QImage DrawMenu(const MenuCase& menu)
{
    QImage image(kMenuWidth, MenuHeight(menu.items), QImage::Format_RGB32);
    image.fill(kMenuGround);
    QPainter painter(&image);
    painter.setPen(QColor(kMenuFrame));
    // The one-pixel frame lies on the image's edge, inside the two pixels LookAt leaves out.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    QFont font;
    font.setPixelSize(12);
    painter.setFont(font);
    int top = 1;
    for (int index = 0; index < menu.items.size(); ++index) {
        const QString& item = menu.items[index];
        if (item.isEmpty()) {
            painter.setPen(QColor(kMenuFrame));
            // The rule is one pixel high at the middle of its 8 rows. Its outline covers too few
            // rows to reach kLineMinHeight.
            painter.drawLine(2, top + kSeparatorHeight / 2, kMenuWidth - 3, top + kSeparatorHeight / 2);
            top += kSeparatorHeight;
            continue;
        }
        const QRect row(1, top, kMenuWidth - 2, kItemHeight);
        // The selection box's outline is 19 rows high, under kGlyphMaxHeight, so it is kept. The
        // cases check that it still leaves one line per item.
        if (index == menu.selected) {
            painter.setPen(QColor(kMenuFrame));
            painter.setBrush(QColor(0x646464));
            painter.drawRect(row.adjusted(0, 0, -1, -1));
        }
        painter.setPen(QColor(menu.text));
        painter.drawText(row.adjusted(22, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, item);
        top += kItemHeight;
    }
    return image;
}

TEST(ScreenLook, CountsOneLineOfTextPerMenuItem)
{
    // Each case expects one line per non-empty item. Text drawn in kMenuGround is invisible, so
    // that case expects none. Its separators must not count as lines either.
    const MenuCase cases[] = {
        {"five profiles", {"PROFILE1", "PROFILE2", "PROFILE3", "PROFILE4", "PROFILE5"}, -1, kMenuText, 5},
        {"the languages", {"English", "简体中文", "繁體中文"}, 1, kMenuText, 3},
        {"media keys around separators, the first one selected",
         {"Open player", "Mute", "", "My computer", "", "www Home", "www Search"},
         0,
         kMenuText,
         5},
        {"short items with dots over their letters", {"i", "F1", "Fill", "ij"}, 2, kMenuText, 4},
        {"separators without texts", {"PROFILE1", "", "PROFILE2", "", "PROFILE3"}, -1, kMenuGround, 0},
        {"disabled texts", {"Configuration", "Check for updates", "Exit"}, -1, kMenuFrame, 3},
    };
    for (const MenuCase& menu : cases) {
        const QImage image = DrawMenu(menu);
        // The whole image is the area, so the cropped frame is the menu's own.
        const AreaLook look = LookAt(image, image.rect());
        EXPECT_FALSE(look.flat) << menu.what;
        EXPECT_EQ(look.textLines, menu.lines) << menu.what;
    }
}

// Texts inside a panel's frame, as dialogs show their lists.
TEST(ScreenLook, CountsTheLinesInsideAFrame)
{
    QImage window(300, 200, QImage::Format_RGB32);
    window.fill(0xEFEFEF);
    QPainter painter(&window);
    painter.setPen(Qt::black);
    // The panel's outline spans 150 rows, above kGlyphMaxHeight, so it is dropped. The texts, 20
    // rows apart, still count as four lines.
    painter.drawRect(10, 10, 200, 150);
    QFont font;
    font.setPixelSize(12);
    painter.setFont(font);
    for (int line = 0; line < 4; ++line)
        painter.drawText(20, 30 + 20 * line, QStringLiteral("Default%1.J460").arg(line + 1));
    painter.end();
    EXPECT_EQ(LookAt(window, window.rect()).textLines, 4);
}

TEST(ScreenLook, ABlackBoxInItsFrameIsFlatAndShowsNoText)
{
    QImage screen(400, 300, QImage::Format_RGB32);
    screen.fill(0x808080);
    // The box has a five-item menu's size. LookAt's two-pixel trim removes its frame, so only
    // black remains.
    const QRect box(50, 40, 180, 97);
    QPainter painter(&screen);
    painter.fillRect(box, Qt::black);
    painter.setPen(QColor(kMenuFrame));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.end();
    const AreaLook look = LookAt(screen, box);
    EXPECT_TRUE(look.flat);
    // For an RGB32 image, pixel() sets the top byte to 0xFF, so the mask compares only the colour.
    EXPECT_EQ(look.flatColour & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(look.textLines, 0);
}

} // namespace
} // namespace j460::test
