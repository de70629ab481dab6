/*
 * Drives MacroRecorder with hook key events through a fake capture and records what it hands to a
 * fake editor. The editor stands in as the RecordingTarget and keeps each inserted word as a row.
 * The tests cover how scan codes become key words, repeat filtering, delay rules and the full
 * list. They also cover the key field, which keys are swallowed, and when the capture runs as the
 * program gains or loses focus.
 */
#include "common/FakeKeyCapture.h"
#include "macro/AssignmentRecord.h"
#include "macro/MacroRecorder.h"

#include <QString>

#include <vector>

#include <gtest/gtest.h>

using namespace j460;
using platform::HookKeyEvent;

namespace {

using Rows = std::vector<std::uint16_t>;

// Hook scan codes fed in; the extended and injected bits travel in the event's flags next to the
// released bit.
constexpr std::uint32_t kScanA = 0x1E;
constexpr std::uint32_t kScanTab = 0x0F;
constexpr std::uint32_t kScanB = 0x30;
constexpr std::uint32_t kScanF1 = 0x3B;
constexpr std::uint32_t kScanRightCtrl = 0x1D;
constexpr std::uint32_t kScanHangul = 0x72;
constexpr std::uint32_t kExtended = 0x01;
constexpr std::uint32_t kInjected = 0x10;
constexpr std::uint32_t kReleased = platform::kHookFlagReleased;

// Key usages the recorded words must carry for the scan codes above.
constexpr std::uint16_t kUsageA = 0x04;
constexpr std::uint16_t kUsageB = 0x05;
constexpr std::uint16_t kLanguage1 = 0x90;

constexpr std::uint8_t kDelaysOn = AssignmentRecord::kKeepDelays;
constexpr std::uint8_t kDelaysFixed = AssignmentRecord::kKeepDelays | AssignmentRecord::kFixedDelays;

// Builds a key-down hook event from a scan code, extra flags and a millisecond timestamp; Up adds
// the released flag.
HookKeyEvent Down(std::uint32_t scan, std::uint32_t time, std::uint32_t flags = 0)
{
    return {0, scan, flags, time};
}

HookKeyEvent Up(std::uint32_t scan, std::uint32_t time, std::uint32_t flags = 0)
{
    return {0, scan, flags | kReleased, time};
}

constexpr std::uint16_t Press(std::uint16_t usage)
{
    return usage;
}
constexpr std::uint16_t Release(std::uint16_t usage)
{
    // Release sets the 0x4000 release bit, and Delay joins 0xC000 with the milliseconds, so
    // Delay(90) is 0xC05A, the same words EventWord produces.
    return 0x4000 | usage;
}
constexpr std::uint16_t Delay(int milliseconds)
{
    return static_cast<std::uint16_t>(0xC000 | milliseconds);
}

// An event list that holds words only, full at 125 rows as the editor's is.
class FakeEditor final : public RecordingTarget
{
public:
    // The defaults give an active editor that is recording with measured delays and has no key
    // field focused.
    bool active = true;
    bool keyField = false;
    bool recording = true;
    std::uint8_t delayFlags = kDelaysOn;
    int fixedDelay = 0;
    Rows rows;
    QString fieldName;
    std::vector<std::uint16_t> fieldWords;

    bool EditorActive() const override { return active; }
    bool KeyFieldFocused() const override { return keyField; }
    void KeyFieldTaken(const QString& name, std::uint16_t word) override
    {
        fieldName = name;
        fieldWords.push_back(word);
    }
    bool KeyFieldHoldsKey() const override { return !fieldWords.empty(); }
    bool Recording() const override { return recording; }
    std::uint8_t DelayFlags() const override { return delayFlags; }
    int FixedDelay() const override { return fixedDelay; }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    bool InsertRecordedKey(const QString&, std::uint16_t word) override
    {
        // Returning false tells the recorder that the list is full; the full-list test relies on
        // this 125-row limit.
        if (rows.size() >= 125)
            return false;
        rows.push_back(word);
        return true;
    }
    void InsertRecordedDelay(int milliseconds) override { rows.push_back(Delay(milliseconds)); }
    void StopRecording() override { recording = false; }
};

class Recorder : public testing::Test
{
protected:
    // Each test starts with the capture switched on, which also resets the recorder's timing and
    // held keys.
    Recorder() { recorder.SetKeyboardCapture(true, true); }

    void Type(std::initializer_list<HookKeyEvent> keys)
    {
        for (const HookKeyEvent& key : keys)
            capture.Type(key);
    }

