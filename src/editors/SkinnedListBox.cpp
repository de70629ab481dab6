/*
 * Draws each list row itself on top of the skin's picture. The delegate sends every row to
 * PaintRow. PaintRow builds the row off screen from the part of the picture under it, lets the row
 * painter draw the content, then tints and frames the row. paintEvent paints the update region one
 * rectangle at a time. The mouse handlers keep a selection and pass right clicks and double clicks
 * to the callbacks.
 */
#include "editors/SkinnedListBox.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace j460 {
namespace {

// A selected row mixes this colour into every pixel at a weight of 84/256.
constexpr std::array<int, 3> kSelectionTint = {166, 202, 240}; // red, green, blue

} // namespace

class SkinnedListBox::Delegate final : public QStyledItemDelegate
{
public:
    // The delegate's parent is the list, so it is destroyed along with the list.
    explicit Delegate(SkinnedListBox& list) : QStyledItemDelegate(&list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QListWidgetItem* item = list_.item(index.row());
        if (!item)
            return;
        list_.PaintRow(*painter, option.rect, *item, option.state & QStyle::State_Selected,
                       option.state & QStyle::State_HasFocus);
    }

    // The height comes from the list, so SetRowHeight changes every row's height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), list_.RowHeight()};
    }

private:
    SkinnedListBox& list_;
};

void TintSelectedRow(QImage& row)
{
    for (int y = 0; y < row.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(row.scanLine(y));
        for (int x = 0; x < row.width(); ++x) {
            const QRgb c = pixel[x];
            // The two weights add up to 256. For the red channel, a white pixel becomes (255*172 +
            // 84*166)/256 = 225 and a black one becomes 13944/256 = 54.
            pixel[x] = qRgb((qRed(c) * 172 + 84 * kSelectionTint[0]) / 256,
                            (qGreen(c) * 172 + 84 * kSelectionTint[1]) / 256,
                            (qBlue(c) * 172 + 84 * kSelectionTint[2]) / 256);
        }
    }
}

SkinnedListBox::SkinnedListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new Delegate(*this));
    // With uniform sizes and per-item scrolling, the vertical scroll bar value is a row index,
    // which TopRow and SetTopRow depend on.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

SkinnedListBox::~SkinnedListBox() = default;

void SkinnedListBox::SetRowHeight(int height)
{
    // A height of zero or less falls back to 16, so VisibleRows never divides by zero.
    // doItemsLayout then asks every row for its size again.
    rowHeight_ = height > 0 ? height : 16;
    doItemsLayout();
}

void SkinnedListBox::SetBackground(const QImage& picture, QPoint rowsOrigin)
{
    // RGB32 matches the row images that are copied from it. TintSelectedRow reads each pixel as
    // one 32-bit QRgb.
    background_ = picture.convertToFormat(QImage::Format_RGB32);
    rowsOrigin_ = rowsOrigin;
    viewport()->update();
}

int SkinnedListBox::TopRow() const
{
    return verticalScrollBar()->value();
}

void SkinnedListBox::SetTopRow(int row)
{
    verticalScrollBar()->setValue(row);
}

int SkinnedListBox::VisibleRows() const
{
    // Returns at least 1, even when the viewport is shorter than one row.
    return std::max(1, viewport()->height() / rowHeight_);
}

int SkinnedListBox::TakeRowsPainted()
{
    return std::exchange(rowsPainted_, 0);
}

void SkinnedListBox::PaintRow(QPainter& painter, const QRect& rect, const QListWidgetItem& item, bool selected,
                              bool focused)
{
    ++rowsPainted_;
    QImage row(rect.size(), QImage::Format_RGB32);
    // Without a picture, the row starts out in the palette's base colour.
    if (background_.isNull())
        row.fill(palette().color(QPalette::Base));
    else
        row = background_.copy(rect.translated(rowsOrigin_));
    {
        // The inner scope ends the content painter before the image is tinted or drawn.
        QPainter content(&row);
        content.setFont(font());
        content.setPen(palette().color(QPalette::Text));
        if (painter_)
            painter_(content, rect.size(), item);
    }
    // The tint is applied after the content, so the row's text is tinted too.
    if (selected)
        TintSelectedRow(row);
    painter.drawImage(rect.topLeft(), row);
    if (focused) {
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        // The -1 adjustment keeps the one-pixel dotted frame inside the row.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// Part by part: the list view paints every row within the bounding rectangle
// of what changed, which for two selected rows far apart is all between them.
void SkinnedListBox::paintEvent(QPaintEvent* event)
{
    for (const QRect& part : event->region()) {
        // Below the last row the list shows the skin it lies on.
        if (!background_.isNull()) {
            QPainter painter(viewport());
            // The picture is drawn first, so any area the base class leaves unpainted shows the
            // skin.
            painter.drawImage(part.topLeft(), background_, part.translated(rowsOrigin_));
        }
        // The base class gets an event for this rectangle only, so it repaints just the rows
        // inside it.
        QPaintEvent partEvent(part);
        QListWidget::paintEvent(&partEvent);
    }
}

void SkinnedListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QListWidget::mousePressEvent(event);
        // A click never leaves the list without a selection: the current row stays.
        if (selectedItems().isEmpty() && currentItem())
            currentItem()->setSelected(true);
        return;
    }
    // An empty area gives row -1, and the right-click action still receives that -1.
    const int row = indexAt(event->position().toPoint()).row();
    // Right-clicking a row that is not selected makes it the only selection. Right-clicking a
    // selected row only moves the current row, so a multiple selection survives.
    if (row >= 0 && !item(row)->isSelected()) {
        SelectOnly(row);
    } else if (row >= 0) {
        setCurrentRow(row, QItemSelectionModel::NoUpdate);
    }
    setFocus(Qt::MouseFocusReason);
    if (rightClick_)
        rightClick_(row, event->globalPosition().toPoint());
}

void SkinnedListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    const int row = indexAt(event->position().toPoint()).row();
    // The base class handles the double click first. The action runs only for a left double click
    // on a row.
    if (event->button() == Qt::LeftButton && row >= 0 && doubleClick_)
        doubleClick_(row, event->globalPosition().toPoint());
}

void SkinnedListBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The right button opens the list's own menu on press; nothing else may.
    event->accept();
}

} // namespace j460
