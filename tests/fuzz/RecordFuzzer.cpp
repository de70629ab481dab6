// The program's record files as an import or the config folder brings them,
// their checksums made right so that the parsing behind them is reached. The
// first byte picks the file: a profile (".J460"), the macro store
// ("macro.kol") or one macro (".macro"). Everything is parsed from memory,
// and the macro stores keep "macro.kol" in memory: no input touches a file.
#include "FuzzSupport.h"

#include "device/ImportedMacros.h"
#include "device/KeyboardRig.h"
#include "macro/AssignmentDescription.h"
#include "model/ClassDevice5316.h"
#include "model/ProfileRecord.h"
#include "model/ProfileStore.h"
#include "support/Checksum.h"

using namespace j460;

namespace {

// A macro store whose "macro.kol" lives in memory.
class MemoryMacroStore final : public MacroStore
{
public:
    explicit MemoryMacroStore(QByteArray file = {}) : MacroStore(QString()), file_(std::move(file)) {}

private:
    std::optional<QByteArray> ReadStoreFile() const override { return file_; }
    bool WriteStoreFile(QByteArrayView bytes) override
    {
        file_ = bytes.toByteArray();
        return true;
    }
    void KeepDamagedFile() const override {}

    QByteArray file_;
};

test::KeyboardRig& Rig()
{
    static test::KeyboardRig rig;
    if (!rig.host.macros)
        rig.host.macros = std::make_unique<MemoryMacroStore>();
    return rig;
}

QString Describe(const AssignmentRecord& record)
{
    return DescribeAssignment(record, [](int n) { return QString::number(n); });
}

// The bytes, cut or padded with zeros to the size, the checksum at its end made right.
QByteArray Sealed(const QByteArray& bytes, qsizetype size, std::uint16_t checksumStart)
{
    QByteArray file = bytes.left(size);
    file.resize(size, '\0');
    auto* data = reinterpret_cast<std::uint8_t*>(file.data());
    WriteLe16(data + size - 2, AdditiveChecksum16({data, static_cast<std::size_t>(size - 2)}, checksumStart));
    return file;
}

void ImportProfile(const QByteArray& bytes)
{
    auto& device = static_cast<TClassDevice5316&>(Rig().Device());
    if (!device.ImportProfile(1, Sealed(bytes, ProfileRecord::kSize, kProfileChecksumStart)))
        std::abort(); // sealed, it must be taken
    const ProfileRecord& record = *device.GetProfileRecord(1, nullptr);
    for (int mode = 0; mode < 4; ++mode) {
        for (int key = 0; key < 7; ++key) {
            Describe(record.Assignment(mode, key));
            record.LaunchPath(mode, key);
            record.Text(mode, key);
        }
    }
    AdoptImportedMacros(device, Rig().host.Macros(), 1);
}

void LoadMacroStore(const QByteArray& bytes)
{
    MemoryMacroStore store(Sealed(bytes, MacroStoreImage::kSize, MacroStoreImage::kChecksumStart));
    store.LoadMacroStore();
    store.TerminateStoredNames();
    for (int i = 0; i < store.Count(); ++i) {
        Describe(store.Macro(i));
        store.FindMacroByContent(store.Macro(i).Block(), i + 1);
    }
    AssignmentRecord record = store.HasMacro(0) ? store.Macro(0) : AssignmentRecord::Default();
    store.AdoptImportedMacro(record);
}

void ImportMacroFile(const QByteArray& bytes)
{
    std::optional<AssignmentRecord> record = MacroFromFileBytes(
        Sealed(bytes, AssignmentRecord::kSize + 2, kMacroFileChecksumStart));
    if (!record)
        std::abort();
    Describe(*record);
    Rig().host.Macros().AdoptImportedMacro(*record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzz::EnsureApplication();
    const QByteArray bytes = fuzz::AsByteArray(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: ImportProfile(bytes); break;
    case 1: LoadMacroStore(bytes); break;
    default: ImportMacroFile(bytes); break;
    }
    return 0;
}
