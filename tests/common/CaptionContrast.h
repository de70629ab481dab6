#pragma once

// How well the captions of a skin read, measured on its drawn picture.
#include "skin/Contrast.h"
#include "skin/Skin.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>

namespace j460::test {

// The contrast of the inkiest pixel of a text's area with the colour most
// of the area shows (what lies behind the text).
inline double TextContrast(const QImage& drawn, const QRect& area)
{
    const QRect rect = area.intersected(drawn.rect());
    std::map<ColorRef, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            ++counts[MakeColorRef(qRed(pixel), qGreen(pixel), qBlue(pixel))];
        }
    }
    if (counts.empty())
        return 0;
    ColorRef background = counts.begin()->first;
    for (const auto& [colour, count] : counts)
        background = count > counts[background] ? colour : background;
    double best = 1;
    for (const auto& entry : counts)
        best = std::max(best, ContrastRatio(entry.first, background));
    return best;
}

inline double CaptionContrast(const TSkin& skin, const TSkinButton& control)
{
    return TextContrast(skin.Working(), (control.textRect.IsEmpty() ? control.main.rect : control.textRect).ToQRect());
}

// The captions shown that read at less than 4.5:1, with their contrast; a
// control that cannot be used is left out (it is dimmed on purpose, as WCAG
// allows), as is a text dim on purpose (below 3:1: an unavailable control's label).
inline QStringList FaintCaptions(const TSkin& skin)
{
    QStringList faint;
    for (int i = 0; i < skin.ButtonCount(); ++i) {
        const TSkinButton& control = skin.ButtonAt(i);
        if (!control.visible || control.caption.trimmed().isEmpty() || !IsUsable(control)
            || control.main.rect.Width() <= 2)
            continue;
        const double contrast = CaptionContrast(skin, control);
        if (contrast >= kDimmedContrast && contrast < kReadableContrast)
            faint << QStringLiteral("%1 (%2:1)").arg(control.name).arg(contrast, 0, 'f', 2);
    }
    return faint;
}

} // namespace j460::test
