// The profile menu's choice, and profile files in and out.
#include "mainwindow/MainWindow.h"

#include "device/ImportedMacros.h"
#include "model/ProfileRecord.h"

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

FileDialogRequest TForm1::ProfileDialogRequest(const TClassDevice& device, bool save) const
{
    FileDialogRequest request;
    request.save = save;
    request.defaultExtension = device.ProfileFileExtension();
    request.filter = QStringLiteral("%1|*%2").arg(device.ProfileFileTitle(), device.ProfileFileExtension());
    request.folder = ProgramFolders().config;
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
    if (path.isEmpty() || !AllDevicesAccept(path) || !device->TransferProfileFile(true, profile, path))
        return;
    AdoptImportedMacros(*device, shell_.Macros(), profile);
    SelectProfileOnSlot(device->CurrentProfile(), Devices().CurrentSlot());
}

} // namespace j460
