#pragma once

#include "macro/AssignmentRecord.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace j460 {

// The image of "macro.kol": count, 100 record slots, checksum.
class MacroStoreImage : public ByteImage<30004>
{
public:
    static constexpr int kMaxMacros = 100;
    static constexpr std::uint16_t kChecksumStart = 0xDBDB;
    static constexpr std::size_t kChecksumOffset = 30002;

    int Count() const { return U16(0); }
    void SetCount(int count) { SetU16(0, static_cast<std::uint16_t>(count)); }
    AssignmentRecord Record(int slot) const;
    void SetRecord(int slot, const AssignmentRecord& record);
    std::uint16_t StoredChecksum() const { return U16(kChecksumOffset); }
    std::uint16_t ComputedChecksum() const;
    void Seal() { SetU16(kChecksumOffset, ComputedChecksum()); }

private:
    static std::size_t SlotOffset(int slot) { return 2 + AssignmentRecord::kSize * static_cast<std::size_t>(slot); }
};
static_assert(sizeof(MacroStoreImage) == 30004);

// The macro editor as the store sees it: a list that mirrors the stored
// names, a name field, and a refresh when the store changed underneath.
class MacroEditorView
{
public:
    virtual ~MacroEditorView() = default;
    virtual void ListReset(const QStringList& names) = 0;
    virtual void ListEntryAdded(const QString& name) = 0;
    virtual void ListEntryChanged(int index, const QString& name) = 0;
    virtual void ListEntryRemoved(int index) = 0;
    virtual void SelectionChanged(int index) = 0;
    virtual void WorkingNameShown(const QString& name) = 0;
    virtual bool IsOpenInMacroMode() const = 0;
    virtual bool IsShown() const = 0;
    // Ends insert mode and recording, reloads the list, finds the working
    // record's macro again and shows it.
    virtual void Refresh() = 0;
};

// The user's library of up to 100 named macros, kept in "macro.kol", and
// the record the macro editor is working on.
class MacroStore
{
public:
    static constexpr int kMaxMacros = MacroStoreImage::kMaxMacros;

    explicit MacroStore(QString configFolder);

    void SetView(MacroEditorView* view) { view_ = view; }
    QString FilePath() const;

    // Reads the file; a missing or damaged one is replaced by an empty store at once.
    void LoadMacroStore(bool showInList);
    // False when the file could not be written (the store stays in memory).
    bool SaveMacroStore();

    int Count() const { return image_.Count(); }
    AssignmentRecord Macro(int index) const { return image_.Record(index); }
    QString MacroName(int index) const { return Macro(index).Name(); }
    const MacroStoreImage& Image() const { return image_; }

    AssignmentRecord& WorkingRecord() { return working_; }
    const AssignmentRecord& WorkingRecord() const { return working_; }
    static void ResetRecord(AssignmentRecord& record) { record = AssignmentRecord::Default(); }
    void ResetWorkingRecord() { ResetRecord(working_); }

    int Selected() const { return selected_; }
    // Selecting a macro loads its name and block into the working record and
    // keeps the record's playback settings; selecting none resets it.
    void SelectMacro(int index);

    bool StoreWorkingRecord(int index);
    bool SetNameAndStore(int index, const QString& name);
    bool RenameMacro(int index, const QString& name, bool alsoWorking);
    int FindMacroByName(const QString& name) const;
    int FindMacroByContent(const ActionBlock& block, int from) const;
    int AddMacro(const QString& name);
    int AddMacroWithContent(const QString& name, const AssignmentRecord& record);
    void DeleteMacro(int index);
    // True when at least one macro got a name.
    bool NameUnnamedMacros(bool all);

    // The first name of the pattern ("Copy-%05d", "[%05d]", "New-%05d") not
    // in use, numbers first..last; empty when all are taken.
    QString FirstFreeName(const char* pattern, int first, int last) const;
    // "name#n", the name cut so that the whole stays within 15 characters.
    static QString NumberedVariant(const QString& name, int n);

    // Adds the content of a ".macro" file as a new macro under a free variant
    // of its name and selects it; -1 when there is no room.
    int ImportMacroRecord(const AssignmentRecord& record);
    // Whether the working record can be exported: a macro selected, events, a name.
    bool CanExportWorkingRecord(int editorEventCount) const;

    void AdoptDeviceMacro(AssignmentRecord& record);
    void AdoptImportedMacro(AssignmentRecord& record);

    void RefreshMacroEditor(bool now);
    int PendingRefreshes() const { return pendingRefreshes_; }

private:
    bool InRange(int index) const { return index >= 0 && index < Count(); }
    QStringList Names() const;
    void AddAdoptedRecord(AssignmentRecord& record, const QString& name);

    QString configFolder_;
    MacroStoreImage image_;
    AssignmentRecord working_ = AssignmentRecord::Default();
    int selected_ = -1;
    int pendingRefreshes_ = 0;
    MacroEditorView* view_ = nullptr;
};

// A ".macro" file: one record and its checksum. Nothing for a file of the
// wrong size or checksum.
std::optional<AssignmentRecord> ReadMacroFile(const QString& path);
bool WriteMacroFile(const QString& path, const AssignmentRecord& record);

inline constexpr char kMacroStoreFile[] = "macro.kol";
inline constexpr char kMacroFileExtension[] = ".macro";
inline constexpr std::uint16_t kMacroFileChecksumStart = 0x9999;

} // namespace j460
