#include "UpdateRig.h"

#include "firmware/TestFirmware.h"
#include "support/FileIo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

constexpr int kUpdateSuccessful = 230;

class UpdateRun : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Device().IsOpen());
        ASSERT_EQ(rig.Device().FirmwareFileName(), QString::fromLatin1(kTestFirmwareName));
    }

    // A HEX file of the test image's application area, under the given name.
    QString WriteImageFile(const QString& name, const QStringList& lines = {})
    {
        const QString path = folder.filePath(name);
        const QStringList content = lines.isEmpty() ? ToIntelHexLines(data, 0x8000, 0xD5FF) : lines;
        EXPECT_TRUE(WriteWholeFile(path, (content.join(u'\n') + u'\n').toLatin1()));
        return path;
    }

    int Run(bool confirm, bool builtin) { return run.RunFirmwareUpdate(&rig.Device(), rig.window, confirm, builtin); }
    bool KeyboardUntouched() const { return rig.keyboardRig.keyboard.SeenTransfers().empty(); }

    UpdateRig rig;
    FirmwareUpdateRun run{rig.Environment(), rig.flags, rig.handshakeFile};
    QTemporaryDir folder;
    const std::vector<std::uint8_t> data = MakeTestFirmwareData();
};

TEST_F(UpdateRun, TheUpdateWindowsRunFlashesTheBuiltinImageWithoutAQuestion)
{
    bool flagsSetDuringDownload = false;
    rig.window.onDownloadStarting = [&] {
        const FirmwareUpdateState& update = rig.keyboardRig.host.updateState;
        flagsSetDuringDownload = update.FirmwareTarget() == &rig.Device() && update.FirmwareUpdating()
            && update.UpdateBusy();
    };
    EXPECT_EQ(Run(false, true), FirmwareUpdateRun::kDownloaded);
    EXPECT_TRUE(rig.window.questions.isEmpty());
    EXPECT_TRUE(flagsSetDuringDownload);
    EXPECT_EQ(rig.window.states.back(), kUpdateSuccessful);
    EXPECT_EQ(rig.keyboardRig.keyboard.Version(), 0x0303);
    const FirmwareUpdateState& update = rig.keyboardRig.host.updateState;
    EXPECT_FALSE(update.FirmwareTarget() || update.FirmwareUpdating() || update.UpdateBusy());
    EXPECT_EQ(rig.window.imageName, QString::fromLatin1(kTestFirmwareName));
    EXPECT_TRUE(rig.window.imageNameEnabled);
}

TEST_F(UpdateRun, TheBuiltinStartAsksWithTheVersionAndDecliningTouchesNothing)
{
    rig.window.agree = false;
    EXPECT_EQ(Run(true, true), FirmwareUpdateRun::kRefused);
    EXPECT_EQ(rig.window.questions, QStringList{QStringLiteral("text 221\n\n(FW: 3.03)")});
    EXPECT_EQ(rig.window.imageName, QStringLiteral("J460(V: 3.03)"));
    EXPECT_TRUE(rig.window.errors.isEmpty());
    EXPECT_TRUE(KeyboardUntouched());
    EXPECT_EQ(rig.keyboardRig.host.updateState.FirmwareTarget(), nullptr);
}

TEST_F(UpdateRun, AChosenFileIsCheckedAskedAboutAndFlashed)
{
    rig.window.chosenFile = WriteImageFile(QString::fromLatin1(kTestFirmwareName));
    EXPECT_EQ(Run(false, false), FirmwareUpdateRun::kDownloaded);
    // A raw string, so that the question marks stay question marks.
    EXPECT_EQ(
        rig.window.filters,
        QStringList{QStringLiteral(
            R"(J460 F/W file|RZ-5316-PK2741D-??????-*.??-????-????.hex;RZ-5316-PK2741D-??????-*.??-????-????.HEX)")});
    EXPECT_EQ(rig.window.questions.size(), 1);
    EXPECT_EQ(rig.window.imageName, *rig.window.chosenFile);
    EXPECT_EQ(rig.window.states.back(), kUpdateSuccessful);
}

TEST_F(UpdateRun, AFileFailingACheckShowsTheErrorAndSendsNothing)
{
    const QStringList damaged = [this] {
        QStringList lines = ToIntelHexLines(data, 0x8000, 0xD5FF);
        lines[100].chop(2); // one record without its checksum byte
        return lines;
    }();
    const struct
    {
        QString path;
        const char* fault;
    } files[] = {
        {WriteImageFile(QStringLiteral("RZ-5316-PK2741D-220124-1.00-0303-AD2B.hex")), "checksum in the name"},
        {WriteImageFile(QStringLiteral("RZ-5316-PK2741D-220124-1.00-0303-AD2A.hEx")), "extension in mixed case"},
        {WriteImageFile(QStringLiteral("RZ-5316-PK2741D-220124-1.00-0304-AD2A.hex")), "version not in the header"},
        {WriteImageFile(QStringLiteral("J460-firmware.hex")), "name without version"},
        {WriteImageFile(QString::fromLatin1(kTestFirmwareName), damaged), "a damaged record"},
        {folder.filePath(QStringLiteral("missing-0303-AD2A.hex")), "no such file"},
    };
    for (const auto& file : files) {
        RecordingWindow window;
        window.chosenFile = file.path;
        EXPECT_EQ(run.RunFirmwareUpdate(&rig.Device(), window, false, false), FirmwareUpdateRun::kRefused)
            << file.fault;
        EXPECT_EQ(window.errors, QStringList{QStringLiteral("text 220")}) << file.fault;
        EXPECT_TRUE(window.questions.isEmpty()) << file.fault;
    }
    EXPECT_TRUE(KeyboardUntouched());
}

TEST_F(UpdateRun, NothingStartsWithoutDeviceFileOrBuiltinImage)
{
    EXPECT_EQ(run.RunFirmwareUpdate(nullptr, rig.window, true, true), FirmwareUpdateRun::kNotStarted);

    rig.window.chosenFile.reset(); // the dialog was cancelled
    EXPECT_EQ(Run(false, false), FirmwareUpdateRun::kNotStarted);

    rig.keyboardRig.keyboard.Unplug();
    rig.keyboardRig.Settle();
    ASSERT_TRUE(rig.Device().FirmwareFileName().isEmpty());
    EXPECT_EQ(Run(false, true), FirmwareUpdateRun::kNotStarted);

    EXPECT_TRUE(rig.window.errors.isEmpty());
    EXPECT_TRUE(rig.window.questions.isEmpty());
    EXPECT_EQ(rig.keyboardRig.host.updateState.FirmwareTarget(), nullptr);
}

TEST_F(UpdateRun, MissingHandshakeValuesFailTheDeviceWithoutSendingAnything)
{
    FirmwareUpdateRun withoutValues(rig.Environment(), rig.flags, folder.filePath(QStringLiteral("none.txt")));
    EXPECT_EQ(withoutValues.RunFirmwareUpdate(&rig.Device(), rig.window, false, true), FirmwareUpdateRun::kDownloaded);
    EXPECT_EQ(rig.window.states, std::vector<int>{223});
    EXPECT_TRUE(KeyboardUntouched());
}

} // namespace
} // namespace j460::test
