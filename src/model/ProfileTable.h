#pragma once

#include "support/ByteImage.h"

#include <QString>

#include <cstdint>
#include <span>

namespace j460 {

class ProfileRecord;

// The five profiles' names and bound programs with the current profile, as
// the main window hands them to the profile manager and takes them back.
class ProfileTable : public ByteImage<5424>
{
public:
    static constexpr int kProfiles = 5;
    static constexpr int kMaxNameLength = 20;
    static constexpr int kMaxPathLength = 520;
    static constexpr std::size_t kNameArea = 42;
    static constexpr std::size_t kPathArea = 1042;

    int CurrentProfile() const { return I32(0); }
    void SetCurrentProfile(int profile) { SetI32(0, profile); }

    QString Name(int profile) const;
    void SetName(int profile, const QString& name); // the first 20 characters
    QString ProgramPath(int profile) const;
    void SetProgramPath(int profile, const QString& path); // the first 520 characters

    // The table's entries of a profile from and into the profile's own record.
    void ReadFrom(int profile, const ProfileRecord& record);
    void WriteTo(int profile, ProfileRecord& record) const;

private:
    static std::size_t NameOffset(int profile) { return 4 + kNameArea * static_cast<std::size_t>(profile); }
    static std::size_t PathOffset(int profile) { return 214 + kPathArea * static_cast<std::size_t>(profile); }
};
static_assert(sizeof(ProfileTable) == 5424);

} // namespace j460
