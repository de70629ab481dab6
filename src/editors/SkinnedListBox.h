#pragma once

#include <QImage>
#include <QListWidget>

#include <array>
#include <functional>

namespace j460 {

// An owner-drawn list over a skin: each row is drawn on the part of the
// skin's picture under it, a selected row tinted, the focused one framed.
// What a row shows is drawn by the row painter.
class SkinnedListBox : public QListWidget
{
public:
    // Draws a row's content into its own picture, whose top-left is the row's.
    using RowPainter = std::function<void(QPainter& painter, const QSize& size, const QListWidgetItem& item)>;
    using RowAction = std::function<void(int row, QPoint globalPos)>;

    explicit SkinnedListBox(QWidget* parent = nullptr);
    ~SkinnedListBox() override;

    void SetRowHeight(int height);
    int RowHeight() const { return rowHeight_; }
    // The skin's picture and where the list's rows start on it.
    void SetBackground(const QImage& picture, QPoint rowsOrigin);
    void SetRowPainter(RowPainter painter) { painter_ = std::move(painter); }
    void OnRightClick(RowAction action) { rightClick_ = std::move(action); }
    void OnDoubleClick(RowAction action) { doubleClick_ = std::move(action); }

    // Makes the row current and the only one selected.
    void SelectOnly(int row) { setCurrentRow(row, QItemSelectionModel::ClearAndSelect); }
    int TopRow() const;
    void SetTopRow(int row);
    int VisibleRows() const;
    // Rows drawn since the last call: what a change cost.
    int TakeRowsPainted();

    // Draws one row: background, content, tint, focus frame.
    void PaintRow(QPainter& painter, const QRect& rect, const QListWidgetItem& item, bool selected, bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Delegate;

    int rowHeight_ = 16;
    QImage background_;
    QPoint rowsOrigin_;
    RowPainter painter_;
    RowAction rightClick_;
    RowAction doubleClick_;
    int rowsPainted_ = 0;
};

// The tint of a selected row: each channel c becomes (c * 172 + 84 * t) / 256
// with t = 166, 202, 240 for red, green and blue.
void TintSelectedRow(QImage& row);

} // namespace j460
