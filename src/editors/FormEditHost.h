#pragma once

#include "skin/DialogHost.h"

namespace j460 {

// What the profile and entry window needs of the program around it: for the
// one-line entry dialog, what every skinned dialog needs; for the profile
// manager, the profiles behind the table it edits.
class FormEditHost : public virtual DialogHost
{
public:
    // 1: writes the table it handed the window into the profiles and selects
    // its current profile; -1: reloads that table from the profiles and
    // re-selects. The current profile of the table afterwards.
    virtual int ManageProfiles(int mode) = 0;
    // A profile file into or out of profile n, through the file dialog.
    virtual void ImportProfile(int profile) = 0;
    virtual void ExportProfile(int profile) = 0;
    // No profile switches by itself while the profile manager is open.
    virtual void SuspendProfileSwitching(bool suspend) = 0;

protected:
    ~FormEditHost() = default;
};

} // namespace j460