    FakeEditor editor;
    test::FakeKeyCapture capture;
    // Declared after editor and capture so that both exist before the recorder takes references to
    // them, and are destroyed after it.
    MacroRecorder recorder{editor, capture};
};

TEST_F(Recorder, AHeldKeyGivesOnePressAndOneRelease)
{
    // The downs at 30 and 60 are auto-repeats and are dropped, so the delay of 90 runs from the
    // first press at 0 to the release.
    Type({Down(kScanA, 0), Down(kScanA, 30), Down(kScanA, 60), Up(kScanA, 90)});
    EXPECT_EQ(editor.rows, (Rows{Press(kUsageA), Delay(90), Release(kUsageA)}));
}

TEST_F(Recorder, AKeyRepeatingPastAnotherIsPressedAgain)
{
    editor.delayFlags = 0;
    // A is pressed again at 130 because B came down between its repeats, while the repeat at 160
    // follows A itself and is dropped.
    Type({Down(kScanA, 0), Down(kScanB, 100), Down(kScanA, 130), Down(kScanA, 160), Up(kScanB, 170), Up(kScanA, 200)});
    EXPECT_EQ(editor.rows, (Rows{Press(kUsageA), Press(kUsageB), Press(kUsageA), Release(kUsageB), Release(kUsageA)}));
}

struct DelayCase
{
    const char* what;
    std::uint8_t flags;
    int fixedDelay;
    std::uint32_t start;
    std::uint32_t gap;
    Rows rows;
};

TEST_F(Recorder, DelaysFollowTheDelayFlags)
{
    // Each case presses A at start and B at start plus gap. Measured gaps are capped at 5000 ms.
    // Across the wrap, 0xFFFFFF00 plus 0x110 gives 0x10, and the unsigned difference is still
    // 0x110. A fixed delay replaces the gap, and a non-positive one becomes 1 ms. A zero gap or a
    // missing keep-delays bit gives no delay row.
    const DelayCase cases[] = {
        {"measured", kDelaysOn, 35, 1000, 250, {Press(kUsageA), Delay(250), Press(kUsageB)}},
        {"measured, at most 5 s", kDelaysOn, 35, 1000, 7000, {Press(kUsageA), Delay(5000), Press(kUsageB)}},
        {"across the clock's wrap", kDelaysOn, 0, 0xFFFFFF00u, 0x110, {Press(kUsageA), Delay(0x110), Press(kUsageB)}},
        {"fixed", kDelaysFixed, 35, 1000, 7000, {Press(kUsageA), Delay(35), Press(kUsageB)}},
        {"fixed but not positive", kDelaysFixed, 0, 1000, 40, {Press(kUsageA), Delay(1), Press(kUsageB)}},
        {"fixed, same millisecond", kDelaysFixed, 35, 1000, 0, {Press(kUsageA), Press(kUsageB)}},
        {"off", 0, 35, 1000, 7000, {Press(kUsageA), Press(kUsageB)}},
        {"fixed without delays on", AssignmentRecord::kFixedDelays, 35, 1000, 7000, {Press(kUsageA), Press(kUsageB)}},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.what);
        editor.rows.clear();
        editor.delayFlags = c.flags;
        editor.fixedDelay = c.fixedDelay;
        // Switching the capture on again clears the held keys, so B from the last case is not
        // taken as a repeat in the next.
        recorder.SetKeyboardCapture(true, true);
        Type({Down(kScanA, c.start), Down(kScanB, c.start + c.gap)});
        EXPECT_EQ(editor.rows, c.rows);
    }
}

TEST_F(Recorder, SwitchingTheCaptureOnAgainRestartsTimingAndRepeats)
{
    // After the restart, A at 3000 counts as a new press, and no delay is written because timing
    // starts over.
    Type({Down(kScanA, 0)});
    recorder.SetKeyboardCapture(true, true);
    Type({Down(kScanA, 3000)});
    EXPECT_EQ(editor.rows, (Rows{Press(kUsageA), Press(kUsageA)}));
}

TEST_F(Recorder, WordsTellReleasesAndConsumerKeys)
{
    editor.delayFlags = 0;
    // With the extended flag, scan 0x1D is the right control key, whose release comes out as usage
    // 0xE4 with the release bit.
    Type({Up(kScanRightCtrl, 0, kExtended), Down(kScanB, 10, kExtended | kInjected), Down(0, 20),
          Down(kScanA, 30, kInjected)});
    // Volume+ is consumer usage 0xE9; scan code 0 and an injected-only key have no code.
    EXPECT_EQ(editor.rows, (Rows{Release(0xE4), 0x10E9}));
}

TEST_F(Recorder, ALanguageKeyPressBringsItsOwnRelease)
{
    // Linux reports the release too; it adds nothing.
    Type({Down(kScanHangul, 0), Up(kScanHangul, 5), Down(kScanHangul, 50)});
    // The press gets its own 10 ms delay and release, and the real Up at 5 is ignored. The next
    // delay of 50 is counted from the press at 0.
    EXPECT_EQ(editor.rows,
              (Rows{Press(kLanguage1), Delay(10), Release(kLanguage1), Delay(50), Press(kLanguage1), Delay(10),
                    Release(kLanguage1)}));
}

TEST_F(Recorder, TheFullListStopsTheRecordingAndDropsAReleaseThatDoesNotFit)
{
    // The 123 rows plus the press make 124, and its 10 ms delay makes 125. The list then refuses
    // the release, so recording stops.
    editor.rows.assign(123, Delay(1));
    Type({Down(kScanHangul, 0)});
    EXPECT_EQ(editor.rows.size(), 125u);
    EXPECT_EQ(editor.rows[123], Press(kLanguage1));
    EXPECT_EQ(editor.rows[124], Delay(10));
    EXPECT_FALSE(editor.recording);

    // Once recording has stopped, keys are no longer swallowed and no rows are added.
    EXPECT_FALSE(capture.Type(Down(kScanA, 20)));
    EXPECT_EQ(editor.rows.size(), 125u);
}

