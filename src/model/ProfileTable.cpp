/*
 * Keeps the five profiles' names and program paths as UTF-16 fields at fixed offsets in the
 * table's byte image, and copies those areas raw between the table and a ProfileRecord.
 */
#include "model/ProfileTable.h"

#include "model/ProfileRecord.h"
#include "support/Utf16Text.h"

#include <algorithm>

namespace j460 {

QString ProfileTable::Name(int profile) const
{
    // Profile 2's name starts at byte 4 + 2 × 42 = 88. Its 42-byte area holds 21 UTF-16 units, one
    // more than kMaxNameLength.
    return ReadUtf16Field(Slice<kNameArea>(NameOffset(profile)));
}

void ProfileTable::SetName(int profile, const QString& name)
{
    WriteUtf16Field(Slice<kNameArea>(NameOffset(profile)), name, kMaxNameLength);
}

QString ProfileTable::ProgramPath(int profile) const
{
    return ReadUtf16Field(Slice<kPathArea>(PathOffset(profile)));
}

void ProfileTable::SetProgramPath(int profile, const QString& path)
{
    // Profile 4's path starts at 214 + 4 × 1042 = 4382 and ends at 5424, the image's size.
    WriteUtf16Field(Slice<kPathArea>(PathOffset(profile)), path, kMaxPathLength);
}

void ProfileTable::ReadFrom(int profile, const ProfileRecord& record)
{
    // Raw bytes are copied, without the length limit or text conversion of SetName and
    // SetProgramPath.
    std::ranges::copy(record.NameArea(), Slice<kNameArea>(NameOffset(profile)).begin());
    std::ranges::copy(record.PathArea(), Slice<kPathArea>(PathOffset(profile)).begin());
}

void ProfileTable::WriteTo(int profile, ProfileRecord& record) const
{
    std::ranges::copy(Slice<kNameArea>(NameOffset(profile)), record.NameArea().begin());
    std::ranges::copy(Slice<kPathArea>(PathOffset(profile)), record.PathArea().begin());
}

} // namespace j460
