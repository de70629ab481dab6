// The main window's "Light Sync" button: what the dialog's answer does to
// "lightSyncData.bin", to the devices and to their tick reports.
#include "MainWindowRig.h"

#include "app/LightSync.h"
#include "editors/LightSyncEditor.h"

#include <QFile>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

// A dialog that changes the record it is given and answers as the test says.
class ScriptedLightSyncDialog final : public LightSyncEditor
{
public:
    // Records the skin file the window passed, then overwrites effect, device groups and colour so
    // the saved record differs from the default. It keeps that copy in edited, which the tests
    // compare with the file and the shell.
    int EditLightSync(const QString& skinFile, LightSyncRecord& record) override
    {
        skins << skinFile;
        record.SetEffect(LightSyncRecord::kLightTrails);
        record.SetDeviceGroups(1);
        record.SetColour(0x00332211);
        edited = record;
        return answer;
    }
    void RefreshLightSyncDevices(std::uint32_t groupsPresent, bool preview) override
    {
        refreshes.push_back({groupsPresent, preview});
    }

    // kResultSaved makes the window save; the cancel test sets 2, which leaves the file and the
    // devices untouched.
    int answer = kResultSaved;
    QStringList skins;
    LightSyncRecord edited = LightSyncRecord::Default();
    std::vector<std::pair<std::uint32_t, bool>> refreshes;
};

// Gives an empty array when the file cannot be opened, so a missing file fails the size checks
// instead of stopping the test.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LightSyncButton : public ::testing::Test
{
protected:
    // Installs the scripted dialog after Started has already initialised the window, so the file
    // present before a click holds the defaults.
    LightSyncButton() { rig->window->SetLightSyncEditor(&dialog); }

    std::unique_ptr<MainWindowRig> rig = MainWindowRig::Started({}, MainWindowRig::Device::Recorder);
    ScriptedLightSyncDialog dialog;
};

TEST_F(LightSyncButton, SaveWritesTheRecordWithItsChecksumAndHandsItToTheDevices)
{
    rig->shell->Ticks().Start();
    rig->Click("Light Sync");
    ASSERT_EQ(dialog.skins, QStringList{QStringLiteral("skin_synchronize.ini")});
    const QByteArray file = FileBytes(rig->ConfigFile(kLightSyncFile));
    // 50 bytes: the 48 record bytes followed by the two-byte checksum, low byte at index 48 and
    // high byte at index 49.
    ASSERT_EQ(file.size(), 50);
    EXPECT_EQ(file.left(48), QByteArray(reinterpret_cast<const char*>(dialog.edited.Bytes().data()), 48));
    const std::uint16_t checksum = dialog.edited.Checksum();
    EXPECT_EQ(static_cast<std::uint8_t>(file[48]), checksum & 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(file[49]), checksum >> 8);
    EXPECT_EQ(rig->shell->LightSync().Saved(), dialog.edited);
    // One call with the 48 record bytes, apply 1 and save 0, in RecordingDevice's format.
    EXPECT_EQ(rig->Recorder().lightSyncs, QStringList{QStringLiteral("48 bytes 1 0")});
    EXPECT_EQ(rig->shell->Ticks().Interval(), TickTimer::kIntervalMs);
}

TEST_F(LightSyncButton, CancelLeavesTheFileByteIdenticalAndSendsNothing)
{
    const QByteArray before = FileBytes(rig->ConfigFile(kLightSyncFile));
    ASSERT_EQ(before.size(), 50);
    dialog.answer = 2;
    rig->Click("Light Sync");
    ASSERT_EQ(dialog.skins.size(), 1);
    EXPECT_EQ(FileBytes(rig->ConfigFile(kLightSyncFile)), before);
    EXPECT_EQ(rig->shell->LightSync().Saved(), LightSyncRecord::Default());
    EXPECT_TRUE(rig->Recorder().lightSyncs.isEmpty());
}

TEST_F(LightSyncButton, DevicesComingAndGoingReachTheDialogWithTheGroupsPresent)
{
    rig->window->RefreshLightSyncDevices();
    // A single refresh carrying 1, the Recorder's LightSyncGroups, with preview true.
    EXPECT_EQ(dialog.refreshes, (std::vector<std::pair<std::uint32_t, bool>>{{1u, true}}));
}

} // namespace
} // namespace j460::test
