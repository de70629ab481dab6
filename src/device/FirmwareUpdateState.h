#pragma once

namespace j460 {

class TClassDevice;

// The program's firmware update state: the device a run updates, whether its
// download runs (the transport then refuses that device's ordinary
// transfers) and whether background work must wait. One object for the
// whole program, read by the devices and changed by the update run.
class FirmwareUpdateState
{
public:
    const TClassDevice* FirmwareTarget() const { return firmwareTarget_; }
    bool FirmwareUpdating() const { return firmwareUpdating_; }
    bool UpdateBusy() const { return updateBusy_; }

    void SetFirmwareTarget(const TClassDevice* device) { firmwareTarget_ = device; }
    void SetFirmwareUpdating(bool on) { firmwareUpdating_ = on; }
    void SetUpdateBusy(bool on) { updateBusy_ = on; }

private:
    const TClassDevice* firmwareTarget_ = nullptr;
    bool firmwareUpdating_ = false;
    bool updateBusy_ = false;
};

} // namespace j460
