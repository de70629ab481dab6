#pragma once

#include "macro/AssignmentRecord.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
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
    // Compared where it lies: a lookup by name copies no record.
    bool SlotHasName(int slot, QStringView name) const;
    void SetRecord(int slot, const AssignmentRecord& record);
    std::uint16_t StoredChecksum() const { return U16(kChecksumOffset); }
    std::uint16_t ComputedChecksum() const;
    void Seal() { SetU16(kChecksumOffset, ComputedChecksum()); }

private:
    static std::size_t SlotOffset(int slot) { return 2 + AssignmentRecord::kSize * static_cast<std::size_t>(slot); }
};
static_assert(sizeof(MacroStoreImage) == 30004);

// Told when the library was reloaded and changed underneath whoever shows
// it: a macro read back from the keyboard or from a profile was taken in.
class MacroStoreListener
{
public:
    virtual void MacroStoreChanged() = 0;

protected:
    ~MacroStoreListener() = default;
};

// The user's library of up to 100 named macros, kept in "macro.kol"; one for
// the whole program. The macro editor works on it through a MacroEditSession.
class MacroStore
{
public:
    static constexpr int kMaxMacros = MacroStoreImage::kMaxMacros;

    explicit MacroStore(QString configFolder);
    virtual ~MacroStore() = default;

    // At most one listener: a new one takes the place of the old.
    void SetListener(MacroStoreListener* listener) { listener_ = listener; }
    // Does nothing when another listener has taken its place since.
    void RemoveListener(const MacroStoreListener* listener);

    QString FilePath() const;
    // Reads the file; a missing or damaged one is replaced by an empty store
    // at once. A damaged one is first kept beside it as "macro.kol.damaged"
    // (replacing an older one), and the notice is told so.
    void LoadMacroStore();
    // Told the sentence the user sees about a damaged store that was kept.
    void SetDamageNotice(std::function<void(const QString&)> notice) { damageNotice_ = std::move(notice); }
    // False when the file could not be written (the store stays in memory).
    bool SaveMacroStore();

    int Count() const { return image_.Count(); }
    bool IsFull() const { return Count() >= kMaxMacros; }
    bool HasMacro(int index) const { return index >= 0 && index < Count(); }
    AssignmentRecord Macro(int index) const { return image_.Record(index); }
    QString MacroName(int index) const { return Macro(index).Name(); }
    QStringList MacroNames() const;
    const MacroStoreImage& Image() const { return image_; }

    int FindMacroByName(const QString& name) const;
    int FindMacroByContent(const ActionBlock& block, int from) const;
    // The first name of the pattern ("Copy-%05d", "[%05d]", "New-%05d") not
    // in use, numbers first..last; empty when all are taken.
    QString FirstFreeName(const char* pattern, int first, int last) const;
    // "name#n", the name cut so that the whole stays within 15 characters.
    static QString NumberedVariant(const QString& name, int n);

    // The record's block under the name, with the default playback settings;
    // -1 when the store is full.
    int AddMacroWithContent(const QString& name, const AssignmentRecord& record);

    // The edits a session is made of: in memory only, and an index that holds
    // no macro changes nothing. Appending gives the new index, -1 when full.
    int AppendMacro(const AssignmentRecord& record);
    void StoreMacro(int index, const AssignmentRecord& record);
    void SetMacroName(int index, const QString& name);
    // The macros after it move down one place.
    void RemoveMacro(int index);
    // A name read from the file may run past 15 units; the list shows it cut.
    void TerminateStoredNames();

    // Gives a macro read back from the keyboard playback settings made from
    // its block, and the name of the stored macro with the same events or of
    // a new one added under a free "[%05d]" name.
    void AdoptDeviceMacro(AssignmentRecord& record);
    // Keeps a profile macro's name when the macro of that name (or one of its
    // numbered variants) has the same events, else adds it under the name or
    // the first free variant.
    void AdoptImportedMacro(AssignmentRecord& record);

private:
    // The file layer: "macro.kol" in the configuration folder, read and
    // written whole. A store kept in memory (the fuzzer's) takes its place.
    virtual std::optional<QByteArray> ReadStoreFile() const;
    virtual bool WriteStoreFile(QByteArrayView bytes);
    virtual void KeepDamagedFile() const;

    void AddAdoptedRecord(AssignmentRecord& record, const QString& name);
    void TellListener() const;

    QString configFolder_;
    MacroStoreImage image_;
    MacroStoreListener* listener_ = nullptr;
    std::function<void(const QString&)> damageNotice_;
};

// "macro.kol" from its bytes: nothing for the wrong size, a count above 100 or
// a wrong checksum. Event counts beyond a block's room are cut.
std::optional<MacroStoreImage> MacroStoreFromFileBytes(QByteArrayView bytes);

// A ".macro" file: one record and its checksum. Nothing for a file of the
// wrong size or checksum.
std::optional<AssignmentRecord> ReadMacroFile(const QString& path);
// The same from a ".macro" file's bytes.
std::optional<AssignmentRecord> MacroFromFileBytes(QByteArrayView bytes);
bool WriteMacroFile(const QString& path, const AssignmentRecord& record);

inline constexpr char kMacroStoreFile[] = "macro.kol";
inline constexpr char kDamagedMacroStoreSuffix[] = ".damaged";
inline constexpr char kMacroFileExtension[] = ".macro";
inline constexpr std::uint16_t kMacroFileChecksumStart = 0x9999;

} // namespace j460
