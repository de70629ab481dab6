// The macro modes' event list: its rows, how they are drawn, moved and
// deleted, and the delay editor.
#include "editors/MacroEventList.h"

#include "editors/AssignmentMode.h"
#include "editors/SkinnedListBox.h"
#include "skin/Skin.h"

#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace j460 {
namespace {

// Pixel gap between the key column's left edge and its text. The delay editor is offset by the
// same gap so that its text lines up with the row's text.
constexpr int kTextIndent = 4;

// Icons keyed out on magenta, as every picture of the skins.
QImage LoadIcon(const QString& folder, const char* file)
{
    QImage icon(folder + QLatin1String(file));
    // A file that cannot be read gives a null image, and PaintRow skips null icons.
    if (icon.isNull())
        return icon;
    // In ARGB32 each pixel is one QRgb that can be read and written through scanLine, and alpha is
    // available to clear.
    icon = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < icon.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < icon.width(); ++x) {
            // Alpha is masked out of the comparison. A matching pixel becomes 0, which is fully
            // transparent.
            if ((pixel[x] & 0xFFFFFF) == 0xFF00FF)
                pixel[x] = 0;
        }
    }
    return icon;
}

// Which icon of three a row kind shows: keyboard or mouse, delay.
int DeviceIconOf(EventRowKind kind)
{
    // Indexes deviceIcons_ in the order LoadIcons fills it: 0 keyboard, 1 delay, 2 mouse. Key
    // presses and releases both fall to 0.
    switch (kind) {
    case EventRowKind::Delay: return 1;
    case EventRowKind::MousePress:
    case EventRowKind::MouseRelease: return 2;
    default: return 0;
    }
}

// Indexes actionIcons_: 0 down, 1 up, 2 delay. Key and mouse presses both fall to 0.
int ActionIconOf(EventRowKind kind)
{
    switch (kind) {
    case EventRowKind::Delay: return 2;
    case EventRowKind::KeyRelease:
    case EventRowKind::MouseRelease: return 1;
    default: return 0;
    }
}

} // namespace

MacroEventList::MacroEventList(SkinnedListBox* list, QLineEdit* delayEdit, AssignmentWindow& window)
    : list_(list), delayEdit_(delayEdit), window_(window)
{
    // Extended selection lets several rows be chosen for moving and deleting. Every row is then
    // drawn by PaintRow.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->SetRowPainter([this](QPainter& p, const QSize& s, const QListWidgetItem& i) { PaintRow(p, s, i); });
}

int MacroEventList::Count() const
{
    return list_->count();
}

int MacroEventList::CurrentRow() const
{
    return list_->currentRow();
}

void MacroEventList::LoadIcons(const QString& folder)
{
    // The order within each array must match DeviceIconOf and ActionIconOf.
    deviceIcons_ = {LoadIcon(folder, "MacroDeviceKeyboard.bmp"), LoadIcon(folder, "MacroDeviceDelay.bmp"),
                    LoadIcon(folder, "MacroDeviceMouse.bmp")};
    actionIcons_ = {LoadIcon(folder, "MacroActionDown.bmp"), LoadIcon(folder, "MacroActionUp.bmp"),
                    LoadIcon(folder, "MacroActionDelay.bmp")};
}

void MacroEventList::PlaceColumns(const TSkin& skin, int listLeft)
{
    // Column i's left and right edges go to columns_[2i] and columns_[2i+1], relative to the list.
    // Example: a device control spanning 120..150 with listLeft 100 gives 20 and 50. A control
    // missing from the skin gives a zero-width column, in which no icon fits.
    const char* const columns[] = {"BUTTON_List_key_sequence_ex_No", "BUTTON_List_key_sequence_ex_Device",
                                   "BUTTON_List_key_sequence_ex_Action", "BUTTON_List_key_sequence_ex_Key"};
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        const TSkinButton* column = skin.FindButton(QLatin1String(columns[i]));
        columns_[2 * i] = column ? column->main.rect.left - listLeft : 0;
        columns_[2 * i + 1] = column ? column->main.rect.right - listLeft : 0;
    }
}

