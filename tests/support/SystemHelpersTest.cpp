/*
 * Each test drives one helper on its own, mostly through tables of cases. The process test
 * switches on the j460.debugline logging category and reads the lines KolWindow_IsProcessExist
 * writes, through the shared list that DebugLines collects. It also needs a real child process,
 * which it ends itself.
 */
#include "common/DebugLines.h"
#include "platform/ModifierKeys.h"
#include "platform/PointerButtons.h"
#include "support/SystemHelpers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

#include <array>

#include <gtest/gtest.h>

using namespace j460;
using j460::test::DebugLines;

namespace {

TEST(FormatBcdVersion, WritesNibblesWithAPointAfterTheSecond)
{
    struct Case
    {
        std::uint16_t value;
        const char* text;
    };
    // Each nibble becomes a hex digit, and the point comes before the last two digits: 0x1234
    // gives 12.34 and 0x0A05 gives A.05. A zero high nibble is dropped, yet one digit always stays
    // before the point, so 0x0000 gives 0.00.
    const Case cases[] = {
        {0x0303, "3.03"}, {0x1234, "12.34"}, {0x0399, "3.99"},  {0x0A05, "A.05"},
        {0x0000, "0.00"}, {0x0FFF, "F.FF"},  {0x1000, "10.00"}, {0xFFFF, "FF.FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBcdVersion(c.value), QString::fromLatin1(c.text)) << std::hex << c.value;
}

TEST(FileVersionText, IsTheProgramsOwnVersionAndEmptyForOtherFiles)
{
    EXPECT_FALSE(FileVersionText().isEmpty());
    // Called with no argument, it names the running test binary, so it must equal the explicit
    // path.
    EXPECT_EQ(FileVersionText(), FileVersionText(QCoreApplication::applicationFilePath()));
    // A file without version data, or a missing file, gives empty text.
    EXPECT_TRUE(FileVersionText(QStringLiteral("/bin/sh")).isEmpty());
    EXPECT_TRUE(FileVersionText(QStringLiteral("/no/such/file")).isEmpty());
}

TEST(ProgramFolder, EndsWithASeparator)
{
    EXPECT_TRUE(ProgramFolder().endsWith(u'/'));
    EXPECT_TRUE(QCoreApplication::applicationFilePath().startsWith(ProgramFolder()));
}

TEST(StoreColorBytes, StoresRedFirstOrReadsBackForNoColour)
{
    std::array<std::uint8_t, 3> bytes{};
    EXPECT_EQ(StoreColorBytes(bytes.data(), 0x00123456), 0x00123456u);
    // 0x00123456 is stored low byte first, as 56 34 12.
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{0x56, 0x34, 0x12}));
    // kNoColour leaves the bytes untouched and returns the colour they already hold.
    EXPECT_EQ(StoreColorBytes(bytes.data(), kNoColour), 0x00123456u);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{0x56, 0x34, 0x12}));
}

TEST(StreamSize, KeepsThePositionAndSaysMinusOneWithoutAStream)
{
    QByteArray data(50, 'x');
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(7);
    // The size covers the whole 50-byte buffer, whatever the position, and the position stays at
    // 7.
    EXPECT_EQ(StreamSize(&buffer), 50);
    EXPECT_EQ(buffer.pos(), 7);
    EXPECT_EQ(StreamSize(nullptr), -1);
}

TEST(RestartTimer, RestartsOnlyARunningTimerUnlessForced)
{
    QTimer timer;
    // A 10 s interval keeps the timer from firing while the test runs.
    timer.setInterval(10000);
    RestartTimer(&timer, false);
    EXPECT_FALSE(timer.isActive());
    RestartTimer(&timer, true);
    EXPECT_TRUE(timer.isActive());
    RestartTimer(&timer, false);
    // Without force, a running timer is restarted and stays active with most of its interval left.
    EXPECT_TRUE(timer.isActive());
    EXPECT_GT(timer.remainingTime(), 9000);
}

