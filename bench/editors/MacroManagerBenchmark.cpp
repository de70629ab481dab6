// The macro manager window: what opening it costs with an empty and with a
// full macro store, and how many rows its lists redraw when another macro is
// selected or the events are scrolled.
#include "editors/EditorRig.h"

#include "editors/SkinnedListBox.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace j460 {
namespace {

using test::EditorRig;

// The events of a macro as typed: each key pressed and released, a delay
// between any two events.
EventWord TypedEvent(int macro, int index)
{
    const auto key = static_cast<std::uint16_t>(0x04 + (macro + index / 4) % 26); // A..Z
    const auto delay = static_cast<std::uint16_t>(10 + (7 * macro + 13 * index) % 190);
    switch (index % 4) {
    case 0: return EventWord::Key(false, EventWord::Device::Keyboard, key);
    case 2: return EventWord::Key(true, EventWord::Device::Keyboard, key);
    default: return EventWord::Delay(delay);
    }
}

ActionBlock TypedMacro(int macro)
{
    ActionBlock block = Block(ActionBlock::kMacroKind, 0, 1, {});
    for (int i = 0; i < ActionBlock::kMaxEvents; ++i)
        block.SetEvent(i, TypedEvent(macro, i));
    block.SetEventCount(ActionBlock::kMaxEvents);
    return block;
}

// What the last change left to draw, drawn as the event loop would: the
// window system's expose events and the widgets' update requests.
void DrawPending()
{
    QCoreApplication::processEvents();
}

void ClickRow(SkinnedListBox& list, int row)
{
    const QPoint at = list.visualItemRect(list.item(row)).center();
    const QPoint global = list.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &press);
    QCoreApplication::sendEvent(list.viewport(), &release);
}

struct RowsDrawn
{
    int macros = 0;
    int events = 0;

    RowsDrawn& operator+=(const RowsDrawn& other)
    {
        macros += other.macros;
        events += other.events;
        return *this;
    }
};

RowsDrawn TakeRowsDrawn(const TFormSetup& form)
{
    return {form.MacroList()->TakeRowsPainted(), form.EventList()->TakeRowsPainted()};
}

benchmark::Counter PerIteration(double value)
{
    return benchmark::Counter(value, benchmark::Counter::kAvgIterations);
}

void CountRowsDrawn(benchmark::State& state, const RowsDrawn& drawn)
{
    state.counters["macroRowsDrawn"] = PerIteration(drawn.macros);
    state.counters["eventRowsDrawn"] = PerIteration(drawn.events);
}

void CountRowsShown(benchmark::State& state, const TFormSetup& form)
{
    state.counters["macroRowsShown"] = form.MacroList()->VisibleRows();
    state.counters["eventRowsShown"] = form.EventList()->VisibleRows();
}

// The manager opened from a key. With a full store the key holds the last
// macro: the window opens on it, the macro list scrolled to its end and all
// 125 events listed. With an empty store the key holds no macro.
class MacroManager
{
public:
    explicit MacroManager(bool fullStore)
    {
        if (fullStore)
            FillStore();
    }

    void Open(const std::function<void(TFormSetup&)>& steps)
    {
        rig_.Open(AssignmentEditor::kMacroManager, keyRecord_, steps);
    }

    // Until the window has drawn itself, then closed: the rows its lists drew.
    RowsDrawn OpenDrawnAndClosed()
    {
        RowsDrawn drawn;
        Open([&drawn](TFormSetup& form) {
            DrawPending();
            drawn = TakeRowsDrawn(form);
        });
        return drawn;
    }

private:
    void FillStore()
    {
        QStringList names;
        for (int i = 1; i <= MacroStore::kMaxMacros; ++i)
            names << QStringLiteral("Macro %1").arg(i, 3, 10, QLatin1Char('0'));
        rig_.StoreMacros(names);
        MacroStore& store = rig_.host.Macros();
        for (int i = 0; i < store.Count(); ++i) {
            AssignmentRecord record = store.Macro(i);
            record.SetBlock(TypedMacro(i));
            store.StoreMacro(i, record);
        }
        store.SaveMacroStore();
        keyRecord_ = store.Macro(store.Count() - 1);
    }

    EditorRig rig_;
    AssignmentRecord keyRecord_ = EditorRig::MacroRecord();
};

