/*
 * Lays out one profile as a single byte image and reads or writes its parts at fixed offsets, one
 * after another: name, program path, 28 assignments, launch paths, texts, then the three keyboard
 * regions, the repeat values and the record checksum. Region accessors return separate copies, so
 * a change reaches the record only through the matching setter. Seal keeps the order the checksums
 * need: region checksums and key blocks first, and the record checksum last, because it covers all
 * of them.
 */
#include "model/ProfileRecord.h"

#include "model/AssignmentTemplates.h"
#include "support/Utf16Text.h"

#include <array>

namespace j460 {
namespace {

// Width of each launch-path and text field, the same 1042 bytes as the program path area. Seven of
// these make the 7294-byte stride per mode, and the text fields start at 9484 + 4 × 7294 = 38660,
// right after the launch paths.
constexpr std::size_t kPathField = 1042;

// Only the fifteen data bytes; the checksum after them is written by Seal in
// SettingsBlock::Default.
constexpr std::array<std::uint8_t, SettingsBlock::kDataSize> kDefaultSettings = {
    0x05, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02, 0x04, 0x00, 0x00, 0x07, 0x01, 0x02,
};
constexpr std::int32_t kDefaultRepeatDelay = 1;
constexpr std::int32_t kDefaultRepeatSpeed = 31;

// Gives "PROFILE1" to "PROFILE5" for n 0..4; ShownName treats a name equal to this as never given.
QString DefaultName(int n)
{
    return QStringLiteral("PROFILE%1").arg(n + 1);
}

// Returns a separate Region holding Region::kSize bytes from offset; changes to it reach the
// record only through SetRegionAt.
template <typename Region>
Region RegionAt(const ProfileRecord& record, std::size_t offset)
{
    Region region;
    region.Assign(record.Bytes().subspan(offset, Region::kSize));
    return region;
}

template <typename Region>
void SetRegionAt(ProfileRecord& record, std::size_t offset, const Region& region)
{
    std::ranges::copy(region.Bytes(), record.Bytes().subspan(offset, Region::kSize).begin());
}

} // namespace

std::uint16_t ProfileChecksum(std::span<const std::uint8_t> bytes)
{
    return AdditiveChecksum16(bytes, kProfileChecksumStart);
}

SettingsBlock SettingsBlock::Default()
{
    SettingsBlock settings;
    std::ranges::copy(kDefaultSettings, settings.Data().begin());
    settings.Seal();
    return settings;
}

ActionBlock KeyBlock::Block() const
{
    ActionBlock block;
    block.Assign(Bytes());
    return block;
}

void KeyBlock::SetBlock(const ActionBlock& block)
{
    std::ranges::copy(block.Bytes(), Bytes().begin());
}

// The checksum sits directly after the action block's bytes and covers only the first
// ActionBlock::kSize bytes.
bool KeyBlock::ChecksumValid() const
{
    return U16(ActionBlock::kSize) == ProfileChecksum(Slice<ActionBlock::kSize>(0));
}

void KeyBlock::Seal()
{
    SetU16(ActionBlock::kSize, ProfileChecksum(Slice<ActionBlock::kSize>(0)));
}

// Blocks are indexed mode × 7 + key, at 256 bytes each: mode 1, key 2 starts at 256 × 9 = 2304.
KeyBlock KeyBlockImage::Block(int mode, int key) const
{
    KeyBlock block;
    block.Assign(Bytes().subspan(Offset(mode, key), KeyBlock::kSize));
    return block;
}

void KeyBlockImage::SetBlock(int mode, int key, const KeyBlock& block)
{
    std::ranges::copy(block.Bytes(), Bytes().subspan(Offset(mode, key), KeyBlock::kSize).begin());
}

// For n = 1, a name of "  PROFILE2 " trims to DefaultName(1) and is shown as profileWord + "2"; no
// space is added between the word and the number.
QString ProfileRecord::ShownName(const QString& name, int n, const QString& profileWord)
{
    const QString given = name.trimmed();
    return given.isEmpty() || given == DefaultName(n) ? profileWord + QString::number(n + 1) : given;
}

// All 28 macro-key slots get the same default assignment, and the remap table is sealed as
// constructed. The final Seal derives the key blocks and brings the name and repeat values under
// the record checksum.
ProfileRecord ProfileRecord::Default(int n)
{
    ProfileRecord record;
    record.SetSettings(SettingsBlock::Default());
    KeyRemapTable remap;
    remap.Seal();
    record.SetRemap(remap);

    AssignmentRecord assignment;
    assignment.SetBlock(DefaultKeyActionBlock());
    for (int mode = 0; mode < kKeyModes; ++mode) {
        for (int key = 0; key < kMacroKeys; ++key)
            record.SetAssignment(mode, key, assignment);
    }
    record.SetName(DefaultName(n));
    record.SetRepeatDelay(kDefaultRepeatDelay);
    record.SetRepeatSpeed(kDefaultRepeatSpeed);
    record.Seal();
    return record;
}

QString ProfileRecord::Name() const
{
    return ReadUtf16Field(NameArea());
}

void ProfileRecord::SetName(const QString& name)
{
    WriteUtf16Field(NameArea(), name, kMaxNameLength);
}

QString ProfileRecord::ProgramPath() const
{
    return ReadUtf16Field(PathArea());
}

void ProfileRecord::SetProgramPath(const QString& path)
{
    WriteUtf16Field(PathArea(), path, kMaxPathLength);
}

AssignmentRecord ProfileRecord::Assignment(int mode, int key) const
{
    AssignmentRecord record;
    record.Assign(Bytes().subspan(AssignmentOffset(mode, key), AssignmentRecord::kSize));
    return record;
}

void ProfileRecord::SetAssignment(int mode, int key, const AssignmentRecord& record)
{
    std::ranges::copy(record.Bytes(), Bytes().subspan(AssignmentOffset(mode, key), AssignmentRecord::kSize).begin());
}

QString ProfileRecord::LaunchPath(int mode, int key) const
{
    return ReadUtf16Field(Bytes().subspan(LaunchPathOffset(mode, key), kPathField));
}

void ProfileRecord::SetLaunchPath(int mode, int key, const QString& path)
{
    WriteUtf16Field(Bytes().subspan(LaunchPathOffset(mode, key), kPathField), path, kMaxPathLength);
}

QString ProfileRecord::Text(int mode, int key) const
{
    return ReadUtf16Field(Bytes().subspan(TextOffset(mode, key), kPathField));
}

void ProfileRecord::SetText(int mode, int key, const QString& text)
{
    WriteUtf16Field(Bytes().subspan(TextOffset(mode, key), kPathField), text, kMaxPathLength);
}

KeyBlockImage ProfileRecord::KeyBlocks() const
{
    return RegionAt<KeyBlockImage>(*this, kKeyBlocksOffset);
}

void ProfileRecord::SetKeyBlocks(const KeyBlockImage& blocks)
{
    SetRegionAt(*this, kKeyBlocksOffset, blocks);
}

SettingsBlock ProfileRecord::Settings() const
{
    return RegionAt<SettingsBlock>(*this, kSettingsOffset);
}

void ProfileRecord::SetSettings(const SettingsBlock& settings)
{
    SetRegionAt(*this, kSettingsOffset, settings);
}

KeyRemapTable ProfileRecord::Remap() const
{
    return RegionAt<KeyRemapTable>(*this, kRemapOffset);
}

void ProfileRecord::SetRemap(const KeyRemapTable& remap)
{
    SetRegionAt(*this, kRemapOffset, remap);
}

void ProfileRecord::Seal()
{
    SettingsBlock settings = Settings();
    settings.Seal();
    SetSettings(settings);
    KeyRemapTable remap = Remap();
    remap.Seal();
    SetRemap(remap);
    KeyBlockImage blocks = KeyBlocks();
    for (int mode = 0; mode < kKeyModes; ++mode) {
        for (int key = 0; key < kMacroKeys; ++key) {
            // A fresh KeyBlock takes the assignment's action block, so the key block sent to the
            // keyboard mirrors the assignment whatever the old block held.
            KeyBlock block;
            block.SetBlock(Assignment(mode, key).Block());
            block.Seal();
            blocks.SetBlock(mode, key, block);
        }
    }
    SetKeyBlocks(blocks);
    SealRecord();
}

void ProfileRecord::CutEventCountsToRoom()
{
    bool cut = false;
    // The key blocks are read once, before any assignment changes, so the check below sees them as
    // they were before this call.
    const KeyBlockImage blocks = KeyBlocks();
    for (int mode = 0; mode < kKeyModes; ++mode) {
        for (int key = 0; key < kMacroKeys; ++key) {
            AssignmentRecord assignment = Assignment(mode, key);
            if (assignment.CutEventCountToRoom()) {
                SetAssignment(mode, key, assignment);
                cut = true;
            }
            // A key block beyond kMaxEvents also calls for sealing, even when its assignment
            // needed no cut. Once cut is true, the block is no longer looked at.
            cut = cut || blocks.Block(mode, key).Block().EventCountByte() > ActionBlock::kMaxEvents;
        }
    }
    // Sealing makes the key blocks, which go to the keyboard, from the cut assignments.
    if (cut)
        Seal();
}

} // namespace j460
