#pragma once

// The program around the profile, entry and light-sync window: English texts,
// the built skins, a file dialog that answers as the test says, profiles
// behind the profile manager's table, and devices that record light-sync records.
#include "common/TestKeys.h"
#include "app/LightSyncData.h"
#include "editors/FormEditHost.h"
#include "editors/LightSyncEditorHost.h"
#include "i18n/TextTables.h"
#include "model/ProfileTable.h"
#include "skin/ControlFactory.h"
#include "support/FileDialogRequest.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

namespace j460::test {

class FakeFormEditHost final : public FormEditHost, public LightSyncEditorHost
{
public:
    FakeFormEditHost() : controls_(&mainWindow_) {}

    QString TextById(int n) const override
    {
        return n >= 0 && n < kTextCount ? QString::fromUtf8(kEnglishTexts[static_cast<std::size_t>(n)]) : QString();
    }
    QString SkinFolder() const override { return QStringLiteral(J460_SKIN_FOLDER); }
    QWidget* MainWindow() const override { return const_cast<QWidget*>(&mainWindow_); }
    QString MainFontFace() const override { return {}; }
    ControlFactory& Controls() override { return controls_; }
    const KeyState& HeldKeys() const override { return keys.State(); }
    QString ChooseFile(const FileDialogRequest& request) override
    {
        fileRequests.push_back(request);
        return chosenFile;
    }

    // The profiles behind the table the profile manager edits: applying
    // writes the table into them, reloading reads them back.
    int ManageProfiles(int mode) override
    {
        requests << QStringLiteral("manage %1").arg(mode);
        if (mode == 1)
            profiles = *callerTable;
        else if (mode == -1)
            *callerTable = profiles;
        return callerTable->CurrentProfile();
    }
    void ImportProfile(int profile) override
    {
        requests << QStringLiteral("import %1").arg(profile);
        profiles.SetName(profile, QStringLiteral("Imported"));
        profiles.SetProgramPath(profile, QStringLiteral("/games/imported"));
    }
    void ExportProfile(int profile) override { requests << QStringLiteral("export %1").arg(profile); }
    int SendLightSync(const LightSyncRecord* record, int apply, int save, int group) override
    {
        lightSyncSends.push_back({record ? std::optional<LightSyncRecord>(*record) : std::nullopt, apply, save, group});
        return 1;
    }
    std::uint32_t LightSyncGroupsPresent() const override { return groupsPresent; }
    void SuspendProfileSwitching(bool suspend) override
    {
        requests << (suspend ? QStringLiteral("suspend") : QStringLiteral("resume"));
    }

    QString chosenFile;
    std::vector<FileDialogRequest> fileRequests;
    ProfileTable* callerTable = nullptr;
    ProfileTable profiles;
    QStringList requests;
    struct LightSyncSend
    {
        std::optional<LightSyncRecord> record; // none: the devices leave light sync
        int apply, save, group;
    };
    std::vector<LightSyncSend> lightSyncSends;
    std::uint32_t groupsPresent = 1;

    TestKeys keys;

private:
    QWidget mainWindow_;
    ControlFactory controls_;
};

} // namespace j460::test