// Processor time of the whole program rather than wall time: the machine is
// shared, and wall time would count the others' load too.
template <class Work>
double ProcessorSecondsOf(Work&& work)
{
    const std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// The full-store figures hold only if the window lists every macro and every
// event of the key's macro (a key without a name would be left out).
bool ListsWholeStore(MacroManager& manager)
{
    bool whole = false;
    manager.Open([&whole](TFormSetup& form) {
        whole = form.MacroList()->count() == MacroStore::kMaxMacros
            && form.EventList()->count() == ActionBlock::kMaxEvents;
    });
    return whole;
}

void OpenWithEmptyStore(benchmark::State& state)
{
    MacroManager manager(false);
    RowsDrawn drawn;
    for (auto _ : state)
        drawn += manager.OpenDrawnAndClosed();
    CountRowsDrawn(state, drawn);
}
// Timed in processor time, as the ratio below.
BENCHMARK(OpenWithEmptyStore)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Each opening is followed by one with an empty store, timed apart, so that a
// busy machine weighs on both alike: "full/empty", their ratio in processor
// time, should stay within 1.5.
void OpenWithFullStore(benchmark::State& state)
{
    MacroManager full(true);
    MacroManager empty(false);
    if (!ListsWholeStore(full)) {
        state.SkipWithError("the window does not list the whole store");
        return;
    }
    double fullSeconds = 0;
    double emptySeconds = 0;
    RowsDrawn drawn;
    for (auto _ : state) {
        fullSeconds += ProcessorSecondsOf([&] { drawn += full.OpenDrawnAndClosed(); });
        state.PauseTiming();
        emptySeconds += ProcessorSecondsOf([&] { empty.OpenDrawnAndClosed(); });
        state.ResumeTiming();
    }
    CountRowsDrawn(state, drawn);
    state.counters["full/empty"] = fullSeconds / emptySeconds;
}
BENCHMARK(OpenWithFullStore)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Clicks in turn on two macros the given number of rows apart. Only those two
// rows should be redrawn in the macro list, and the rows shown in the event
// list, whose content changes.
void SelectAnotherMacro(benchmark::State& state)
{
    MacroManager manager(true);
    manager.Open([&state](TFormSetup& form) {
        SkinnedListBox& macros = *form.MacroList();
        const int first = macros.TopRow() + 1;
        const std::array<int, 2> rows = {first, first + static_cast<int>(state.range(0))};
        ClickRow(macros, rows[1]);
        DrawPending();
        TakeRowsDrawn(form);
        RowsDrawn drawn;
        std::size_t next = 0;
        for (auto _ : state) {
            ClickRow(macros, rows[next]);
            DrawPending();
            drawn += TakeRowsDrawn(form);
            next = 1 - next;
        }
        CountRowsDrawn(state, drawn);
        CountRowsShown(state, form);
    });
}
BENCHMARK(SelectAnotherMacro)->ArgName("rowsApart")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// Scrolls the events of a full macro down and back up by the step, from the
// middle of the list. Only the rows scrolled in should be redrawn.
void ScrollEvents(benchmark::State& state, QAbstractSlider::SliderAction down, QAbstractSlider::SliderAction up)
{
    MacroManager manager(true);
    manager.Open([&](TFormSetup& form) {
        SkinnedListBox& events = *form.EventList();
        events.SetTopRow(events.count() / 2);
        DrawPending();
        TakeRowsDrawn(form);
        RowsDrawn drawn;
        int scrolledIn = 0;
        bool downward = true;
        for (auto _ : state) {
            const int top = events.TopRow();
            events.verticalScrollBar()->triggerAction(downward ? down : up);
            DrawPending();
            drawn += TakeRowsDrawn(form);
            scrolledIn += std::min(std::abs(events.TopRow() - top), events.VisibleRows());
            downward = !downward;
        }
        CountRowsDrawn(state, drawn);
        CountRowsShown(state, form);
        state.counters["eventRowsScrolledIn"] = PerIteration(scrolledIn);
    });
}
BENCHMARK_CAPTURE(ScrollEvents, page, QAbstractSlider::SliderPageStepAdd, QAbstractSlider::SliderPageStepSub)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ScrollEvents, row, QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderSingleStepSub)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace j460
