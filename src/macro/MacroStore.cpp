/*
 * Keeps the user's macro library as one fixed-size byte image (a count, 100 record slots and a
 * 16-bit checksum) and moves it to and from its file whole. LoadMacroStore checks the file through
 * MacroStoreFromFileBytes; on failure it moves the old file aside and writes an empty, sealed
 * store. SaveMacroStore seals the checksum before writing. The session edits (append, store,
 * rename, remove) change only the in-memory image. The two Adopt methods reload the file first,
 * match a macro by its events or name, and add and save a new one where needed; free functions
 * read and write single-record ".macro" files with their own checksum seed.
 */
#include "macro/MacroStore.h"

#include "support/FileIo.h"
#include "support/Utf16Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace j460 {
namespace {

// These are the playback settings given to every macro read back from the keyboard: both delay
// flags set and a fixed delay of 20.
constexpr std::uint8_t kAdoptedDelayFlags = AssignmentRecord::kKeepDelays | AssignmentRecord::kInsertAfter;
constexpr std::int32_t kAdoptedFixedDelay = 20;
// Bytes 0..40 (name, repeat count, delays, repeat modes) are made anew for a
// macro read back from the keyboard; the shortcut choices after them stay.
constexpr std::size_t kAdoptedHeaderBytes = 41;

} // namespace

AssignmentRecord MacroStoreImage::Record(int slot) const
{
    AssignmentRecord record;
    // Copies the slot's kSize bytes into a fresh record with no range check here; callers pass
    // slots below Count() or below kMaxMacros.
    record.Assign(Slice<AssignmentRecord::kSize>(SlotOffset(slot)));
    return record;
}

bool MacroStoreImage::SlotHasName(int slot, QStringView name) const
{
    // The name field holds kMaxNameLength units plus a terminator, two bytes each; with the
    // 15-unit limit that is 32 bytes.
    constexpr std::size_t kNameBytes = 2 * (AssignmentRecord::kMaxNameLength + 1);
    return Utf16FieldEquals(Slice<kNameBytes>(SlotOffset(slot)), name);
}

void MacroStoreImage::SetRecord(int slot, const AssignmentRecord& record)
{
    // Only the slot's bytes change; the count and checksum are left as they are, so the image must
    // be sealed before it is saved.
    std::ranges::copy(record.Bytes(), Slice<AssignmentRecord::kSize>(SlotOffset(slot)).begin());
}

std::uint16_t MacroStoreImage::ComputedChecksum() const
{
    // Sums every byte before the checksum field from the kChecksumStart seed. The two checksum
    // bytes are left out, so Seal never changes its own input.
    return AdditiveChecksum16(Bytes().first<kChecksumOffset>(), kChecksumStart);
}

MacroStore::MacroStore(QString configFolder) : configFolder_(std::move(configFolder)) {}

void MacroStore::RemoveListener(const MacroStoreListener* listener)
{
    if (listener_ == listener)
        listener_ = nullptr;
}

void MacroStore::TellListener() const
{
    if (listener_)
        listener_->MacroStoreChanged();
}

QString MacroStore::FilePath() const
{
    return configFolder_ + QString::fromLatin1(kMacroStoreFile);
}

void MacroStore::LoadMacroStore()
{
    const auto bytes = ReadStoreFile();
    // A short, unreadable or missing file and a failed check all fall through to the reset below.
    if (const auto image = bytes ? MacroStoreFromFileBytes(*bytes) : std::nullopt) {
        image_ = *image;
        return;
    }
    // The damaged file is moved aside before the empty store is saved over its path. A missing
    // file is skipped inside KeepDamagedFile and simply gets a new empty store.
    KeepDamagedFile();
    image_.Clear();
    SaveMacroStore();
}

std::optional<QByteArray> MacroStore::ReadStoreFile() const
{
    return ReadExactFile(FilePath(), MacroStoreImage::kSize);
}

bool MacroStore::WriteStoreFile(QByteArrayView bytes)
{
    // The result is ignored because an existing folder also makes mkdir fail; WriteWholeFile's
    // result decides success.
    QDir().mkdir(configFolder_);
    return WriteWholeFile(FilePath(), bytes);
}

// The user's macros may still be rescued from a damaged file: it is moved
// aside, not overwritten. rename() replaces an older copy in one step.
void MacroStore::KeepDamagedFile() const
{
    if (!QFileInfo(FilePath()).isFile())
        return;
    const QString kept = FilePath() + QString::fromLatin1(kDamagedMacroStoreSuffix);
    // When the rename fails, no notice is sent.
    if (std::rename(QFile::encodeName(FilePath()).constData(), QFile::encodeName(kept).constData()) != 0)
        return;
    if (damageNotice_) {
        damageNotice_(QCoreApplication::translate("MacroStore",
                                                  "The macro library \"%1\" was damaged. It is kept as "
                                                  "\"%2\", and an empty library takes its place.")
                          .arg(FilePath(), kept));
    }
}

