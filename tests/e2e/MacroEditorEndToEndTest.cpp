// The macro editor as a user meets it: in the macro manager of G1 a new macro
// is named, recorded from keys typed with pauses and saved onto the key, the
// profile is applied, and then the macro store, the traffic to the keyboard
// and the keyboard's memory hold the same events.
#include "e2e/MainWindowRun.h"
#include "e2e/ScreenLook.h"
#include "macro/MacroStore.h"
#include "model/KeyboardCommands.h"
#include "model/ProfileRecord.h"

#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace j460::test {
namespace {

const QString kMacroName = QStringLiteral("Jump");

struct TypedKey
{
    const char* name; // xdotool's
    std::uint16_t usage;
};
constexpr TypedKey kTypedKeys[] = {{"a", 0x04}, {"b", 0x05}, {"c", 0x06}};
// xdotool pauses half of it after each press and each release.
constexpr int kTypingDelayMs = 150;
// Well below the pause typed; the X server's clock measures it.
constexpr int kLeastRecordedPauseMs = 20;
// Each typed key shows as a press and a release row, with a pause row between any two.
constexpr int kRecordedRows = 4 * static_cast<int>(std::size(kTypedKeys)) - 1;

// G1's block in the first key mode, the one a new profile is in.
const int kG1BlockAddress = kKeyBlocksAddress + static_cast<int>(KeyBlockImage::Offset(0, 0));

// A write of a region of the keyboard's memory in the trace: "> set-feature 44
// 261 44<address><length><bytes> ok", address and length little-endian; the
// short and the long block report (0x44, 0x42) carry them.
struct RegionWrite
{
    int address = 0;
    QByteArray bytes;
};

std::vector<RegionWrite> RegionWrites(const QStringList& trace)
{
    static const QRegularExpression write(QStringLiteral("> set-feature 4[24] \\d+ ([0-9A-F]{10,}) ok$"));
    std::vector<RegionWrite> writes;
    for (const QString& line : trace) {
        const QRegularExpressionMatch match = write.match(line);
        if (!match.hasMatch())
            continue;
        const QByteArray report = QByteArray::fromHex(match.captured(1).toLatin1());
        const auto byte = [&report](int at) { return static_cast<std::uint8_t>(report.at(at)); };
        writes.push_back({byte(1) | byte(2) << 8, report.mid(5, byte(3) | byte(4) << 8)});
    }
    return writes;
}

std::vector<RegionWrite> KeyBlockWrites(const QStringList& trace)
{
    std::vector<RegionWrite> writes = RegionWrites(trace);
    std::erase_if(writes, [](const RegionWrite& write) { return write.address < kKeyBlocksAddress; });
    return writes;
}

KeyBlock KeyBlockOf(const QByteArray& bytes)
{
    KeyBlock block;
    EXPECT_TRUE(block.Assign(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())}));
    return block;
}

// An event word in hex; a pause without its length.
QString EventName(EventWord event)
{
    return event.Kind() == EventWord::Type::Delay ? QStringLiteral("pause")
                                                  : QStringLiteral("%1").arg(event.Value(), 4, 16, QChar(u'0'));
}

QStringList EventNames(const ActionBlock& block)
{
    QStringList names;
    for (int i = 0; i < block.EventCount(); ++i)
        names << EventName(block.Event(i));
    return names;
}

// Each typed key pressed and released on the keyboard, a pause after each but the last.
QStringList TypedEventNames()
{
    using enum EventWord::Device;
    QStringList names;
    for (const TypedKey& key : kTypedKeys) {
        names << EventName(EventWord::Key(false, Keyboard, key.usage)) << QStringLiteral("pause")
              << EventName(EventWord::Key(true, Keyboard, key.usage)) << QStringLiteral("pause");
    }
    names.removeLast();
    return names;
}

std::vector<int> PausesMs(const ActionBlock& block)
{
    std::vector<int> pauses;
    for (int i = 0; i < block.EventCount(); ++i) {
        if (block.Event(i).Kind() == EventWord::Type::Delay)
            pauses.push_back(block.Event(i).DelayMs());
    }
    return pauses;
}

class MacroEditorRun : public MainWindowRun
{
protected:
    void SetUp() override
    {
        MainWindowRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const Shot opened = tour_->Open(MacroManagerScreen());
        ASSERT_TRUE(opened.failures.isEmpty()) << opened.failures.join(QStringLiteral("; ")).toStdString();
        managerWindow_ = opened.windows.back().id;
    }

    SkinnedWindow Manager() const { return {*skins_, SkinPart::kMacroManager, managerWindow_}; }

    // START turns into STOP; the keys typed meanwhile become rows; STOP turns back into START.
    void RecordTypedKeys()
    {
        const SkinnedWindow manager = Manager();
        manager.PointAt(kRecordButton);
        const QRect button = manager.Area(kRecordButton);
        const QImage notRecording = SettledScreen(button).copy(button);
        Xdotool({"click", "1"});
        ASSERT_TRUE(WaitUntil([&] { return manager.Look(kRecordButton) != notRecording; })) << "START records";
        QStringList typing{"--delay", QString::number(kTypingDelayMs)};
        for (const TypedKey& key : kTypedKeys)
            typing << QLatin1String(key.name);
        Keys(typing);
        EXPECT_TRUE(WaitUntil([&] {
            return LookAt(ScreenShot(), manager.Area("BUTTON_List_key_sequence_ex")).textLines >= kRecordedRows;
        })) << "the typed keys show in the event list";
        // The pointer leaves and comes back: a press right after a click, with
        // no move between, is lost to the skin.
        manager.PointAt("Caption Macro Data");
        manager.PointAt(kRecordButton);
        Xdotool({"click", "1"});
        ASSERT_TRUE(WaitUntil([&] { return manager.Look(kRecordButton) == notRecording; })) << "STOP ends it";
    }

