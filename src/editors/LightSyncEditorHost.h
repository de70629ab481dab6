#pragma once

#include <cstdint>

namespace j460 {

class LightSyncRecord;

// What the light-sync dialog needs of the program around it: handing its
// record to the devices that take part, the device groups present, and
// quiet automatic profile switching while it is open.
class LightSyncEditorHost
{
public:
    // No record: the devices leave light sync. group -1: every group.
    // The number of device slots.
    virtual int SendLightSync(const LightSyncRecord* record, int apply, int save, int group) = 0;
    virtual std::uint32_t LightSyncGroupsPresent() const = 0;
    virtual void SuspendProfileSwitching(bool suspend) = 0;

protected:
    ~LightSyncEditorHost() = default;
};

} // namespace j460
