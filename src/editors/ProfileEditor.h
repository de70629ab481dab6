#pragma once

#include <QRect>
#include <QString>

namespace j460 {

class ProfileTable;

// The profile manager as the main window reaches it: the five profiles'
// names and bound programs edited in a table of the caller's.
class ProfileEditor
{
public:
    static constexpr int kResultOk = 1;

    // Shows the skin's profile manager at the top-left corner of placement
    // (centred over the main window when it is empty); 1 when the user chose
    // "Ok", and then the table holds the edited names, programs and current
    // profile. Otherwise 2, and the table holds what "Profile Apply" or
    // "Import" last gave the caller, if anything.
    virtual int EditProfiles(const QString& skinFile, ProfileTable& table, const QRect& placement) = 0;

protected:
    ~ProfileEditor() = default;
};

} // namespace j460
