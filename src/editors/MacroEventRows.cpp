/*
 * Converts between a block's event words and the rows of the event list, and holds the small
 * calculations that the list and the manager share. Each row carries a tag with its 16-bit word
 * above its row kind. RowsOfBlock passes each event through RowOfWord, which sorts a word first by
 * kind and then by device, and leaves out any word it cannot name. The other functions are
 * stateless: they parse delay and field text and clamp it, and they work out the new indexes of
 * moved rows and the top row that keeps those rows in view.
 */
#include "editors/MacroEventRows.h"

#include "macro/AssignmentDescription.h"

#include <algorithm>
#include <array>

namespace j460 {
namespace {

constexpr int kEditedDelayWhenNoNumber = 10;

struct MouseButtonName
{
    std::uint16_t bit;
    const char* name;
};
// Each button is one bit of the word's low byte. A row appears only when the low byte equals
// exactly one of these bits, so a low byte of 3 (two buttons) or 0 gives no row.
constexpr std::array<MouseButtonName, 5> kMouseButtons = {{
    {1, "Left"},
    {2, "Right"},
    {4, "Middle"},
    {8, "Backward"},
    {16, "Forward"},
}};

std::optional<EventRow> KeyRowOfWord(EventWord word)
{
    const QString name = KeyNameOfWord(word);
    if (name.isEmpty())
        return std::nullopt;
    // KeyRow reads the word again to choose between a press row and a release row.
    return KeyRow(name, word.Value());
}

std::optional<EventRow> MouseRowOfWord(EventWord word)
{
    const auto low = static_cast<std::uint16_t>(word.Value() & 0xFF);
    const auto button = std::ranges::find(kMouseButtons, low, &MouseButtonName::bit);
    if (button == kMouseButtons.end())
        return std::nullopt;
    // Any word that is not a press word shows as a release.
    const EventRowKind kind = word.Kind() == EventWord::Type::Press ? EventRowKind::MousePress
                                                                    : EventRowKind::MouseRelease;
    return EventRow{EventRowTag(word.Value(), kind), QString::fromLatin1(button->name)};
}

} // namespace

std::uint32_t EventRowTag(std::uint16_t word, EventRowKind kind)
{
    // Example: word 0x1234 with KeyRelease gives 0x12340001. EventRow::Word and Kind take these
    // two parts back out.
    return (static_cast<std::uint32_t>(word) << 16) | static_cast<std::uint32_t>(kind);
}

QString DelayRowText(int milliseconds)
{
    return QStringLiteral("%1 ms").arg(milliseconds);
}

EventRow DelayRow(int milliseconds)
{
    const EventWord word = EventWord::Delay(static_cast<std::uint16_t>(milliseconds));
    return {EventRowTag(word.Value(), EventRowKind::Delay), DelayRowText(milliseconds)};
}

EventRow KeyRow(const QString& name, std::uint16_t word)
{
    const bool press = EventWord(word).Kind() == EventWord::Type::Press;
    return {EventRowTag(word, press ? EventRowKind::KeyPress : EventRowKind::KeyRelease), name};
}

std::optional<EventRow> RowOfWord(EventWord word)
{
    switch (word.Kind()) {
    // Delay words are checked before the device, so a delay row never depends on the source field.
    // Invalid words are dropped here.
    case EventWord::Type::Delay: return DelayRow(word.DelayMs());
    case EventWord::Type::Invalid: return std::nullopt;
    default: break;
    }
    switch (word.Source()) {
    case EventWord::Device::Keyboard:
    case EventWord::Device::Consumer: return KeyRowOfWord(word);
    case EventWord::Device::Mouse: return MouseRowOfWord(word);
    default: return std::nullopt;
    }
}

ShownBlock RowsOfBlock(const ActionBlock& block)
{
    ShownBlock shown;
    for (int i = 0; i < block.EventCount(); ++i) {
        const EventWord word = block.Event(i);
        if (std::optional<EventRow> row = RowOfWord(word)) {
            // Once any row is a delay, hasDelay stays true for the rest of the block.
            shown.hasDelay = shown.hasDelay || row->IsDelay();
            shown.rows.push_back(std::move(*row));
        }
    }
    return shown;
}

int DelayOfEditedText(const QString& text)
{
    QString number = text;
    // Only the text before the first "ms" is parsed: "250 ms" gives 250 and "12ms34" gives 12. The
    // value is parsed as 64-bit, so a long number is clamped instead of failing: "99999" gives the
    // maximum delay and "-5" gives 1.
    const qsizetype unit = number.indexOf(QStringLiteral("ms"));
    if (unit >= 0)
        number.truncate(unit);
    bool ok = false;
    const qlonglong value = number.trimmed().toLongLong(&ok);
    if (!ok)
        return kEditedDelayWhenNoNumber;
    return static_cast<int>(std::clamp<qlonglong>(value, 1, EventWord::kMaxDelayMs));
}

int ClampedFieldValue(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    // Example with bounds 1..255: "300" gives 255, " 42 " gives 42, and "" or "x" gives 1.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return minimum;
    return static_cast<int>(std::clamp<qlonglong>(value, minimum, maximum));
}

std::optional<std::vector<int>> MovedSelection(const std::vector<int>& selected, int step, int rowCount)
{
    // The selection is sorted, so checking its two ends is enough. Moving up fails when row 0 is
    // selected, and moving down fails when the last row is selected.
    if (rowCount < 2 || selected.empty() || selected.front() + step < 0 || selected.back() + step >= rowCount)
        return std::nullopt;
    std::vector<int> moved;
    moved.reserve(selected.size());
    for (int row : selected)
        moved.push_back(row + step);
    return moved;
}

// Example: rows 9..10, top 0 and 8 visible rows. Row 10 is past row 7, so top becomes 0 + 10 - 7 =
// 3 and rows 3..10 show. A first row above top scrolls up to that row. With visibleRows 0 the list
// only scrolls up.
int TopRowShowing(int first, int last, int top, int visibleRows, int rowCount)
{
    if (first < top)
        top = first;
    else if (visibleRows > 0 && last >= top + visibleRows)
        top += last - (top + visibleRows - 1);
    return std::clamp(top, 0, std::max(rowCount - 1, 0));
}

} // namespace j460
