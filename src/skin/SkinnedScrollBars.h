#pragma once

#include <QString>

class QAbstractScrollArea;

namespace j460 {

// "ScrollBar.bmp": 18 x 18 cells, 8 columns by 3 rows. Columns 0-3 serve
// vertical bars, 4-7 horizontal ones: up/left arrow, down/right arrow, thumb,
// track. Rows: normal, hot, pressed.
void SetScrollBarBitmap(const QString& path);

// Draws the list's scroll bars from the bitmap. Nothing happens when the
// bitmap is missing, not a ".bmp", or smaller than 144 x 54, or when the list
// is skinned already.
bool SkinListBoxScrollBars(QAbstractScrollArea* list);

} // namespace j460
