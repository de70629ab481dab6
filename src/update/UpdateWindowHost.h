#pragma once

#include "skin/DialogHost.h"

#include <QString>

namespace j460 {

class FirmwareUpdateRun;
class TClassDevice;

// What the update window needs of the program around it.
class UpdateWindowHost : public virtual DialogHost
{
public:
    virtual bool ProgramEnding() const = 0;

    // The device table.
    virtual int DeviceCount() const = 0;
    virtual TClassDevice* DeviceAt(int slot) const = 0;
    virtual TClassDevice* CurrentDevice() const = 0;

    // The main window's update controls show how many updates are due.
    virtual void SetUpdateCount(int count) = 0;
    virtual FirmwareUpdateRun& FirmwareUpdate() = 0;

    // The skinned question or notice box: 1 for "Ok", 2 otherwise.
    virtual int ShowMessageBox(const QString& skinFile, const QString& message, const QString& title) = 0;
    // Automatic profile switching waits while the window is shown.
    virtual void SuspendProfileSwitching(bool suspend) = 0;
    // While firmware is written the main window's controls and its tray menu
    // take no clicks, so nothing else reaches the keyboard. Calls nest.
    virtual void LockMainWindow(bool lock) = 0;

protected:
    ~UpdateWindowHost() = default;
};

} // namespace j460
