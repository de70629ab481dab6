#pragma once

#include <QString>

#include <cstdint>

namespace j460 {

class LightSyncRecord;

// The light-sync dialog as the main window reaches it.
class LightSyncEditor
{
public:
    static constexpr int kResultSaved = 1;

    // Edits the record in the skin's dialog; 1 when the user saved (then the
    // record holds the choice), 2 otherwise (the record is untouched).
    virtual int EditLightSync(const QString& skinFile, LightSyncRecord& record) = 0;
    // Devices came or went: the open dialog shows the groups present and,
    // with preview, hands its record to every device.
    virtual void RefreshLightSyncDevices(std::uint32_t groupsPresent, bool preview) = 0;

protected:
    ~LightSyncEditor() = default;
};

} // namespace j460
