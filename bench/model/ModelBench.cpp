// What a commit and a connection cost on the computer's side: sealing the five
// profiles, writing and reading their files, finding a macro by its events,
// reading a skin-sized INI file.
#include "macro/MacroStore.h"
#include "model/ProfileStore.h"
#include "support/IniFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace j460;

namespace {

void SealFiveProfiles(benchmark::State& state)
{
    // The folder does not exist, and this benchmark only seals in memory and never saves.
    ProfileStore store(QStringLiteral("/nonexistent/"));
    for (auto _ : state) {
        store.SealProfiles();
        // Reading the last profile's checksum keeps the sealing from being optimised away.
        benchmark::DoNotOptimize(store.Profile(4).StoredChecksum());
    }
}
BENCHMARK(SealFiveProfiles);

void SaveAndLoadFiveProfiles(benchmark::State& state)
{
    QTemporaryDir dir;
    ProfileStore store(dir.path() + u'/');
    for (auto _ : state) {
        // Each iteration writes the five files and reads them back, so both halves are timed
        // together.
        store.SaveProfiles(-1);
        store.LoadProfiles(-1);
    }
}
BENCHMARK(SaveAndLoadFiveProfiles);

void FindMacroByContentInAFullStore(benchmark::State& state)
{
    QTemporaryDir dir;
    MacroStore store(dir.path() + u'/');
    AssignmentRecord record = AssignmentRecord::Default();
    ActionBlock block = record.Block();
    block.SetEventCount(ActionBlock::kMaxEvents);
    for (int i = 0; i < MacroStore::kMaxMacros; ++i) {
        // Every macro has all kMaxEvents events and differs only in its last one, whose word is
        // its index; for example, macro 7 ends in word 7.
        block.SetEvent(ActionBlock::kMaxEvents - 1, EventWord(static_cast<std::uint16_t>(i)));
        record.SetBlock(block);
        store.AddMacroWithContent(QStringLiteral("m%1").arg(i), record);
    }
    // After filling, the block ends in word kMaxMacros - 1, so it matches only the last macro
    // added, which a search from the front reaches last.
    for (auto _ : state)
        benchmark::DoNotOptimize(store.FindMacroByContent(block, 0));
}
BENCHMARK(FindMacroByContentInAFullStore);

void ReadASkinSizedIniFile(benchmark::State& state)
{
    QString text = QStringLiteral("[SCREEN]\nNormal=Normal.bmp\nOver=Over.bmp\n[BUTTONPOS]\n");
    // Adds 200 button entries after the picture lines; for example, i = 2 gives
    // "KEY_2=6,10,40,40".
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("KEY_%1=%2,%3,40,40\n").arg(i).arg(i * 3).arg(i * 5);
    for (auto _ : state) {
        const IniFile ini = IniFile::FromText(text);
        benchmark::DoNotOptimize(ini.Entries(QStringLiteral("BUTTONPOS")).size());
    }
}
BENCHMARK(ReadASkinSizedIniFile);

} // namespace