bool MacroEventList::ShowBlock(const ActionBlock& block)
{
    // The rows are rebuilt from scratch. Words that RowOfWord skips get no row, so Count can be
    // lower than the block's event count.
    list_->clear();
    const ShownBlock shown = RowsOfBlock(block);
    for (const EventRow& row : shown.rows)
        AddRow(row);
    list_->scrollToBottom();
    return shown.hasDelay;
}

void MacroEventList::PutEvents(ActionBlock& block) const
{
    // Row i becomes event i, and its word comes from the high half of the tag. A delay edited in
    // place is therefore written with its new value.
    for (int i = 0; i < list_->count(); ++i)
        block.SetEvent(i, EventWord(RowAt(i).Word()));
    block.SetEventCount(list_->count());
}

// --- rows

QRect MacroEventList::Column(int i, int height) const
{
    return QRect(columns_[2 * i], 0, columns_[2 * i + 1] - columns_[2 * i], height);
}

void MacroEventList::PaintRow(QPainter& painter, const QSize& size, const QListWidgetItem& item) const
{
    // The kind is the low byte of the tag that InsertRow stored. The number shown is the row's
    // current 1-based position, so numbering follows moves and deletes without being stored.
    const EventRowKind kind = static_cast<EventRowKind>(item.data(Qt::UserRole).toUInt() & 0xFF);
    const int number = list_->row(&item) + 1;
    painter.drawText(Column(0, size.height()), Qt::AlignCenter | Qt::TextSingleLine, QString::number(number));
    const auto drawIcon = [&](const QImage& icon, const QRect& area) {
        // An icon is drawn only when it fits entirely in its column. It is centred there, shifted
        // one pixel right and down.
        if (icon.isNull() || area.width() < icon.width() || area.height() < icon.height())
            return;
        painter.drawImage(area.center() - QPoint(icon.width() / 2, icon.height() / 2) + QPoint(1, 1), icon);
    };
    drawIcon(deviceIcons_[static_cast<std::size_t>(DeviceIconOf(kind))], Column(1, size.height()));
    drawIcon(actionIcons_[static_cast<std::size_t>(ActionIconOf(kind))], Column(2, size.height()));
    const QRect text = Column(3, size.height()).adjusted(kTextIndent, 0, 0, 0);
    // Text wider than the key column is cut off with an ellipsis at the right.
    const QString shown = painter.fontMetrics().elidedText(item.text(), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void MacroEventList::AddRow(const EventRow& row)
{
    InsertRow(list_->count(), row);
}

void MacroEventList::InsertRow(int at, const EventRow& row)
{
    auto* item = new QListWidgetItem(row.text);
    // Qt::UserRole holds the tag. This tag is the only place PaintRow, RowAt and PutEvents find a
    // row's word and kind. The list takes ownership of the item.
    item->setData(Qt::UserRole, row.tag);
    list_->insertItem(at, item);
}

EventRow MacroEventList::RowAt(int index) const
{
    const QListWidgetItem* item = list_->item(index);
    // An index with no item gives tag 0 and empty text. That reads as a non-delay KeyPress of word
    // 0.
    if (!item)
        return {};
    return {item->data(Qt::UserRole).toUInt(), item->text()};
}

std::vector<int> MacroEventList::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorting lets callers take the front as the topmost and the back as the lowest selected row.
    std::ranges::sort(rows);
    return rows;
}

void MacroEventList::ReduceSelectionToCurrent()
{
    const int current = list_->currentRow();
    list_->clearSelection();
    // At most the current row stays selected, and none when there is no current row.
    if (current >= 0)
        list_->item(current)->setSelected(true);
}

bool MacroEventList::DeleteSelectedRows()
{
    const std::vector<int> selected = SelectedRows();
    if (selected.empty())
        return false;
    // Rows are taken from the bottom up so that the indexes still to be taken do not shift.
    // takeItem returns ownership, hence the delete.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        delete list_->takeItem(*row);
    // Example: deleting rows {2,5} of 8 leaves 6 rows and selects row 2. When every row is gone
    // this passes -1.
    list_->SelectOnly(std::min(selected.front(), list_->count() - 1));
    return true;
}

bool MacroEventList::MoveSelectedRows(int step)
{
    const int current = list_->currentRow();
    const std::vector<int> selected = SelectedRows();
    // Example: rows {1,2} moved down in 5 rows become {2,3}.
    const std::optional<std::vector<int>> moved = MovedSelection(selected, step, list_->count());
    if (current < 0 || !moved)
        return false;
    const int top = list_->TopRow();
    std::vector<QListWidgetItem*> items;
    // Items are collected bottom-up and then reversed to top-down order. They are then reinserted
    // in ascending order of their new indexes, so each insert lands where the index says. Example
    // with rows 0..4 and selection {1,2} moving down: 0,3,4 remain, then 1 is inserted at 2 and 2
    // at 3.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        items.push_back(list_->takeItem(*row));
    std::ranges::reverse(items);
    for (std::size_t i = 0; i < items.size(); ++i)
        list_->insertItem((*moved)[i], items[i]);
    const bool currentMoved = std::ranges::find(selected, current) != selected.end();
    // A current row that was selected moves by step with its block. NoUpdate keeps this call from
    // changing the selection, which is then rebuilt on the moved rows.
    list_->setCurrentRow(currentMoved ? current + step : current, QItemSelectionModel::NoUpdate);
    list_->clearSelection();
    for (int row : *moved)
        list_->item(row)->setSelected(true);
    // The list scrolls only as far as needed to keep the whole moved block visible.
    list_->SetTopRow(TopRowShowing(moved->front(), moved->back(), top, list_->VisibleRows(), list_->count()));
    return true;
}

// --- the delay editor

void MacroEventList::OpenDelayEditor(int row, Edited edited)
{
    // Only delay rows open the editor. Row -1 or any other kind of row leaves everything as it
    // was.
    if (row < 0 || !RowAt(row).IsDelay())
        return;
    // An edit already open is committed first, so there is at most one edit at a time.
    FinishDelayEdit(true);
    editedRow_ = row;
    edited_ = std::move(edited);
    const QRect rect = list_->visualItemRect(list_->item(row));
    // The row's rectangle is in viewport coordinates and is mapped into the list's coordinates.
    // The editor then covers the key column, less the text indent.
    const QPoint origin = list_->viewport()->mapTo(list_, rect.topLeft());
    delayEdit_->setGeometry(origin.x() + columns_[6] + kTextIndent, origin.y(), columns_[7] - columns_[6] - kTextIndent,
                            rect.height());
    delayEdit_->setText(RowAt(row).text);
    delayEdit_->show();
    delayEdit_->raise();
    // The disabled viewport takes no mouse input while the edit is open.
    list_->viewport()->setEnabled(false);
    delayEdit_->setFocus(Qt::OtherFocusReason);
    // Everything is selected, so typing replaces the old value.
    delayEdit_->selectAll();
}

void MacroEventList::FinishDelayEdit(bool commit)
{
    // The row is marked closed before anything else, so a repeated call returns at once.
    const int row = std::exchange(editedRow_, -1);
    if (row < 0)
        return;
    window_.TakeEscape(!commit);
    delayEdit_->hide();
    list_->viewport()->setEnabled(true);
    // The row < count check skips writing when the row no longer exists. Example texts: "250 ms"
    // commits 250, "abc" commits 10 and "0" commits 1. Both the text and the tag are replaced so
    // that PutEvents sees the new word.
    if (commit && row < list_->count()) {
        const int top = list_->TopRow();
        const EventRow delay = DelayRow(DelayOfEditedText(delayEdit_->text()));
        list_->item(row)->setText(delay.text);
        list_->item(row)->setData(Qt::UserRole, delay.tag);
        if (edited_)
            edited_();
        // The scroll position from before the callback is restored.
        list_->SetTopRow(top);
    }
    list_->setFocus(Qt::OtherFocusReason);
}

} // namespace j460