TEST_F(Recorder, TheKeyFieldTakesPressesOnlyAndRecordsNothing)
{
    editor.keyField = true;
    // F1 goes to the field as press word 0x3A with its name. Its release is swallowed too but
    // never reaches the field.
    EXPECT_TRUE(capture.Type(Down(kScanF1, 0)));
    EXPECT_TRUE(capture.Type(Up(kScanF1, 40)));
    EXPECT_EQ(editor.fieldName, QStringLiteral("F1"));
    EXPECT_EQ(editor.fieldWords, (std::vector<std::uint16_t>{Press(0x3A)}));
    EXPECT_TRUE(editor.rows.empty());
}

TEST_F(Recorder, TabLeavesAKeyFieldThatHoldsAKeyAndIsTheKeyOfAnEmptyOne)
{
    editor.keyField = true;
    // With recording off, only the key field can take keys.
    editor.recording = false;
    // While the field is empty, Tab is taken as its key.
    EXPECT_TRUE(capture.Type(Down(kScanTab, 0)));
    EXPECT_EQ(editor.fieldName, QStringLiteral("TAB"));
    EXPECT_TRUE(capture.Type(Down(kScanF1, 40)));
    // Seen by the window too (a capture of the whole display), it is not kept from it.
    EXPECT_FALSE(recorder.SwallowsKey(Down(kScanTab, 80)));
    EXPECT_TRUE(recorder.SwallowsKey(Down(kScanF1, 80)));
    EXPECT_FALSE(capture.Type(Down(kScanTab, 80)));
    EXPECT_FALSE(capture.Type(Up(kScanTab, 90)));
    EXPECT_EQ(editor.fieldName, QStringLiteral("F1"));
}

struct SwallowCase
{
    bool active;
    bool keyField;
    bool recording;
    bool swallowed;
};

TEST_F(Recorder, KeysAreSwallowedOnlyWhileTheEditorIsActiveAndTakesThem)
{
    // Each case gives active, key field and recording, then the expected result. Keys are
    // swallowed only when the editor is active and either the key field is focused or recording is
    // on, and releases follow the same rule as presses.
    const SwallowCase cases[] = {
        {true, false, true, true},   {true, true, false, true},   {true, false, false, false},
        {false, false, true, false}, {false, true, false, false},
    };
    std::uint32_t time = 0;
    for (const SwallowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << c.keyField << c.recording);
        editor.active = c.active;
        editor.keyField = c.keyField;
        editor.recording = c.recording;
        EXPECT_EQ(capture.Type(Down(kScanA, time += 10)), c.swallowed);
        EXPECT_EQ(capture.Type(Up(kScanA, time += 10)), c.swallowed);
    }
}

TEST_F(Recorder, KeysTypedIntoAnotherProgramAreRecorded)
{
    editor.active = false;
    editor.delayFlags = 0;
    Type({Down(kScanA, 0), Up(kScanA, 10)});
    EXPECT_EQ(editor.rows, (Rows{Press(kUsageA), Release(kUsageA)}));
}

TEST_F(Recorder, AWindowOnlyCapturePausesWhileTheProgramIsInactive)
{
    // With the fixture's setting, losing focus stops the capture and regaining it starts the
    // capture again.
    recorder.ApplicationDeactivated();
    EXPECT_FALSE(capture.Started());
    recorder.ApplicationActivated();
    EXPECT_TRUE(capture.Started());

    // With the first argument false, regaining focus leaves the capture stopped.
    recorder.SetKeyboardCapture(false, true);
    recorder.ApplicationDeactivated();
    recorder.ApplicationActivated();
    EXPECT_FALSE(capture.Started());
}

TEST(RecorderSeeingOtherPrograms, KeepsRecordingAndTimingWhileTheProgramIsInactive)
{
    FakeEditor editor;
    // This capture also sees other programs, so recording and timing go on while the program is
    // inactive: 700 ms from A to B, then 100 ms to B's release.
    test::FakeKeyCapture capture(true);
    MacroRecorder recorder(editor, capture);
    recorder.SetKeyboardCapture(true, true);
    capture.Type(Down(kScanA, 0));
    recorder.ApplicationDeactivated();
    capture.Type(Down(kScanB, 700));
    recorder.ApplicationActivated();
    capture.Type(Up(kScanB, 800));
    EXPECT_EQ(editor.rows, (Rows{Press(kUsageA), Delay(700), Press(kUsageB), Delay(100), Release(kUsageB)}));
}

TEST(RecorderLifetime, LeavesTheCaptureStopped)
{
    FakeEditor editor;
    test::FakeKeyCapture capture;
    {
        // The recorder lives only in this scope, and its destruction must leave the capture
        // stopped.
        MacroRecorder recorder(editor, capture);
        recorder.SetKeyboardCapture(true, true);
    }
    EXPECT_FALSE(capture.Started());
}

} // namespace