TEST(IsSkinnableWindows, FollowsTheVersionRule)
{
    struct Case
    {
        int major;
        int minor;
        bool skinnable;
    };
    // In these cases 5.1, 6.1 and 6.2 count as skinnable, while 5.0, 6.0 and 4.10 do not.
    const Case cases[] = {{5, 1, true}, {6, 1, true}, {6, 2, true}, {5, 0, false}, {6, 0, false}, {4, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSkinnableSystemVersion(c.major, c.minor), c.skinnable) << c.major << "." << c.minor;
    // The system running the tests counts as skinnable too.
    EXPECT_TRUE(IsSkinnableWindows());
}

// Reports physical buttons from plain fields, and any button other than left and right is never
// down.
class FakeButtons : public platform::PointerButtons
{
public:
    bool swapped = false;
    bool physicalLeft = false;
    bool physicalRight = false;

    bool ButtonsSwapped() const override { return swapped; }
    bool PhysicalButtonDown(platform::MouseButton button) const override
    {
        return button == platform::MouseButton::Left ? physicalLeft
            : button == platform::MouseButton::Right ? physicalRight
                                                     : false;
    }
};

TEST(IsKeyDown, AsksThePhysicalButtonBehindTheLogicalOne)
{
    FakeButtons buttons;
    const std::unique_ptr<platform::ModifierKeys> modifiers = platform::MakeModifierKeys();
    const KeyState keys(buttons, *modifiers);
    buttons.physicalRight = true;
    // Without a swap, each logical button reads its own physical button.
    EXPECT_FALSE(keys.IsKeyDown(kVkLeftButton));
    EXPECT_TRUE(keys.IsKeyDown(kVkRightButton));
    buttons.swapped = true;
    // After the swap, the left logical button reads the physical right one, which is the one held.
    EXPECT_TRUE(keys.IsKeyDown(kVkLeftButton));
    EXPECT_FALSE(keys.IsKeyDown(kVkRightButton));
}

TEST(KolWindow_IsProcessExist, TellsRunningFromEndedAndWritesTheResult)
{
    DebugLines debug;
    // Lines() is shared between tests, so it is emptied before counting.
    DebugLines::Lines().clear();
    // Called before the logging rule is on, so it must write nothing.
    KolWindow_IsProcessExist(platform::ProcessHandle(), 0);
    EXPECT_TRUE(DebugLines::Lines().isEmpty()) << "debug lines are off unless asked for";
    QLoggingCategory::setFilterRules(QStringLiteral("j460.debugline=true"));
    // The guard clears the filter rules when the test leaves, even through a failed ASSERT.
    const auto rulesBack = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });

    QProcess sleeper;
    // The 30-second sleep outlives the checks, and TerminateWindowProcess ends it.
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const platform::ProcessHandle process = OpenWindowProcess(sleeper.processId());
    ASSERT_FALSE(process.IsNone());

    // A zero wait on a running process gives true and logs WAIT_TIMEOUT.
    EXPECT_TRUE(KolWindow_IsProcessExist(process, 0));
    EXPECT_TRUE(TerminateWindowProcess(process));
    // After the process ends, the 1000 ms wait gives false and logs WAIT_OBJECT_0; a null handle
    // gives false with WAIT_FAIL and some detail.
    EXPECT_FALSE(KolWindow_IsProcessExist(process, 1000));
    EXPECT_FALSE(KolWindow_IsProcessExist(platform::ProcessHandle(), 1000));
    sleeper.waitForFinished();

    ASSERT_EQ(DebugLines::Lines().size(), 3);
    EXPECT_EQ(DebugLines::Lines()[0], QStringLiteral("KolWindow_IsProcessExist---return WAIT_TIMEOUT"));
    EXPECT_EQ(DebugLines::Lines()[1], QStringLiteral("KolWindow_IsProcessExist---return WAIT_OBJECT_0"));
    EXPECT_TRUE(DebugLines::Lines()[2].startsWith(QStringLiteral("KolWindow_IsProcessExist---return WAIT_FAIL ")));
}

TEST(OpenWindowProcess, GivesNoneForAProcessThatDoesNotExist)
{
    // Id 0 and negative ids give no handle.
    EXPECT_TRUE(OpenWindowProcess(0).IsNone());
    EXPECT_TRUE(OpenWindowProcess(-5).IsNone());
    EXPECT_FALSE(AllowWindowMessage(0x046F, false));
}

} // namespace
