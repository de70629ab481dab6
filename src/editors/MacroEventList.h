#pragma once

#include "editors/MacroEventRows.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QLineEdit;
class QListWidgetItem;
class QPainter;

namespace j460 {

class ActionBlock;
class AssignmentWindow;
class SkinnedListBox;
class TSkin;

// The event list of the macro modes: one row per event word of the working
// record's block, drawn over the skin with its number, device and action
// icons and text in the skin's columns, and the in-place editor of a delay row.
class MacroEventList
{
public:
    static constexpr int kMaxRows = ActionBlock::kMaxEvents;
    using Edited = std::function<void()>;

    // delayEdit is the field the delay editor shows over a row; an Escape
    // that drops an edit is taken from the window.
    MacroEventList(SkinnedListBox* list, QLineEdit* delayEdit, AssignmentWindow& window);

    SkinnedListBox* List() const { return list_; }
    QLineEdit* DelayEdit() const { return delayEdit_; }
    int Count() const;
    int CurrentRow() const;

    // The device and action icons of the skin folder.
    void LoadIcons(const QString& skinFolder);
    // The skin's column controls, from the list's left edge.
    void PlaceColumns(const TSkin& skin, int listLeft);

    // Shows the block's events; true when one of them is a delay.
    bool ShowBlock(const ActionBlock& block);
    // The rows' event words and their count into the block.
    void PutEvents(ActionBlock& block) const;

    EventRow RowAt(int index) const;
    void AddRow(const EventRow& row);
    void InsertRow(int at, const EventRow& row);
    // Sorted.
    std::vector<int> SelectedRows() const;
    void ReduceSelectionToCurrent();
    // Removes the selected rows; the first removed place becomes current.
    bool DeleteSelectedRows();
    // Moves the selected rows one place up (-1) or down (+1), keeping them
    // selected and in view; false when they would leave the list.
    bool MoveSelectedRows(int step);

    // The delay editor over a delay row's text; a commit calls edited.
    void OpenDelayEditor(int row, Edited edited);
    bool DelayEditorOpen() const { return editedRow_ >= 0; }
    // Ends an open edit; committing writes the value kept within its bounds.
    void FinishDelayEdit(bool commit);

private:
    void PaintRow(QPainter& painter, const QSize& size, const QListWidgetItem& item) const;
    QRect Column(int i, int height) const;

    SkinnedListBox* list_;
    QLineEdit* delayEdit_;
    AssignmentWindow& window_;
    // device and action column icons, by row kind
    std::array<QImage, 3> deviceIcons_;
    std::array<QImage, 3> actionIcons_;
    std::array<int, 8> columns_{}; // left and right of the number, device, action and key columns
    int editedRow_ = -1;
    Edited edited_;
};

} // namespace j460