bool MacroStore::SaveMacroStore()
{
    // Sealing first makes the written checksum cover the count and slots as they stand now.
    image_.Seal();
    const auto bytes = image_.Bytes();
    return WriteStoreFile(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QStringList MacroStore::MacroNames() const
{
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names.append(MacroName(i));
    return names;
}

int MacroStore::FindMacroByName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        // The first match wins, so with duplicate names the lowest index is returned.
        if (image_.SlotHasName(i, name))
            return i;
    }
    return -1;
}

int MacroStore::FindMacroByContent(const ActionBlock& block, int from) const
{
    // A negative start is treated as 0; the result is the first match at or after it.
    for (int i = std::max(from, 0); i < Count(); ++i) {
        if (Macro(i).Block().SameContent(block))
            return i;
    }
    return -1;
}

QString MacroStore::FirstFreeName(const char* pattern, int first, int last) const
{
    for (int n = first; n <= last; ++n) {
        // For example, pattern "[%05d]" with n = 42 gives "[00042]". Each candidate costs a full
        // name scan.
        const QString name = QString::asprintf(pattern, n);
        if (FindMacroByName(name) < 0)
            return name;
    }
    return {};
}

QString MacroStore::NumberedVariant(const QString& name, int n)
{
    // For example, "VeryLongMacroName" (17 units) with n = 3: the suffix "#3" takes 2 units, so
    // the name is cut to 13, giving "VeryLongMacro#3" (15 units).
    const QString suffix = QStringLiteral("#%1").arg(n);
    return name.left(AssignmentRecord::kMaxNameLength - suffix.size()) + suffix;
}

int MacroStore::AddMacroWithContent(const QString& name, const AssignmentRecord& record)
{
    AssignmentRecord stored = record;
    // Only the events of the given record survive. The name is set after the default header is
    // copied, so that copy cannot replace it.
    stored.CopyHeaderFrom(AssignmentRecord::Default());
    stored.SetName(name);
    return AppendMacro(stored);
}

int MacroStore::AppendMacro(const AssignmentRecord& record)
{
    // A full store (count of 100 or more) is left untouched.
    if (IsFull())
        return -1;
    const int index = Count();
    image_.SetRecord(index, record);
    // The count is raised only after the slot is written.
    image_.SetCount(index + 1);
    return index;
}

void MacroStore::StoreMacro(int index, const AssignmentRecord& record)
{
    if (HasMacro(index))
        image_.SetRecord(index, record);
}

void MacroStore::SetMacroName(int index, const QString& name)
{
    if (!HasMacro(index))
        return;
    AssignmentRecord record = Macro(index);
    record.SetName(name);
    image_.SetRecord(index, record);
}

void MacroStore::RemoveMacro(int index)
{
    if (!HasMacro(index))
        return;
    // Each later record moves down one slot; the last slot's old bytes stay in the image past the
    // new count.
    for (int i = index; i + 1 < Count(); ++i)
        image_.SetRecord(i, Macro(i + 1));
    image_.SetCount(Count() - 1);
}

void MacroStore::TerminateStoredNames()
{
    for (int i = 0; i < Count(); ++i) {
        AssignmentRecord record = Macro(i);
        record.TerminateName();
        image_.SetRecord(i, record);
    }
}

void MacroStore::AdoptDeviceMacro(AssignmentRecord& record)
{
    // The block is copied before the header bytes are rewritten, because its repeat and event data
    // drive both the settings and the lookup below.
    const ActionBlock block = record.Block();
    // An empty macro (event count 0) is left as it is, and the store is not reloaded.
    if (block.EventCountByte() == 0)
        return;
    // Reloading replaces anything the in-memory image held that was not saved.
    LoadMacroStore();
    // This copy is taken before the header is cleared, so the store gets the record as read from
    // the keyboard, apart from what AddMacroWithContent resets.
    const AssignmentRecord original = record;

    record.ClearHeaderBytes(kAdoptedHeaderBytes);
    record.SetDelayFlags(kAdoptedDelayFlags);
    record.SetFixedDelay(kAdoptedFixedDelay);
    const std::uint8_t repeat = block.RepeatByte();
    // A repeat byte of 0 still stores a count of 1.
    record.SetRepeatCount(repeat != 0 ? repeat : 1);
    const bool untilPress = block.RepeatsUntilPressed();
    // Exactly one flag is set. A repeat of 3 without until-pressed gives (true, false, false); a
    // repeat of 0 gives (false, false, true).
    record.SetRepeatMode(!untilPress && repeat != 0, untilPress, !untilPress && repeat == 0);

    const int found = FindMacroByContent(block, 0);
    if (found >= 0) {
        record.SetName(MacroName(found));
    } else if (const QString name = FirstFreeName("[%05d]", 0, kMaxMacros - 1); !name.isEmpty()) {
        const int added = AddMacroWithContent(name, original);
        if (added >= 0) {
            record.SetName(MacroName(added));
            SaveMacroStore();
        }
    }
    // The store was reloaded from the file, so whoever shows it is told even
    // when nothing was added.
    TellListener();
}