    // G1's caption names the macro: it no longer looks like G2's, which looks like G3's ("Preset key").
    bool G1ShowsItsOwnCaption() const
    {
        const SkinnedWindow page = AssignmentPage();
        page.PointAt("Macro Button Caption");
        return WaitUntil([&] {
            const QImage screen = ScreenShot();
            const auto caption = [&](const char* button) { return screen.copy(page.Area(button)); };
            return caption("Macro Button2") == caption("Macro Button3")
                && caption("Macro Button1") != caption("Macro Button2");
        });
    }

    static constexpr char kRecordButton[] = "BUTTON_Start_Record";

    QString managerWindow_;
};

TEST_F(MacroEditorRun, AMacroRecordedForG1ReachesTheStoreAndTheKeyboard)
{
    // "+" makes a macro and gives its name field the focus.
    Manager().Click("BUTTON_New");
    Xdotool({"type", kMacroName});
    Keys({"Return"});
    ASSERT_NO_FATAL_FAILURE(RecordTypedKeys());
    Manager().Click("Ok");
    ASSERT_TRUE(WaitUntil([this] { return !ProgramWindows().contains(managerWindow_); })) << "SAVE closes it";
    EXPECT_TRUE(G1ShowsItsOwnCaption());

    const qsizetype beforeApply = Trace().size();
    ASSERT_NO_FATAL_FAILURE(Apply());

    // Only G1's block is written, once, and nothing else with it.
    const std::vector<RegionWrite> applied = RegionWrites(Trace().mid(beforeApply));
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.front().address, kG1BlockAddress);
    ASSERT_EQ(applied.front().bytes.size(), static_cast<qsizetype>(KeyBlock::kSize));
    EXPECT_EQ(KeyBlockWrites(Trace()).size(), 1u) << "no other key block was written since the start";

    // The store holds the macro with the keys typed and the pauses between them.
    MacroStore store(Path("program/config/"));
    store.LoadMacroStore();
    ASSERT_EQ(store.MacroNames(), QStringList{kMacroName});
    const ActionBlock recorded = store.Macro(0).Block();
    EXPECT_EQ(EventNames(recorded), TypedEventNames());
    for (const int pause : PausesMs(recorded))
        EXPECT_GE(pause, kLeastRecordedPauseMs) << "a recorded pause";

    // The keyboard keeps what was written: a macro with the stored events, its checksum right.
    const QByteArray shown = KeyboardMemory("blocks").mid(kG1BlockAddress - kKeyBlocksAddress, KeyBlock::kSize);
    EXPECT_EQ(shown.toHex(), applied.front().bytes.toHex());
    const KeyBlock kept = KeyBlockOf(shown);
    EXPECT_TRUE(kept.ChecksumValid());
    EXPECT_TRUE(kept.Block().IsMacro());
    EXPECT_EQ(EventNames(kept.Block()), EventNames(recorded));
    EXPECT_EQ(PausesMs(kept.Block()), PausesMs(recorded));
}

// The keyboard goes away in the middle of the work: the manager stays with
// its rows, SAVE keeps the macro in the files, and the keyboard holds it once
// it is back, with nothing else clicked.
TEST_F(MacroEditorRun, AMacroRecordedWhileTheKeyboardIsAwayReachesItWhenItComesBack)
{
    Manager().Click("BUTTON_New");
    Xdotool({"type", kMacroName});
    Keys({"Return"});
    ASSERT_NO_FATAL_FAILURE(RecordTypedKeys());
    Keyboard("unplug");
    ASSERT_TRUE(WaitUntil([this] { return TraceCount("= check-in 062A:8555") == 1; }));
    QThread::msleep(500);
    ASSERT_TRUE(ProgramWindows().contains(managerWindow_)) << "the manager stays open";
    EXPECT_GE(LookAt(ScreenShot(), Manager().Area("BUTTON_List_key_sequence_ex")).textLines, kRecordedRows);
    Manager().Click("Ok");
    ASSERT_TRUE(WaitUntil([this] { return !ProgramWindows().contains(managerWindow_); })) << "SAVE closes it";
    EXPECT_TRUE(ProgramWindows().contains(mainWindow_)) << "the main window stays";

    MacroStore store(Path("program/config/"));
    store.LoadMacroStore();
    ASSERT_EQ(store.MacroNames(), QStringList{kMacroName});
    const ActionBlock recorded = store.Macro(0).Block();
    EXPECT_EQ(EventNames(recorded), TypedEventNames());

    Keyboard("plug");
    ASSERT_TRUE(WaitUntil([this] { return TraceCount("= check-out 062A:8555") == 2; }));
    const auto g1 = [this] {
        return KeyBlockOf(KeyboardMemory("blocks").mid(kG1BlockAddress - kKeyBlocksAddress, KeyBlock::kSize));
    };
    ASSERT_TRUE(WaitUntil([&] { return g1().Block().IsMacro(); })) << "the keyboard takes the macro";
    EXPECT_TRUE(g1().ChecksumValid());
    EXPECT_EQ(EventNames(g1().Block()), EventNames(recorded));
}

} // namespace
} // namespace j460::test
