// The profile menu's choice, the profile manager, profile files in and out,
// and the switch to a profile whose program opened a window.
#include "mainwindow/MainWindow.h"

#include "device/ImportedMacros.h"
#include "editors/ProfileEditor.h"
#include "model/ProfileRecord.h"
#include "skin/PrivateMessageEvent.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <utility>

namespace j460 {

void TForm1::SelectProfileOnSlot(int profile, int slot)
{
    const DeviceTable& devices = Devices();
    TClassDevice* device = devices.DeviceAt(slot >= 0 && slot < devices.DeviceCount() ? slot : devices.CurrentSlot());
    if (!device)
        return;
    device->SelectProfile(profile < 0 ? device->CurrentProfile() : profile);
    RefreshProfileCaption();
}

int TForm1::ManageProfiles(int mode, const QRect& placement)
{
    TClassDevice* device = CurrentDevice();
    if (!device)
        return -1;
    if (mode <= 0) {
        profileTable_.Clear();
        profileTable_.SetCurrentProfile(device->CurrentProfile());
        for (int profile = 0; profile < ProfileTable::kProfiles; ++profile) {
            if (const ProfileRecord* record = device->GetProfileRecord(profile, nullptr))
                profileTable_.ReadFrom(profile, *record);
        }
    }
    if (mode == 0
        && (!profileEditor_
            || profileEditor_->EditProfiles(QStringLiteral("skin_profile_manager.ini"), profileTable_, placement)
                != ProfileEditor::kResultOk))
        return -1;
    // The editor may have outlived the device it was opened for.
    device = CurrentDevice();
    if (!device)
        return -1;
    for (int profile = 0; profile < ProfileTable::kProfiles; ++profile) {
        if (ProfileRecord* record = device->GetProfileRecord(profile, nullptr))
            profileTable_.WriteTo(profile, *record);
    }
    if (!device->IsReady(false))
        device->KeepForNextConnection();
    device->RefreshProfilePrograms();
    RefreshProfileCaption();
    SelectProfileOnSlot(profileTable_.CurrentProfile(), Devices().CurrentSlot());
    return profileTable_.CurrentProfile();
}

void TForm1::PostSelectProfile(std::uintptr_t wParam)
{
    QCoreApplication::postEvent(
        this, new PrivateMessageEvent(PrivateMessage{MSG_SELECT_PROFILE, wParam, static_cast<std::intptr_t>(winId())}));
}

// A switch that comes while another is being written (its waits let messages
// in) waits its turn: taken in the middle, it was undone by the first, or cost
// that one the keyboard's answer. They are taken in order, so the last decides.
void TForm1::OnSelectProfile(const PrivateMessage& message)
{
    queuedSwitches_.push_back(message);
    if (std::exchange(switching_, true))
        return;
    while (!queuedSwitches_.empty()) {
        const PrivateMessage next = queuedSwitches_.front();
        queuedSwitches_.pop_front();
        SwitchToProfile(next);
    }
    switching_ = false;
}

// The profile becomes the keyboard's active one at once; what the user chose
// as the profile to start with ("Ok", "Apply") stays as it was.
void TForm1::SwitchToProfile(const PrivateMessage& message)
{
    const int profile = static_cast<int>(message.wParam & 0xFF);
    const int slot = static_cast<int>(message.wParam >> 8);
    if (profile >= ProfileTable::kProfiles || slot >= Devices().DeviceCount()
        || message.lParam != static_cast<std::intptr_t>(winId()))
        return;
    SelectProfileOnSlot(profile, slot);
    if (TClassDevice* device = Devices().DeviceAt(slot))
        device->CommitProfile(false);
    shell_.RestartTickReports(slot);
}

FileDialogRequest TForm1::ProfileDialogRequest(const TClassDevice& device, bool save) const
{
    FileDialogRequest request;
    request.save = save;
    request.defaultExtension = device.ProfileFileExtension();
    request.filter = QStringLiteral("%1|*%2").arg(device.ProfileFileTitle(), device.ProfileFileExtension());
    return request;
}

bool TForm1::AllDevicesAccept(const QString& path) const
{
    bool accepted = true;
    shell_.ForEachDevice([&](TClassDevice& device) { accepted = accepted && device.IsForeignProfilePath(path); });
    return accepted;
}

void TForm1::ExportProfile(int profile)
{
    TClassDevice* device = CurrentDevice();
    if (!device)
        return;
    FileDialogRequest request = ProfileDialogRequest(*device, true);
    if (const ProfileRecord* record = device->GetProfileRecord(profile, nullptr))
        request.fileName = record->Name();
    const QString path = setup_.chooseFile(request);
    if (path.isEmpty() || !AllDevicesAccept(path))
        return;
    device->TransferProfileFile(false, profile, path);
}

void TForm1::ImportProfile(int profile)
{
    TClassDevice* device = CurrentDevice();
    if (!device)
        return;
    const QString path = setup_.chooseFile(ProfileDialogRequest(*device, false));
    if (path.isEmpty() || !AllDevicesAccept(path))
        return;
    if (!device->TransferProfileFile(true, profile, path)) {
        // Without a word the user could not tell a wrong file from a failed click.
        ShowMessageBox(QStringLiteral("skin_message_hint.ini"),
                       tr("\"%1\" is not a profile of this keyboard, or it cannot be read. Nothing was changed.")
                           .arg(QFileInfo(path).fileName()));
        return;
    }
    AdoptImportedMacros(*device, shell_.Macros(), profile);
    SelectProfileOnSlot(device->CurrentProfile(), Devices().CurrentSlot());
}

} // namespace j460
