#include "macro/MacroStore.h"

#include "support/FileIo.h"

#include <QDir>

#include <algorithm>
#include <utility>

namespace j460 {
namespace {

constexpr std::uint8_t kAdoptedDelayFlags = AssignmentRecord::kKeepDelays | AssignmentRecord::kInsertAfter;
constexpr std::int32_t kAdoptedFixedDelay = 20;
// Bytes 0..40 (name, repeat count, delays, repeat modes) are made anew for a
// macro read back from the keyboard; the shortcut choices after them stay.
constexpr std::size_t kAdoptedHeaderBytes = 41;

std::span<const std::uint8_t> AsBytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

} // namespace

AssignmentRecord MacroStoreImage::Record(int slot) const
{
    AssignmentRecord record;
    record.Assign(Slice<AssignmentRecord::kSize>(SlotOffset(slot)));
    return record;
}

void MacroStoreImage::SetRecord(int slot, const AssignmentRecord& record)
{
    std::ranges::copy(record.Bytes(), Slice<AssignmentRecord::kSize>(SlotOffset(slot)).begin());
}

std::uint16_t MacroStoreImage::ComputedChecksum() const
{
    return AdditiveChecksum16(Bytes().first<kChecksumOffset>(), kChecksumStart);
}

MacroStore::MacroStore(QString configFolder) : configFolder_(std::move(configFolder)) {}

QString MacroStore::FilePath() const
{
    return configFolder_ + QString::fromLatin1(kMacroStoreFile);
}

void MacroStore::LoadMacroStore(bool showInList)
{
    const auto bytes = ReadExactFile(FilePath(), MacroStoreImage::kSize);
    const bool good = bytes && image_.Assign(AsBytes(*bytes)) && image_.Count() <= kMaxMacros
                   && image_.StoredChecksum() == image_.ComputedChecksum();
    if (!good) {
        image_.Clear();
        SaveMacroStore();
    }
    if (!showInList)
        return;
    for (int i = 0; i < Count(); ++i) {
        AssignmentRecord record = Macro(i);
        record.TerminateName();
        image_.SetRecord(i, record);
    }
    if (view_)
        view_->ListReset(Names());
}

bool MacroStore::SaveMacroStore()
{
    QDir().mkdir(configFolder_);
    image_.Seal();
    const auto bytes = image_.Bytes();
    return WriteWholeFile(FilePath(), QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QStringList MacroStore::Names() const
{
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names.append(MacroName(i));
    return names;
}

void MacroStore::SelectMacro(int index)
{
    selected_ = InRange(index) ? index : -1;
    if (selected_ < 0) {
        ResetWorkingRecord();
    } else {
        const AssignmentRecord stored = Macro(selected_);
        working_.SetName(stored.Name());
        working_.SetBlock(stored.Block());
    }
    if (view_)
        view_->SelectionChanged(selected_);
}

bool MacroStore::StoreWorkingRecord(int index)
{
    if (!InRange(index))
        return false;
    if (view_)
        view_->ListEntryChanged(index, working_.Name());
    image_.SetRecord(index, working_);
    return true;
}

bool MacroStore::SetNameAndStore(int index, const QString& name)
{
    if (!InRange(index) || name.isEmpty())
        return false;
    working_.SetName(name);
    return StoreWorkingRecord(index);
}

bool MacroStore::RenameMacro(int index, const QString& name, bool alsoWorking)
{
    if (!InRange(index) || name.isEmpty())
        return false;
    AssignmentRecord record = Macro(index);
    record.SetName(name);
    image_.SetRecord(index, record);
    if (view_)
        view_->ListEntryChanged(index, record.Name());
    if (alsoWorking)
        working_.SetName(name);
    return true;
}

int MacroStore::FindMacroByName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (MacroName(i) == name)
            return i;
    }
    return -1;
}

int MacroStore::FindMacroByContent(const ActionBlock& block, int from) const
{
    for (int i = std::max(from, 0); i < Count(); ++i) {
        if (Macro(i).Block().SameContent(block))
            return i;
    }
    return -1;
}

int MacroStore::AddMacro(const QString& name)
{
    if (Count() >= kMaxMacros)
        return -1;
    if (view_)
        view_->ListEntryAdded(QString());
    ResetWorkingRecord();
    const int index = Count();
    image_.SetCount(index + 1);
    if (name.isEmpty())
        StoreWorkingRecord(index);
    else
        SetNameAndStore(index, name);
    if (view_)
        view_->WorkingNameShown(working_.Name());
    return index;
}

int MacroStore::AddMacroWithContent(const QString& name, const AssignmentRecord& record)
{
    if (Count() >= kMaxMacros)
        return -1;
    AssignmentRecord stored = record;
    stored.CopyHeaderFrom(AssignmentRecord::Default());
    stored.SetName(name);
    const int index = Count();
    image_.SetRecord(index, stored);
    image_.SetCount(index + 1);
    return index;
}

void MacroStore::DeleteMacro(int index)
{
    if (!InRange(index))
        return;
    if (view_)
        view_->ListEntryRemoved(index);
    for (int i = index; i + 1 < Count(); ++i)
        image_.SetRecord(i, Macro(i + 1));
    image_.SetCount(Count() - 1);
    SelectMacro(std::min(selected_, Count() - 1));
}

bool MacroStore::NameUnnamedMacros(bool all)
{
    bool named = false;
    for (int i = 0; i < Count(); ++i) {
        if ((!all && i != selected_) || !MacroName(i).isEmpty())
            continue;
        const QString name = FirstFreeName("New-%05d", 1, kMaxMacros);
        if (name.isEmpty())
            break;
        RenameMacro(i, name, i == selected_);
        named = true;
    }
    return named;
}

QString MacroStore::FirstFreeName(const char* pattern, int first, int last) const
{
    for (int n = first; n <= last; ++n) {
        const QString name = QString::asprintf(pattern, n);
        if (FindMacroByName(name) < 0)
            return name;
    }
    return {};
}

QString MacroStore::NumberedVariant(const QString& name, int n)
{
    const QString suffix = QStringLiteral("#%1").arg(n);
    return name.left(AssignmentRecord::kMaxNameLength - suffix.size()) + suffix;
}

int MacroStore::ImportMacroRecord(const AssignmentRecord& record)
{
    if (Count() >= kMaxMacros)
        return -1;
    const AssignmentRecord kept = working_;

    // At most 100 names are in use, so one of the first 101 tried is free.
    QString name = record.Name();
    for (int n = 1; FindMacroByName(name) >= 0 && n <= kMaxMacros; ++n)
        name = NumberedVariant(record.Name(), n);

    int slot = FindMacroByName(QString());
    if (slot < 0)
        slot = AddMacro(name);
    if (slot < 0)
        return -1;
    working_ = record;
    working_.CopyHeaderFrom(kept);
    // Stored even without a name (a file may carry none); it is named below.
    working_.SetName(name);
    StoreWorkingRecord(slot);
    NameUnnamedMacros(true);
    SelectMacro(slot);
    return slot;
}

bool MacroStore::CanExportWorkingRecord(int editorEventCount) const
{
    return Count() >= 1 && selected_ >= 0 && editorEventCount >= 1 && !working_.Name().isEmpty();
}

void MacroStore::AdoptDeviceMacro(AssignmentRecord& record)
{
    const ActionBlock block = record.Block();
    if (block.EventCountByte() == 0)
        return;
    LoadMacroStore(false);
    const AssignmentRecord original = record;

    record.ClearHeaderBytes(kAdoptedHeaderBytes);
    record.SetDelayFlags(kAdoptedDelayFlags);
    record.SetFixedDelay(kAdoptedFixedDelay);
    const std::uint8_t repeat = block.RepeatByte();
    record.SetRepeatCount(repeat != 0 ? repeat : 1);
    const bool untilPress = block.RepeatsUntilPressed();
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
    RefreshMacroEditor(false);
}

void MacroStore::AdoptImportedMacro(AssignmentRecord& record)
{
    if (record.Block().EventCountByte() == 0)
        return;
    LoadMacroStore(false);
    const QString name = record.Name();
    const int byName = FindMacroByName(name);
    if (byName < 0) {
        AddAdoptedRecord(record, name);
        return;
    }
    const int byContent = FindMacroByContent(record.Block(), byName);
    if (byContent == byName)
        return;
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
    const int index = AddMacroWithContent(name, record);
    if (index < 0)
        return;
    record.SetName(MacroName(index));
    AssignmentRecord stored = Macro(index);
    stored.CopyHeaderFrom(record);
    image_.SetRecord(index, stored);
    SaveMacroStore();
    RefreshMacroEditor(false);
}

void MacroStore::RefreshMacroEditor(bool now)
{
    if (!view_ || !view_->IsOpenInMacroMode())
        return;
    if (!view_->IsShown() && !now) {
        ++pendingRefreshes_;
        return;
    }
    if (view_->IsShown() || pendingRefreshes_ > 0) {
        pendingRefreshes_ = 0;
        view_->Refresh();
    }
}

std::optional<AssignmentRecord> ReadMacroFile(const QString& path)
{
    const auto bytes = ReadExactFile(path, AssignmentRecord::kSize + 2);
    if (!bytes)
        return std::nullopt;
    AssignmentRecord record;
    record.Assign(AsBytes(*bytes));
    const auto stored = ReadLe16(reinterpret_cast<const std::uint8_t*>(bytes->constData()) + AssignmentRecord::kSize);
    if (AdditiveChecksum16(record.Bytes(), kMacroFileChecksumStart) != stored)
        return std::nullopt;
    return record;
}

bool WriteMacroFile(const QString& path, const AssignmentRecord& record)
{
    QByteArray bytes(reinterpret_cast<const char*>(record.Bytes().data()), AssignmentRecord::kSize);
    std::uint8_t checksum[2];
    WriteLe16(checksum, AdditiveChecksum16(record.Bytes(), kMacroFileChecksumStart));
    bytes.append(reinterpret_cast<const char*>(checksum), 2);
    return WriteWholeFile(path, bytes);
}

} // namespace j460
