/*
 * Drives the firmware update window through UpdateWindowRig, which pairs the window with a
 * simulated keyboard and a fake host that records message boxes, lock calls, file requests and
 * update counts. Most tests build a rig and call CheckForUpdates, so the keyboard's due state is
 * known before the window opens. They then call Open and act on the list and progress pages inside
 * its callback, while the window is open. Afterwards the host's records, and the simulated
 * keyboard's blocks and version, show what the run did. The last test drives UpdateProgressTarget
 * directly against the progress page to check how it spreads redraws over frames.
 */
#include "UpdateWindowRig.h"

#include "common/CaptionContrast.h"
#include "support/FileIo.h"

#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>

namespace j460::test {
namespace {

// Command bytes counted in the keyboard's traffic by BlocksSent; a full flash is expected to send
// each of them once per application block.
constexpr std::uint8_t kWrite = 0x82;
constexpr std::uint8_t kReadBack = 0x83;
// A flash of the built-in image must write, and read back, exactly this many blocks.
constexpr int kApplicationBlocks = 172;
// The State caption expected after a finished flash; the last test also expects it after
// ShowUpdateState(230) is flushed by Detach.
const QString kSuccessful = QStringLiteral("Firmware update is successful.");
// The run's texts come from the device layer's fake host, as "text N".
const QString kFileError = QStringLiteral("skin_message_hint.ini text 220");

// When the page or the control is missing this returns "<no NAME>" instead of dereferencing null,
// so a failed comparison names the absent control.
QString Caption(const TSkin* skin, const char* control)
{
    const TSkinButton* button = skin ? skin->FindButton(QLatin1String(control)) : nullptr;
    return button ? button->caption : QStringLiteral("<no %1>").arg(QLatin1String(control));
}

// A missing page reads as disabled, the same as a disabled control.
bool Enabled(const TSkin* skin, const char* control)
{
    return skin && skin->IsEnabled(QLatin1String(control));
}

// One row of the due table: a keyboard's firmware version and whether CheckForUpdates should mark
// it due.
struct DueCase
{
    std::uint16_t version;
    bool due;
};

TEST(UpdateCheck, AKeyboardBelowItsBuiltinVersionOrUnsupportedIsDue)
{
    // The built-in image is 3.03; 3.00..3.99 are supported.
    const DueCase cases[] = {{0x0303, false}, {0x0302, true}, {0x0304, false}, {0x0200, true}, {0x0400, true}};
    // 0x0304 is newer than the built-in 3.03 but still supported, so it is not due; 0x0200 and
    // 0x0400 fall outside 3.00..3.99 and are due. A due keyboard sets the host's latest count to 1
    // and puts its row text, after a newline, in the summary.
    for (const DueCase& c : cases) {
        // Each case gets a fresh rig so that no mark from an earlier check carries over.
        UpdateWindowRig rig(c.version);
        EXPECT_TRUE(rig.window.CheckForUpdates());
        EXPECT_EQ(rig.Device().UpdateDue(), c.due) << std::hex << c.version;
        EXPECT_EQ(rig.host.counts.back(), c.due ? 1 : 0) << std::hex << c.version;
        EXPECT_EQ(rig.window.UpdateSummaryText(), c.due ? QStringLiteral("\nJ460(J460 F/W file, V: 3.03)") : QString());
    }
}

TEST(UpdateCheck, AnUnpluggedKeyboardIsNotDueAndLosesItsMark)
{
    UpdateWindowRig rig;
    rig.window.CheckForUpdates();
    // Unplugging, settling and a device-change notice take the keyboard out of the table before
    // the second check, which still succeeds but finds nothing due.
    rig.keyboardRig.keyboard.Unplug();
    rig.keyboardRig.Settle();
    rig.keyboardRig.table.OnDeviceChange();
    EXPECT_TRUE(rig.window.CheckForUpdates());
    EXPECT_FALSE(rig.Device().UpdateDue());
    EXPECT_EQ(rig.host.counts.back(), 0);
}

TEST(UpdateWindow, ADueKeyboardIsListedUntickedAndUpdatesOnlyOnceTicked)
{
    UpdateWindowRig rig;
    rig.window.CheckForUpdates();
    // A due keyboard is listed unticked, so Update starts disabled. Ticking and then unticking
    // flips UpdateSkipped, and the closing Update click, with the row unticked, must send nothing
    // to the keyboard.
    rig.Open(false, [&](TFormUpdate& window) {
        TSkin* list = window.ListSkin();
        EXPECT_FALSE(window.ProgressPageShown());
        const TSkinButton* row = list->FindButton(QStringLiteral("DeviceSel1"));
        EXPECT_TRUE(row->visible);
        EXPECT_FALSE(row->checked);
        EXPECT_EQ(row->caption, QStringLiteral("J460(J460 F/W file, V: 3.03)"));
        EXPECT_FALSE(list->FindButton(QStringLiteral("DeviceSel2"))->visible);
        EXPECT_FALSE(Enabled(list, "Update"));

        UpdateWindowRig::Click(list, "DeviceSel1");
        EXPECT_FALSE(rig.Device().UpdateSkipped());
        EXPECT_TRUE(Enabled(list, "Update"));
        EXPECT_FALSE(Enabled(list, "Download")) << "the built-in image needs no download";
        UpdateWindowRig::Click(list, "DeviceSel1");
        EXPECT_TRUE(rig.Device().UpdateSkipped());
        EXPECT_FALSE(Enabled(list, "Update"));
        UpdateWindowRig::Click(list, "Update");
    });
    EXPECT_TRUE(rig.KeyboardUntouched()) << "an unticked row skips its keyboard";
}

TEST(UpdateWindow, EveryCaptionOfBothPagesReadsAtFourAndAHalfToOne)
{
    UpdateWindowRig rig;
    rig.window.CheckForUpdates();
    rig.Open(false, [&](TFormUpdate& window) {
        for (const TSkin* page : {window.ListSkin(), window.ProgressSkin()})
            EXPECT_EQ(FaintCaptions(*page).join(u", ").toStdString(), "");
        window.reject();
    });
}

TEST(UpdateWindow, UpdateFlashesTheTickedKeyboardsWithoutAQuestionAndStaysOpen)
{
    UpdateWindowRig rig;
    rig.window.CheckForUpdates();
    int lockDepthDuringDownload = 0;
    bool checkRefusedDuringRun = false;
    // Runs when the host locks in the middle of the flash. It records the lock depth, tries a
    // second check that must be refused without adding a count, and tries to close the window,
    // which must stay open.
    rig.host.onLock = [&](bool lock) {
        if (!lock)
            return;
        lockDepthDuringDownload = rig.host.lockDepth;
        const std::size_t counts = rig.host.counts.size();
        checkRefusedDuringRun = !rig.window.CheckForUpdates() && rig.host.counts.size() == counts;
        rig.window.reject(); // the window cannot be closed while the firmware is written
    };
    rig.Open(false, [&](TFormUpdate& window) {
        UpdateWindowRig::Click(window.ListSkin(), "DeviceSel1");
        // The checks that follow read the finished state at once, so they rely on the whole flash
        // being done by the time Click returns.
        UpdateWindowRig::Click(window.ListSkin(), "Update");
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.ProgressPageShown());
        TSkin* progress = window.ProgressSkin();
        EXPECT_EQ(Caption(progress, "Caption State"), kSuccessful);
        EXPECT_EQ(Caption(progress, "ProgressBar"), QStringLiteral("100%"));
        EXPECT_EQ(Caption(progress, "Caption Download FileName"), QStringLiteral("J460(J460 F/W file, V: 3.03)"));
        EXPECT_TRUE(Enabled(progress, "Close"));
        EXPECT_TRUE(Enabled(progress, "Exit"));
    });
    // An Update started from the list page asks no question, so no box may appear.
    EXPECT_TRUE(rig.host.boxes.messages.isEmpty()) << rig.host.boxes.messages.join(u'|').toStdString();
    EXPECT_EQ(rig.BlocksSent(kWrite), kApplicationBlocks);
    EXPECT_EQ(rig.BlocksSent(kReadBack), kApplicationBlocks);
    EXPECT_EQ(rig.keyboardRig.keyboard.Version(), 0x0303);
    // A depth of 1 during the run and 0 after it shows that the lock is taken once and released.
    EXPECT_EQ(lockDepthDuringDownload, 1);
    EXPECT_EQ(rig.host.lockDepth, 0);
    EXPECT_TRUE(checkRefusedDuringRun);
    EXPECT_EQ(rig.host.counts.back(), 0) << "back as 3.03, nothing is due";
}

TEST(UpdateWindow, WithNothingDueItOpensOnItsOwnPageWhereBrowseTakesAFile)
{
    // A keyboard already at 3.03 has nothing due, so the window opens on its progress page with
    // Borwse and Close enabled.
    UpdateWindowRig rig(0x0303);
    rig.window.CheckForUpdates();
    EXPECT_EQ(rig.Open(false,
                       [&](TFormUpdate& window) {
                           EXPECT_TRUE(window.ProgressPageShown());
                           EXPECT_TRUE(Enabled(window.ProgressSkin(), "Borwse"));
                           EXPECT_TRUE(Enabled(window.ProgressSkin(), "Close"));
                           EXPECT_TRUE(window.FileNameField()->isVisible());
                           EXPECT_TRUE(window.FileNameField()->isReadOnly());
                           UpdateWindowRig::Click(window.ProgressSkin(), "Close");
                       }),
              TFormUpdate::kResultCancel);
    // Closing the window must leave keyboard switching resumed.
    EXPECT_TRUE(rig.host.switchingSuspended == false);
}

TEST(UpdateWindow, BrowseRefusesABadOrMissingFileWithTheErrorBoxAndSendsNothing)
{
    QTemporaryDir folder;
    const QString damaged = folder.filePath(QStringLiteral("RZ-5316-PK2741D-220124-1.00-0303-AD2A.hex"));
    // A record whose checksum does not add up.
    ASSERT_TRUE(WriteWholeFile(damaged, ":10800000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00\n:00000001FF\n"));
    const QString missing = folder.filePath(QStringLiteral("RZ-5316-PK2741D-220124-1.00-0303-0000.hex"));
    // Both the damaged file and the missing one must end with the single file-error box and no
    // keyboard traffic. The chosen path still shows in the read-only field, and both buttons stay
    // enabled for another try.
    for (const QString& file : {damaged, missing}) {
        UpdateWindowRig rig(0x0303);
        // The fake host returns this path from its file request; fileRequests records each
        // request.
        rig.host.chosenFile = file;
        rig.Open(false, [&](TFormUpdate& window) {
            UpdateWindowRig::Click(window.ProgressSkin(), "Borwse");
            EXPECT_EQ(window.FileNameField()->text(), file);
            EXPECT_TRUE(Enabled(window.ProgressSkin(), "Borwse"));
            EXPECT_TRUE(Enabled(window.ProgressSkin(), "Close"));
        });
        ASSERT_EQ(rig.host.fileRequests.size(), 1u);
        EXPECT_EQ(rig.host.boxes.messages.join(u'|'), kFileError);
        EXPECT_TRUE(rig.KeyboardUntouched());
    }
}

TEST(UpdateWindow, TheBuiltinStartAsksFirstAndClosesTheWindowWhenDeclined)
{
    UpdateWindowRig rig;
    rig.window.CheckForUpdates();
    // Open(true) starts with the built-in image, and the window asks first. No answer is queued,
    // and the test's name treats this as declining, so the window closes itself and Open returns
    // kResultCancel. The question is text 221 followed by the image's version.
    EXPECT_EQ(rig.Open(true,
                       [&](TFormUpdate& window) {
                           EXPECT_TRUE(window.ProgressPageShown());
                           EXPECT_FALSE(Enabled(window.ProgressSkin(), "Borwse"));
                           EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
                       }),
              TFormUpdate::kResultCancel);
    ASSERT_EQ(rig.host.boxes.messages.size(), 1);
    EXPECT_EQ(rig.host.boxes.messages[0], QStringLiteral("skin_message.ini text 221\n\n(FW: 3.03)"));
    EXPECT_TRUE(rig.KeyboardUntouched());
}

TEST(UpdateWindow, TheBuiltinStartFlashesTheCurrentKeyboardOnceAgreedAndStaysOpen)
{
    UpdateWindowRig rig;
    rig.window.CheckForUpdates();
    // Queues one answer, 1, which the built-in start's question takes as agreement.
    rig.host.boxes.answers = {1};
    rig.Open(true, [&](TFormUpdate& window) {
        TSkin* progress = window.ProgressSkin();
        // Here the flash runs after the callback has started, so the test waits for the success
        // caption instead of reading it at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Caption(progress, "Caption State") == kSuccessful; }));
        EXPECT_TRUE(window.isVisible());
        // The built-in start names the image by its version alone, without the "J460 F/W file"
        // part that the list row shows.
        EXPECT_EQ(Caption(progress, "Caption Download FileName"), QStringLiteral("J460(V: 3.03)"));
        EXPECT_EQ(window.FileNameField()->text(), QStringLiteral("J460(V: 3.03)"));
        EXPECT_FALSE(Enabled(progress, "Borwse"));
        EXPECT_TRUE(Enabled(progress, "Close"));
    });
    EXPECT_EQ(rig.BlocksSent(kWrite), kApplicationBlocks);
    EXPECT_EQ(rig.keyboardRig.keyboard.Version(), 0x0303);
}

TEST(UpdateProgress, DrawsAChangeAtOnceThenOnceAFrameAndTheRestWhenDetached)
{
    UpdateWindowRig rig(0x0303);
    rig.Open(false, [](TFormUpdate& window) {
        TSkin* page = window.ProgressSkin();
        UpdateProgressTarget progress(EnglishText);
        progress.Attach(page, QStringLiteral("Caption State"), QStringLiteral("ProgressBar"));
        // Range 0..1000 is the first change, drawn at once as 0%; 500 and then 700 wait, and the
        // frame's end draws only the last, 700/1000 = 70%.
        progress.SetUpdateProgressRange(0, 1000, 0);
        progress.SetUpdateProgress(500);
        progress.SetUpdateProgress(700);
        EXPECT_EQ(Caption(page, "ProgressBar"), QStringLiteral("0%")) << "the first change shows, the rest wait";
        EXPECT_TRUE(QTest::qWaitFor([&] { return Caption(page, "ProgressBar") == QStringLiteral("70%"); }))
            << "the frame's end shows the last";
        // A state change waits for the frame as well; Detach flushes it at once, and after that
        // SetUpdateProgress(100) draws nothing, even after two frames.
        progress.ShowUpdateState(230);
        EXPECT_EQ(Caption(page, "Caption State"), QString());
        progress.Detach();
        EXPECT_EQ(Caption(page, "Caption State"), kSuccessful);
        progress.SetUpdateProgress(100);
        QTest::qWait(2 * UpdateProgressTarget::kFrameMs);
        EXPECT_EQ(Caption(page, "ProgressBar"), QStringLiteral("70%")) << "nothing is drawn once detached";
    });
}

} // namespace
} // namespace j460::test