void MacroStore::AdoptImportedMacro(AssignmentRecord& record)
{
    if (record.Block().EventCountByte() == 0)
        return;
    LoadMacroStore();
    const QString name = record.Name();
    const int byName = FindMacroByName(name);
    if (byName < 0) {
        AddAdoptedRecord(record, name);
        return;
    }
    // The search starts at byName. If it returns byName itself, the same-named macro already has
    // these events and the record keeps its name.
    const int byContent = FindMacroByContent(record.Block(), byName);
    if (byContent == byName)
        return;
    // Tries "name#1" to "name#100". The first free variant gets the record, and a variant held by
    // the macro with the same events is reused. If every variant belongs to another macro, nothing
    // changes.
    for (int n = 1; n <= kMaxMacros; ++n) {
        const QString variant = NumberedVariant(name, n);
        const int holder = FindMacroByName(variant);
        if (holder < 0) {
            AddAdoptedRecord(record, variant);
            return;
        }
        if (holder == byContent) {
            record.SetName(MacroName(holder));
            return;
        }
    }
}

void MacroStore::AddAdoptedRecord(AssignmentRecord& record, const QString& name)
{
    // The new slot starts with the default header; the record's own header is copied back over it
    // below so imported playback settings are kept.
    const int index = AddMacroWithContent(name, record);
    if (index < 0)
        return;
    // The name is set on the record before its header is copied, so the stored copy carries the
    // final name.
    record.SetName(MacroName(index));
    AssignmentRecord stored = Macro(index);
    stored.CopyHeaderFrom(record);
    image_.SetRecord(index, stored);
    SaveMacroStore();
    TellListener();
}

std::optional<MacroStoreImage> MacroStoreFromFileBytes(QByteArrayView bytes)
{
    MacroStoreImage image;
    // The checks run in order: size, assignment, count of at most 100, then checksum.
    const bool good = bytes.size() == static_cast<qsizetype>(MacroStoreImage::kSize)
        && image.Assign({reinterpret_cast<const std::uint8_t*>(bytes.data()), MacroStoreImage::kSize})
        && image.Count() <= MacroStoreImage::kMaxMacros && image.StoredChecksum() == image.ComputedChecksum();
    if (!good)
        return std::nullopt;
    // Every slot is cut, including unused ones past Count(). Only changed slots are rewritten,
    // after the checksum check, so the stored checksum holds again only after the next Seal.
    for (int slot = 0; slot < MacroStoreImage::kMaxMacros; ++slot) {
        AssignmentRecord record = image.Record(slot);
        if (record.CutEventCountToRoom())
            image.SetRecord(slot, record);
    }
    return image;
}

std::optional<AssignmentRecord> ReadMacroFile(const QString& path)
{
    // The file is one record followed by a 2-byte little-endian checksum.
    const auto bytes = ReadExactFile(path, AssignmentRecord::kSize + 2);
    return bytes ? MacroFromFileBytes(*bytes) : std::nullopt;
}

std::optional<AssignmentRecord> MacroFromFileBytes(QByteArrayView bytes)
{
    if (bytes.size() != static_cast<qsizetype>(AssignmentRecord::kSize + 2))
        return std::nullopt;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    AssignmentRecord record;
    record.Assign({data, AssignmentRecord::kSize});
    const auto stored = ReadLe16(data + AssignmentRecord::kSize);
    // The seed 0x9999 differs from the library's, so a library image fails here.
    if (AdditiveChecksum16(record.Bytes(), kMacroFileChecksumStart) != stored)
        return std::nullopt;
    record.CutEventCountToRoom();
    return record;
}

bool WriteMacroFile(const QString& path, const AssignmentRecord& record)
{
    QByteArray bytes(reinterpret_cast<const char*>(record.Bytes().data()), AssignmentRecord::kSize);
    std::uint8_t checksum[2];
    // The checksum covers only the record's bytes and is appended little-endian, matching
    // MacroFromFileBytes.
    WriteLe16(checksum, AdditiveChecksum16(record.Bytes(), kMacroFileChecksumStart));
    bytes.append(reinterpret_cast<const char*>(checksum), 2);
    return WriteWholeFile(path, bytes);
}

} // namespace j460
