// The macro manager's recording: starting and stopping it and the rows it inserts.
#include "editors/MacroRecording.h"

#include "editors/AssignmentMode.h"
#include "editors/MacroEditorHost.h"
#include "editors/MacroEventList.h"
#include "editors/MacroPage.h"
#include "editors/SkinnedListBox.h"
#include "macro/MacroRecorder.h"
#include "platform/WindowSystem.h"

#include <QObject>

#include <algorithm>

namespace j460 {

MacroRecording::MacroRecording(MacroEditorHost& host, AssignmentWindow& window, MacroPage& page, MacroEventList& events,
                               MacroRecorder& recorder, const platform::KeyCapture& capture,
                               std::function<void()> changed)
    : host_(host), window_(window), page_(page), events_(events), recorder_(recorder), capture_(capture),
      changed_(std::move(changed))
{
}

// A negative position appends at the end. An insert position moves on one per inserted row, so
// recorded events keep their order.
void MacroRecording::Aim(int insertPosition, bool fromInsertPage)
{
    insertPosition_ = insertPosition;
    fromInsertPage_ = fromInsertPage;
}

void MacroRecording::Toggle(bool start, bool commit)
{
    // Asking for the state already in effect does nothing, and changed_ is not called.
    if (start == recording_)
        return;
    if (start)
        Start(commit);
    else
        Stop(commit);
    changed_();
}

void MacroRecording::Start(bool commit)
{
    AssignmentRecord& record = page_.WorkingRecord();
    // Committing with no insert position replaces the macro: default block, empty list. Recording
    // at a position keeps the existing rows.
    if (commit && insertPosition_ < 0) {
        record.SetBlock(ActionBlock::DefaultMacroBlock());
        events_.List()->clear();
    }
    if (commit && page_.Session().NameUnnamedMacros(false)) {
        page_.RebuildMacroMenu();
        page_.ShowName(record.Name());
    }
    recording_ = true;
    // Window dragging is off only while recording; Stop turns it back on.
    window_.Skin().SetDragWindow(false);
    recorder_.SetKeyboardCapture(true, true);
    recorder_.SetMouseCapture(true, true);
    SayCaptureIsInWindowOnly();
}

void MacroRecording::Stop(bool commit)
{
    SkinnedListBox* list = events_.List();
    // The view is read before the block is rebuilt, so it can be put back after the macro is
    // reselected.
    const int top = list->TopRow();
    const int current = list->currentRow();
    recorder_.SetKeyboardCapture(false, true);
    recorder_.SetMouseCapture(false, true);
    recording_ = false;
    window_.Skin().SetDragWindow(true);
    // An empty list is not built, so no empty block overwrites the macro.
    if (list->count() > 0)
        page_.BuildBlock();
    if (commit) {
        page_.SelectStoredMacro(page_.Session().Selected());
        list->SetTopRow(top);
        // The current row is clamped to the last row: current 9 with 5 rows gives 4, and an empty
        // list gives -1.
        list->SelectOnly(std::min(current, list->count() - 1));
    }
    events_.ReduceSelectionToCurrent();
    fromInsertPage_ = false;
}

// Wayland lets no program watch the keys typed into another's native
// windows: said once. Through XWayland the keys typed into X11 programs are still seen.
void MacroRecording::SayCaptureIsInWindowOnly()
{
    // The hint is shown at most once per recording object, and only on Wayland.
    if (toldInWindowOnly_ || !platform::IsWaylandSession())
        return;
    toldInWindowOnly_ = true;
    host_.ShowMessageBox(
        QStringLiteral("skin_message_hint.ini"),
        capture_.SeesOtherPrograms()
            ? QObject::tr("On Wayland, keys are recorded while this window or an X11 program has the focus: "
                          "the desktop keeps the keys typed into its native windows from every other program.")
            : QObject::tr("On Wayland, keys are recorded only while this window has the focus: "
                          "the desktop keeps the keys typed into other programs from every other program."));
}

bool MacroRecording::InsertKey(const QString& name, std::uint16_t word)
{
    SkinnedListBox* list = events_.List();
    // A full list inserts nothing and returns false.
    if (list->count() >= MacroEventList::kMaxRows)
        return false;
    const EventRow row = KeyRow(name, word);
    if (insertPosition_ < 0) {
        events_.AddRow(row);
        list->SelectOnly(list->count() - 1);
        list->scrollToBottom();
        return true;
    }
    // A position past the end is clamped: 12 with 8 rows inserts at 8.
    const int at = std::min(insertPosition_, list->count());
    events_.InsertRow(at, row);
    list->SelectOnly(at);
    const int offset = at - list->TopRow();
    // The new top works out to at minus half the visible rows, centring the new row: at 30 with 10
    // visible rows gives top 25.
    list->SetTopRow(list->TopRow() + offset - list->VisibleRows() / 2);
    ++insertPosition_;
    return true;
}

void MacroRecording::InsertDelay(int milliseconds)
{
    SkinnedListBox* list = events_.List();
    if (list->count() >= MacroEventList::kMaxRows)
        return;
    if (insertPosition_ < 0) {
        events_.AddRow(DelayRow(milliseconds));
        list->scrollToBottom();
        return;
    }
    // Unlike keys, delay rows change neither the selection nor the scroll position here.
    events_.InsertRow(std::min(insertPosition_, list->count()), DelayRow(milliseconds));
    ++insertPosition_;
}

} // namespace j460
