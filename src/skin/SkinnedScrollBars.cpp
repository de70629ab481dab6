/*
 * Draws the scroll bars of skinned lists from one cell bitmap, through a proxy style shared by all
 * of them. The path given to SetScrollBarBitmap is read when the first list is skinned; once the
 * style exists, later paths are ignored, while a failed load is tried again on the next call. Each
 * bar part is drawn from an 18 x 18 cell: its column is the part's column, plus 4 for horizontal
 * bars, and its row is the part's state. A dynamic property on the list keeps it from being styled
 * twice.
 */
#include "skin/SkinnedScrollBars.h"

#include "skin/SkinBitmap.h"
#include "skin/SkinLog.h"
#include "support/SystemHelpers.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace j460 {
namespace {

constexpr int kCell = 18;
constexpr int kMinimumWidth = 8 * kCell;
constexpr int kMinimumHeight = 3 * kCell;
constexpr int kSliceEnd = 4;
constexpr int kSliceMiddle = 10;
constexpr int kHorizontalColumns = 4;
// How far the cursor may leave a bar sideways before the thumb snaps back.
constexpr int kDragAcrossVertical = 120;
constexpr int kDragAcrossHorizontal = 30;

enum CellColumn : int { kArrowBack = 0, kArrowForward = 1, kThumb = 2, kTrack = 3 };

// The parts of a bar and the cell each is drawn from.
struct BarPart
{
    QStyle::SubControl control;
    int column;
};

// The page areas come first and the thumb last, so the thumb is drawn over the track.
constexpr BarPart kParts[] = {
    {QStyle::SC_ScrollBarSubPage, kTrack},     {QStyle::SC_ScrollBarAddPage, kTrack},
    {QStyle::SC_ScrollBarSubLine, kArrowBack}, {QStyle::SC_ScrollBarAddLine, kArrowForward},
    {QStyle::SC_ScrollBarSlider, kThumb},
};

QString& BitmapPath()
{
    static QString path;
    return path;
}

class ScrollBarStyle final : public QProxyStyle
{
public:
    explicit ScrollBarStyle(QImage cells) : cells_(std::move(cells)) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const bool horizontal = bar->orientation == Qt::Horizontal;
        for (const BarPart& part : kParts) {
            const QRect area = subControlRect(control, option, part.control, widget);
            if (area.isEmpty())
                continue;
            // A hovered horizontal thumb takes column 2 + 4 = 6 and row 1, which is the cell at x
            // 108, y 18.
            const QRect cell((part.column + (horizontal ? kHorizontalColumns : 0)) * kCell,
                             Row(*bar, part.control) * kCell, kCell, kCell);
            if (part.column == kThumb)
                DrawThumb(painter, area, cell, horizontal);
            else
                painter->drawImage(area, cells_, cell);
        }
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // A zero minimum lets the thumb shrink below the base style's minimum length.
        if (metric == PM_ScrollBarSliderMin)
            return 0;
        if (metric == PM_MaximumDragDistance) {
            const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
            return bar && bar->orientation == Qt::Horizontal ? kDragAcrossHorizontal : kDragAcrossVertical;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    static int Row(const QStyleOptionSlider& bar, SubControl part)
    {
        // A part not in activeSubControls always draws from row 0; the active part draws from row
        // 2 when sunken and row 1 when hovered.
        if (!(bar.activeSubControls & part))
            return 0;
        return (bar.state & State_Sunken) ? 2 : ((bar.state & State_MouseOver) ? 1 : 0);
    }

    // Long thumbs keep their ends and stretch only the middle of the cell.
    void DrawThumb(QPainter* painter, const QRect& area, const QRect& cell, bool horizontal) const
    {
        const int length = horizontal ? area.width() : area.height();
        // Up to 17 pixels long, the whole cell is scaled into the area.
        if (length <= kCell - 1) {
            painter->drawImage(area, cells_, cell);
            return;
        }
        // A 60-pixel vertical thumb gets 4-pixel ends copied from the cell's first and last 4
        // rows, and a 52-pixel middle stretched from its 10 middle rows; 4 + 10 + 4 make up the
        // 18-pixel cell.
        const int middle = length - 2 * kSliceEnd;
        if (horizontal) {
            painter->drawImage(QRect(area.left(), area.top(), kSliceEnd, area.height()), cells_,
                               QRect(cell.left(), cell.top(), kSliceEnd, kCell));
            painter->drawImage(QRect(area.left() + kSliceEnd, area.top(), middle, area.height()), cells_,
                               QRect(cell.left() + kSliceEnd, cell.top(), kSliceMiddle, kCell));
            // QRect::right() is inclusive, hence the +1 before stepping back by the end width.
            painter->drawImage(QRect(area.right() + 1 - kSliceEnd, area.top(), kSliceEnd, area.height()), cells_,
                               QRect(cell.right() + 1 - kSliceEnd, cell.top(), kSliceEnd, kCell));
        } else {
            painter->drawImage(QRect(area.left(), area.top(), area.width(), kSliceEnd), cells_,
                               QRect(cell.left(), cell.top(), kCell, kSliceEnd));
            painter->drawImage(QRect(area.left(), area.top() + kSliceEnd, area.width(), middle), cells_,
                               QRect(cell.left(), cell.top() + kSliceEnd, kCell, kSliceMiddle));
            painter->drawImage(QRect(area.left(), area.bottom() + 1 - kSliceEnd, area.width(), kSliceEnd), cells_,
                               QRect(cell.left(), cell.bottom() + 1 - kSliceEnd, kCell, kSliceEnd));
        }
    }

    QImage cells_;
};

// One style for every skinned list, made on first use and owned by the
// application: scroll bars may outlive their list by a moment while it goes.
ScrollBarStyle* SharedStyle()
{
    static QPointer<ScrollBarStyle> style;
    if (style)
        return style;
    const QString& path = BitmapPath();
    // Only a path ending in ".bmp", in any letter case, is loaded; a refusal is not remembered, so
    // the next call tries again.
    if (!path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        return nullptr;
    QImage cells = LoadSkinBitmap(path);
    // Below 144 x 54 (8 by 3 cells), some cells would lie outside the bitmap.
    if (cells.width() < kMinimumWidth || cells.height() < kMinimumHeight) {
        qCDebug(lcSkin) << "scroll-bar bitmap not taken:" << path;
        return nullptr;
    }
    style = new ScrollBarStyle(std::move(cells));
    style->setParent(qApp);
    return style;
}

constexpr char kSkinnedProperty[] = "j460SkinnedScrollBars";

} // namespace

void SetScrollBarBitmap(const QString& path)
{
    BitmapPath() = path;
}

bool SkinListBoxScrollBars(QAbstractScrollArea* list)
{
    // A null list, windows that cannot be skinned, or a list already marked all give false without
    // any change.
    if (!list || !IsSkinnableWindows() || list->property(kSkinnedProperty).toBool())
        return false;
    ScrollBarStyle* style = SharedStyle();
    if (!style)
        return false;
    for (QScrollBar* bar : {list->verticalScrollBar(), list->horizontalScrollBar()})
        bar->setStyle(style);
    // The list is marked only after success, so a list refused for lack of a bitmap can be skinned
    // on a later call.
    list->setProperty(kSkinnedProperty, true);
    return true;
}

} // namespace j460
