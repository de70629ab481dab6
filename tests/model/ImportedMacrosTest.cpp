// An imported profile's macros join the macro store from every key mode,
// not only from the mode the profile is in.

#include "TestBlocks.h"
#include "../device/KeyboardRig.h"

#include "device/ImportedMacros.h"
#include "macro/MacroStore.h"
#include "model/ProfileStore.h"

#include <gtest/gtest.h>

namespace j460::test {
namespace {

AssignmentRecord MacroNamed(const QString& name, std::initializer_list<std::uint16_t> events)
{
    AssignmentRecord record = AssignmentRecord::Default();
    record.SetBlock(Block(ActionBlock::kMacroKind, 0, 1, events));
    record.SetName(name);
    return record;
}

TEST(ImportedMacros, ComeFromAKeyModeTheProfileIsNotIn)
{
    constexpr int kProfile = 1;
    constexpr int kMode = 2;
    constexpr int kKey = 3;
    KeyboardRig rig;
    TClassDevice& device = rig.Device();
    MacroStore& store = rig.host.Macros();
    store.LoadMacroStore();
    // Another macro already holds the name, so the imported one is renamed.
    ASSERT_EQ(store.AddMacroWithContent(QStringLiteral("Jump"), MacroNamed(QStringLiteral("Jump"), {0x0004, 0x4004})),
              0);
    ASSERT_TRUE(store.SaveMacroStore());

    ProfileRecord profile = *device.GetProfileRecord(kProfile, nullptr);
    ASSERT_NE(profile.KeyMode(), kMode);
    profile.SetAssignment(kMode, kKey, MacroNamed(QStringLiteral("Jump"), {0x002C, 0x402C}));
    const QString path = rig.host.folder.filePath(QStringLiteral("game.J460"));
    ASSERT_TRUE(WriteProfileFile(path, profile));
    ASSERT_TRUE(device.TransferProfileFile(true, kProfile, path));

    AdoptImportedMacros(device, store, kProfile);

    ASSERT_EQ(store.Count(), 2);
    const QString stored = store.MacroName(1);
    EXPECT_NE(stored, QStringLiteral("Jump"));
    EXPECT_EQ(store.Macro(1).Block().Event(0), EventWord(0x002C));
    EXPECT_EQ(device.GetModeKeyAssignment(kKey, kMode, kProfile)->Name(), stored);
}

} // namespace
} // namespace j460::test
