#include "FileCommands.h"

#include "CommandOutput.h"

#include "app/ProgramShell.h"
#include "macro/MacroEditSession.h"
#include "macro/MacroStore.h"
#include "model/ProfileStore.h"
#include "support/FileIo.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace j460::cli {
namespace {

enum class StoreState { Missing, Intact, Damaged };

// Loading the store empties a damaged one; commands check first, so that a
// damaged store stays on disk for the user to rescue instead of being lost.
StoreState MacroStoreState(const MacroStore& store)
{
    if (!QFileInfo::exists(store.FilePath()))
        return StoreState::Missing;
    const auto bytes = ReadExactFile(store.FilePath(), MacroStoreImage::kSize);
    MacroStoreImage image;
    const bool intact = bytes
        && image.Assign({reinterpret_cast<const std::uint8_t*>(bytes->constData()), MacroStoreImage::kSize})
        && image.Count() <= MacroStore::kMaxMacros && image.StoredChecksum() == image.ComputedChecksum();
    return intact ? StoreState::Intact : StoreState::Damaged;
}

// The store loaded when its file is intact (or missing: then it stays empty
// and nothing is written); false after reporting a damaged one.
bool LoadIntactStore(Context& context, MacroStore& store)
{
    switch (MacroStoreState(store)) {
    case StoreState::Missing: return true;
    case StoreState::Intact: store.LoadMacroStore(); return true;
    case StoreState::Damaged: break;
    }
    Fail(context, QStringLiteral("%1 is damaged; it is left as it is").arg(store.FilePath()));
    return false;
}

void PrintMacros(Context& context, const MacroStore& store)
{
    QJsonArray list;
    for (int i = 0; i < store.Count(); ++i) {
        const int events = store.Macro(i).Block().EventCountByte();
        if (context.json)
            list.append(QJsonObject{{"index", i + 1}, {"name", store.MacroName(i)}, {"events", events}});
        else
            context.out << i + 1 << '\t' << store.MacroName(i) << '\t' << events << " events\n";
    }
    if (context.json)
        PrintJson(context, list);
}

// A stored macro by its name or, when no macro has that name, by its number
// in the list: a name the terminal cannot reproduce is still reachable.
int FindMacro(const MacroStore& store, const QString& nameOrNumber)
{
    const int named = store.FindMacroByName(nameOrNumber);
    if (named >= 0)
        return named;
    const std::optional<int> number = NumberIn(nameOrNumber, 1, store.Count());
    return number ? *number - 1 : -1;
}

} // namespace

QString AbsolutePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

int ListMacros(Context& context, const QStringList& /*operands*/)
{
    MacroStore store(context.configFolder);
    if (!LoadIntactStore(context, store))
        return kFailure;
    PrintMacros(context, store);
    return kSuccess;
}

int ExportMacro(Context& context, const QStringList& operands)
{
    MacroStore store(context.configFolder);
    if (!LoadIntactStore(context, store))
        return kFailure;
    const int index = FindMacro(store, operands[0]);
    if (index < 0)
        return Fail(context, QStringLiteral("no stored macro is named or numbered \"%1\"").arg(operands[0]));
    if (!WriteMacroFile(operands[1], store.Macro(index)))
        return Fail(context, QStringLiteral("cannot write %1").arg(operands[1]));
    return kSuccess;
}

int ImportMacro(Context& context, const QStringList& operands)
{
    const std::optional<AssignmentRecord> record = ReadMacroFile(operands[0]);
    if (!record)
        return Fail(context, QStringLiteral("%1 is not a macro file (wrong size or checksum)").arg(operands[0]));
    // Inside the running program its own store takes the macro, so that it
    // does not save its older copy over it later.
    std::optional<MacroStore> ownStore;
    MacroStore& store = context.runningShell ? context.runningShell->Macros() : ownStore.emplace(context.configFolder);
    if (!LoadIntactStore(context, store))
        return kFailure;
    const int slot = MacroEditSession(store).ImportMacroRecord(*record);
    if (slot < 0)
        return Fail(context, QStringLiteral("the macro store is full (%1 macros)").arg(MacroStore::kMaxMacros));
    if (!store.SaveMacroStore())
        return Fail(context, QStringLiteral("cannot write %1").arg(store.FilePath()));
    if (context.json)
        PrintJson(context, QJsonObject{{"index", slot + 1}, {"name", store.MacroName(slot)}});
    else
        context.out << "stored as \"" << store.MacroName(slot) << "\"\n";
    return kSuccess;
}

int ExportProfileFile(Context& context, const QStringList& operands)
{
    const std::optional<int> profile = ProfileIndex(operands[0]);
    if (!profile)
        return WrongUsage(context, QStringLiteral("profile numbers are 1 to %1").arg(kProfiles));
    const QString target = AbsolutePath(operands[1]);
    if (!ProfileStore(context.configFolder).IsForeignProfilePath(target))
        return Fail(context, QStringLiteral("%1 is one of the program's own profile files").arg(operands[1]));
    const QString source = ProfileFilePath(context.configFolder, *profile);
    const std::optional<ProfileRecord> record = ReadProfileFile(source);
    if (!record)
        return Fail(context, QStringLiteral("%1 is missing or damaged").arg(source));
    if (!WriteProfileFile(target, *record))
        return Fail(context, QStringLiteral("cannot write %1").arg(operands[1]));
    return kSuccess;
}

} // namespace j460::cli
