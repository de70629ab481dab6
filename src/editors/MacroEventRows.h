#pragma once

#include "macro/AssignmentRecord.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace j460 {

// What one row of the macro editor's event list shows.
enum class EventRowKind : std::uint8_t {
    KeyPress = 0,
    KeyRelease = 1,
    Delay = 2,
    MousePress = 3,
    MouseRelease = 4,
};

// A row's tag: the event word in the high 16 bits, the row kind in the low byte.
struct EventRow
{
    std::uint32_t tag = 0;
    QString text;

    std::uint16_t Word() const { return static_cast<std::uint16_t>(tag >> 16); }
    EventRowKind Kind() const { return static_cast<EventRowKind>(tag & 0xFF); }
    bool IsDelay() const { return Kind() == EventRowKind::Delay; }
};

std::uint32_t EventRowTag(std::uint16_t word, EventRowKind kind);
// "%d ms".
QString DelayRowText(int milliseconds);
EventRow DelayRow(int milliseconds);
// A recorded key: a press row for a press word, else a release row.
EventRow KeyRow(const QString& name, std::uint16_t word);
// The row an event word is shown as; nothing for a word the list skips (a
// key without a name, a mouse event of no known button, a word of type 10).
std::optional<EventRow> RowOfWord(EventWord word);

struct ShownBlock
{
    std::vector<EventRow> rows;
    bool hasDelay = false; // a delay row turns delays on for the record
};
ShownBlock RowsOfBlock(const ActionBlock& block);

// A delay as the delay editor commits it: everything from "ms" on dropped,
// 10 for a text that is no number, kept within 1..16383.
int DelayOfEditedText(const QString& text);

// A number field's value kept within its bounds; the lower bound for an
// empty field or one that is no number.
int ClampedFieldValue(const QString& text, int minimum, int maximum);

// Moving the selected rows (sorted indexes) one place up (step -1) or down
// (+1): their new indexes, or nothing when the selection would leave the
// list or there are fewer than two rows.
std::optional<std::vector<int>> MovedSelection(const std::vector<int>& selected, int step, int rowCount);

// The top row that keeps the rows first..last visible in a list showing
// visibleRows rows from top, kept within 0..rowCount - 1.
int TopRowShowing(int first, int last, int top, int visibleRows, int rowCount);

} // namespace j460
