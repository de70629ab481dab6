/*
 * Builds the default record and its macro block, and does the record's byte work. It handles the
 * UTF-16 name in the first 32 bytes, the repeat-mode bytes, and the 254-byte block kept at offset
 * 46. Block() hands out a copy, so a changed block only reaches the record through SetBlock, as
 * CutEventCountToRoom does. The header copies move only bytes that come before the block.
 */
#include "macro/AssignmentRecord.h"

#include "support/Utf16Text.h"

namespace j460 {
namespace {

constexpr std::uint8_t kMacroActionCode = 7; // text 7, "Assign Macro"
constexpr EventWord kDefaultFirstEvent = EventWord::Delay(10);

constexpr std::uint8_t kDefaultDelayFlags = AssignmentRecord::kKeepDelays | AssignmentRecord::kInsertAfter;
constexpr std::int32_t kDefaultFixedDelay = 20;

} // namespace

bool ActionBlock::SameContent(const ActionBlock& other) const
{
    // The raw count bytes are compared first, so two counts beyond 125 that differ are unequal
    // even though both blocks read as 125 events.
    if (EventCountByte() != other.EventCountByte())
        return false;
    for (int i = 0; i < EventCount(); ++i) {
        if (Event(i) != other.Event(i))
            return false;
    }
    return true;
}

ActionBlock ActionBlock::DefaultMacroBlock()
{
    ActionBlock block;
    block.SetKindByte(ActionBlock::kMacroKind);
    block.SetActionCode(kMacroActionCode);
    block.SetRepeatByte(1);
    // The count stays 0 while the first slot is preset with a 10 ms delay, so the block starts
    // empty.
    block.SetEventCount(0);
    block.SetEvent(0, kDefaultFirstEvent);
    return block;
}

AssignmentRecord AssignmentRecord::Default()
{
    AssignmentRecord record;
    record.SetRepeatCount(1);
    record.SetDelayFlags(kDefaultDelayFlags);
    record.SetFixedDelay(kDefaultFixedDelay);
    // Only the times mode is on.
    record.SetRepeatMode(true, false, false);
    record.SetBlock(ActionBlock::DefaultMacroBlock());
    return record;
}

QString AssignmentRecord::Name() const
{
    // The 32 bytes hold 15 UTF-16 units plus the terminator word at bytes 30..31 (2 × 15 = 30).
    return ReadUtf16Field(Slice<32>(0));
}

void AssignmentRecord::SetName(const QString& name)
{
    WriteUtf16Field(Slice<32>(0), name, kMaxNameLength);
}

void AssignmentRecord::SetRepeatMode(bool times, bool untilPress, bool untilRelease)
{
    SetU8(38, times ? 1 : 0);
    SetU8(39, untilPress ? 1 : 0);
    SetU8(40, untilRelease ? 1 : 0);
}

ActionBlock AssignmentRecord::Block() const
{
    ActionBlock block;
    block.Assign(Slice<ActionBlock::kSize>(kBlockOffset));
    return block;
}

void AssignmentRecord::SetBlock(const ActionBlock& block)
{
    std::ranges::copy(block.Bytes(), Slice<ActionBlock::kSize>(kBlockOffset).begin());
}

bool AssignmentRecord::CutEventCountToRoom()
{
    // The record is written back only when the count was actually cut.
    ActionBlock block = Block();
    if (!block.CutEventCountToRoom())
        return false;
    SetBlock(block);
    return true;
}

void AssignmentRecord::CopyHeaderFrom(const AssignmentRecord& other)
{
    // Bytes 0..45; the block from byte 46 on stays as it is.
    std::ranges::copy(other.Bytes().first<kHeaderSize>(), Bytes().begin());
}

void AssignmentRecord::CopyPlaybackFrom(const AssignmentRecord& other)
{
    // The name in bytes 0..31 is left untouched.
    const auto playback = other.Bytes().subspan(kPlaybackOffset, kHeaderSize - kPlaybackOffset);
    std::ranges::copy(playback, Bytes().begin() + kPlaybackOffset);
}

void AssignmentRecord::ClearHeaderBytes(std::size_t count)
{
    // A count above 46 is cut to the header size, so the block is never cleared; a count of zero
    // clears nothing.
    std::fill_n(Bytes().begin(), std::min(count, kHeaderSize), std::uint8_t{0});
}

} // namespace j460
