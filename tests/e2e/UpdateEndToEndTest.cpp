// The firmware update as a user meets it: a keyboard one version below the
// built-in image (the emulator's test image) is offered the update on the
// main window's update button and flashed from it; a damaged HEX file chosen
// with "Borwse" is refused before anything reaches the keyboard; a keyboard
// unplugged in the middle of the download can be flashed again.
#include "e2e/MainWindowRun.h"

#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

// The test image's application area: 172 blocks of 128 bytes from 0x8000.
constexpr int kApplicationBlocks = 172;
constexpr int kUnplugAtBlock = 80;
constexpr int kDownloadWaitMs = 90000;
const QString kSuccessful = QStringLiteral("Firmware update is successful.");
const QString kWriteFailed = QStringLiteral("Data write failed!");
const QString kFileError = QStringLiteral("j460.update: file error: Firmware file error!");
const QString kDownloadEnded = QStringLiteral("j460.update: download ended");
const QString kStatePrefix = QStringLiteral("j460.update: state: ");
const QString kBackAs303 = QStringLiteral("= check-out 062A:8555 0303");

class UpdateRun : public MainWindowRun
{
protected:
    QStringList SimulatorArguments() const override { return {"--firmware", "0302"}; }

    // The update window says what its download shows.
    void BeforeStart() override
    {
        environment_.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("j460.update.debug=true"));
    }

    // "Update Button" in its enabled look: its caption is yellow.
    bool UpdateButtonOffersAnUpdate() const
    {
        const SkinnedWindow main = Main();
        main.PointAt("Page Caption"); // away from the button, whose look changes under the pointer
        const QImage button = main.Look("Update Button");
        int yellow = 0;
        for (int y = 0; y < button.height(); ++y) {
            for (int x = 0; x < button.width(); ++x) {
                const QColor pixel = button.pixelColor(x, y);
                yellow += pixel.red() > 200 && pixel.green() > 200 && pixel.blue() < 80 ? 1 : 0;
            }
        }
        return yellow > 20;
    }

    // The last state the next download showed, once it has ended.
    QString DownloadOutcome()
    {
        const qsizetype from = downloadsSeen_;
        qsizetype ended = -1;
        WaitUntil(
            [&] {
                ended = Log().indexOf(kDownloadEnded, from);
                return ended >= 0;
            },
            kDownloadWaitMs);
        if (ended < 0)
            return QStringLiteral("(the download did not end) ") + log_.join(u'|');
        downloadsSeen_ = ended + 1;
        const QStringList states = log_.mid(from, ended - from).filter(kStatePrefix);
        return states.isEmpty() ? QString() : states.last().mid(kStatePrefix.size());
    }

    // Firmware blocks (report 5) sent since the mark with the command.
    int BlocksSince(qsizetype mark, const char* command) const
    {
        const QRegularExpression block(QStringLiteral("> set-feature 05 \\d+ 05%1").arg(QLatin1String(command)));
        return static_cast<int>(Trace().mid(mark).filter(block).size());
    }
    bool FirmwareReportsSince(qsizetype mark) const
    {
        return !Trace().mid(mark).filter(QRegularExpression(QStringLiteral("> set-feature 0[56] "))).isEmpty();
    }

    // "Update Button", then OK to the question: the window stays open on the download's last state.
    SkinnedWindow UpdateFromTheButton()
    {
        Main().Click("Update Button");
        const SkinnedWindow update = Opened(SkinPart::kUpdateProgress);
        ClickClosing(Opened(SkinPart::kQuestionBox), "Ok");
        return update;
    }

    qsizetype downloadsSeen_ = 0; // log lines up to the end of the last download taken
};

TEST_F(UpdateRun, TheUpdateButtonFlashesTheBuiltinImageAndABadFileIsRefused)
{
    ASSERT_TRUE(WaitUntil([this] { return UpdateButtonOffersAnUpdate(); })) << "3.02 is due for 3.03";
    const qsizetype beforeUpdate = Trace().size();
    const SkinnedWindow update = UpdateFromTheButton();
    ASSERT_EQ(DownloadOutcome(), kSuccessful);
    EXPECT_EQ(BlocksSince(beforeUpdate, "81"), 1) << "one erase";
    EXPECT_EQ(BlocksSince(beforeUpdate, "82"), kApplicationBlocks);
    EXPECT_EQ(BlocksSince(beforeUpdate, "83"), kApplicationBlocks);
    EXPECT_TRUE(TraceSince(beforeUpdate, kBackAs303)) << "the keyboard comes back with its new version";
    ClickClosing(update, "Close");
    EXPECT_TRUE(WaitUntil([this] { return !UpdateButtonOffersAnUpdate(); })) << "nothing is due any more";

    // With nothing due "Update Tool" opens the window on its own page; "Borwse" takes a file.
    const QString damaged = Path("RZ-5316-PK2741D-220124-1.00-0303-AD2A.hex");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(":10800000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00\n:00000001FF\n"); // a record checksum that does not add up
    file.close();
    const qsizetype beforeBrowse = Trace().size();
    Main().Click("Update Tool");
    const SkinnedWindow alone = Opened(SkinPart::kUpdateProgress);
    alone.Click("Borwse");
    const QString dialog = NewWindow(); // the file dialog, its name field focused once it has the focus
    ASSERT_TRUE(WaitUntil([&] { return Xdotool({"getwindowfocus"}) == dialog; })) << "the file dialog takes the focus";
    Xdotool({"type", damaged});
    Keys({"Return"});
    const SkinnedWindow notice = Opened(SkinPart::kNoticeBox);
    EXPECT_TRUE(LogShows(kFileError)) << Log().join(u'|').toStdString();
    ClickClosing(notice, "Ok");
    EXPECT_FALSE(FirmwareReportsSince(beforeBrowse)) << "nothing reached the keyboard";
    ClickClosing(alone, "Close");
}

TEST_F(UpdateRun, AKeyboardUnpluggedInTheDownloadCanBeFlashedAgain)
{
    ASSERT_TRUE(WaitUntil([this] { return UpdateButtonOffersAnUpdate(); }));
    Keyboard(qPrintable(QStringLiteral("loader-fault unplug-at-write %1").arg(kUnplugAtBlock)));
    const qsizetype beforeUpdate = Trace().size();
    const SkinnedWindow failed = UpdateFromTheButton();
    ASSERT_EQ(DownloadOutcome(), kWriteFailed);
    EXPECT_EQ(BlocksSince(beforeUpdate, "82"), kUnplugAtBlock);
    ClickClosing(failed, "Close");

    Keyboard("plug");
    ASSERT_TRUE(WaitUntil([this] { return UpdateButtonOffersAnUpdate(); })) << "still 3.02, still due";
    const qsizetype beforeRetry = Trace().size();
    const SkinnedWindow update = UpdateFromTheButton();
    ASSERT_EQ(DownloadOutcome(), kSuccessful);
    EXPECT_EQ(BlocksSince(beforeRetry, "83"), kApplicationBlocks);
    EXPECT_TRUE(TraceSince(beforeRetry, kBackAs303));
    ClickClosing(update, "Close");
}

} // namespace
} // namespace j460::test
