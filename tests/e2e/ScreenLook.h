#pragma once

// What a screenshot shows in one window's area, told without a picture to
// compare with: whether it is one flat colour, and how many lines of text it
// holds. A menu shows one line per item; a black box shows none.
#include <QImage>
#include <QRect>

namespace j460::test {

struct AreaLook
{
    bool flat = false;
    QRgb flatColour = 0; // when flat
    int textLines = 0;
};

// The window's frame (two pixels all round) is left out.
AreaLook LookAt(const QImage& screen, const QRect& area);

} // namespace j460::test
