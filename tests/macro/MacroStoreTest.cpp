/*
 * Tests a macro store kept in one fixed-size file and the editing session that mirrors that store
 * into an editor view. Each test gets a fresh temporary directory. The fixture's session, built on
 * the store and a FakeEditor, loads in SetUp, so the file exists before any test body runs. Tests
 * drive the store directly or through the session, then check the store's contents, the file's
 * bytes and the fake editor's list, selection and refresh count. The last two tests build their
 * own store and sessions to check how adoptions reach sessions that come and go.
 */
#include "macro/MacroEditSession.h"
#include "macro/MacroStore.h"

#include "support/FileIo.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace j460;

namespace {

// The editor as a list of names the session keeps in step.
class FakeEditor : public MacroEditorView
{
public:
    // Mirrors the editor's list. ListEntryChanged and ListEntryRemoved index it directly, so they
    // assume the session sends only indexes inside the list.
    QStringList list;
    // Holds -1 when nothing is selected, which the delete test expects once the last macro is
    // gone.
    int selection = -1;
    QString nameField;
    // The session reads open and shown when it decides whether to refresh now or only count a
    // pending refresh.
    bool open = true;
    bool shown = false;
    // Counts Refresh calls, the only sign that a refresh reached the editor.
    int refreshes = 0;

    void ListReset(const QStringList& names) override { list = names; }
    void ListEntryAdded(const QString& name) override { list.append(name); }
    void ListEntryChanged(int index, const QString& name) override { list[index] = name; }
    void ListEntryRemoved(int index) override { list.removeAt(index); }
    void SelectionChanged(int index) override { selection = index; }
    void WorkingNameShown(const QString& name) override { nameField = name; }
    bool IsOpenInMacroMode() const override { return open; }
    bool IsShown() const override { return shown; }
    void Refresh() override { ++refreshes; }
};

// Builds a default macro block holding exactly the given words in order. The count is set first,
// then each word is written at 0, 1, and so on. An empty list gives a block with no events.
ActionBlock Events(std::initializer_list<std::uint16_t> words)
{
    ActionBlock block = ActionBlock::DefaultMacroBlock();
    block.SetEventCount(static_cast<int>(words.size()));
    int i = 0;
    for (std::uint16_t word : words)
        block.SetEvent(i++, EventWord(word));
    return block;
}

// Gives a default record a name and the block from Events. The name may be empty, as device macros
// arrive unnamed.
AssignmentRecord Named(const QString& name, std::initializer_list<std::uint16_t> words)
{
    AssignmentRecord record = AssignmentRecord::Default();
    record.SetName(name);
    record.SetBlock(Events(words));
    return record;
}

class MacroStoreTest : public testing::Test
{
protected:
    // The fixture's file does not exist yet, so this first load creates it empty and fills the
    // editor list from it.
    void SetUp() override { session.LoadMacroStore(true); }

    // Returns an empty array when the file cannot be opened, so a missing file never equals a real
    // store image.
    QByteArray FileBytes() const
    {
        QFile file(store.FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // ASSERT_TRUE inside this void helper ends only the helper, not the calling test.
    void WriteFile(const QByteArray& bytes) const { ASSERT_TRUE(WriteWholeFile(store.FilePath(), bytes)); }

    // Adds straight to the store, bypassing the session, so the editor list does not follow.
    // Returns the new index, or -1 when the store is full.
    int Add(const QString& name, std::initializer_list<std::uint16_t> words)
    {
        return store.AddMacroWithContent(name, Named(name, words));
    }

    // Declared before store and session, so the directory exists before the store takes its path
    // and is removed only after both are destroyed.
    QTemporaryDir dir;
    FakeEditor editor;
    MacroStore store{dir.path() + QStringLiteral("/config/")};
    MacroEditSession session{store, editor};
};

// The exact bytes of a store with no macros: 30004 bytes, all zero except the last two.
QByteArray EmptyStoreFile()
{
    QByteArray bytes(30004, '\0');
    bytes[30002] = char(0xDB);
    bytes[30003] = char(0xDB);
    return bytes;
}

TEST_F(MacroStoreTest, DamagedFilesLoadEmptyAndAreRewritten)
{
    EXPECT_EQ(FileBytes(), EmptyStoreFile()) << "a missing file is created empty";

    Add(QStringLiteral("Fight"), {0x0004, 0x4004});
    ASSERT_TRUE(store.SaveMacroStore());
    const QByteArray good = FileBytes();
    ASSERT_EQ(good.size(), 30004);

    // Differs from an empty file only in byte 0 and byte 30002, each raised by 101, and must still
    // be rejected.
    QByteArray tooMany = EmptyStoreFile();
    tooMany[0] = 101;
    tooMany[30002] = char(0xDB + 101);
    // Four damaged forms: one byte short, one byte long, a good image with the byte at offset 100
    // changed, and tooMany.
    const QByteArray damaged[] = {good.left(30003), good + '\0', QByteArray(good).replace(100, 1, "\x7F"), tooMany};
    for (const QByteArray& bytes : damaged) {
        WriteFile(bytes);
        // Each damaged load must leave the store empty and put the empty image back on disk.
        session.LoadMacroStore(true);
        EXPECT_EQ(store.Count(), 0);
        EXPECT_EQ(FileBytes(), EmptyStoreFile());
    }

    // Writing the good bytes back and loading them shows the earlier empty results came from the
    // damage alone.
    WriteFile(good);
    session.LoadMacroStore(true);
    EXPECT_EQ(editor.list, QStringList{QStringLiteral("Fight")});
}

TEST_F(MacroStoreTest, ADamagedFileIsKeptBesideBeforeTheEmptyStoreReplacesIt)
{
    QStringList notices;
    // Collects each damage notice; the count at the end shows one notice per damaged file.
    store.SetDamageNotice([&](const QString& text) { notices.append(text); });
    const QString kept = store.FilePath() + QStringLiteral(".damaged");
    Add(QStringLiteral("Fight"), {0x0004, 0x4004});
    ASSERT_TRUE(store.SaveMacroStore());
    const QByteArray older = FileBytes().left(30003);
    const QByteArray newer = FileBytes() + 'x';

    // Both passes use the same kept path, so the second damaged copy must replace the first.
    for (const QByteArray& damaged : {older, newer}) {
        WriteFile(damaged);
        AssignmentRecord jump = Named(QStringLiteral("Jump"), {0x0005});
        // The adoption meets the damaged file, keeps its bytes at the .damaged path, starts from
        // an empty store and adds Jump as the only macro.
        store.AdoptImportedMacro(jump);
        QFile keptFile(kept);
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(keptFile.readAll(), damaged) << "the newest damaged file is kept";
        EXPECT_EQ(store.MacroNames(), QStringList{QStringLiteral("Jump")});
    }
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].contains(kept)) << notices[1].toStdString();

    // Loading the intact store that the adoption left behind must raise no third notice.
    store.LoadMacroStore();
    EXPECT_EQ(notices.size(), 2) << "an intact store says nothing";
}

TEST_F(MacroStoreTest, AnUnterminatedStoredNameIsCutOnTheNextRead)
{
    AssignmentRecord record = Named(QStringLiteral("ABCDEFGHIJKLMNO"), {0x0004});
    // Fifteen characters fill units 0 to 14; writing 'P' into the 16th leaves the stored name
    // without a terminator.
    record.Bytes()[30] = 'P'; // the 16th unit
    // Adding under the name x only makes slot 0 exist; the raw record then replaces it in the
    // image.
    store.AddMacroWithContent(QStringLiteral("x"), record);
    MacroStoreImage image = store.Image();
    image.SetRecord(0, record);
    // Seal follows SetRecord so the image written to disk is loaded as intact, as the next load
    // shows.
    image.Seal();
    WriteFile(QByteArray(reinterpret_cast<const char*>(image.Bytes().data()), 30004));

    // A plain store load keeps all sixteen characters; only the session's load cuts the name to
    // fifteen.
    store.LoadMacroStore();
    EXPECT_EQ(store.MacroName(0), QStringLiteral("ABCDEFGHIJKLMNOP"));
    session.LoadMacroStore(true);
    EXPECT_EQ(store.MacroName(0), QStringLiteral("ABCDEFGHIJKLMNO"));
    EXPECT_EQ(editor.list, QStringList{QStringLiteral("ABCDEFGHIJKLMNO")});
}

// Adds stored macros through the editor's own path, so the list follows.
void AddStored(MacroEditSession& session, const QString& name, std::initializer_list<std::uint16_t> words)
{
    // AddMacro reserves the slot and makes it the working record. The events are set on the
    // working record and only then stored at that index.
    const int index = session.AddMacro(name);
    session.WorkingRecord().SetBlock(Events(words));
    session.StoreWorkingRecord(index);
}

TEST_F(MacroStoreTest, ImportedNamesTakeTheNextFreeVariant)
{
    AddStored(session, QStringLiteral("Fight"), {1});
    AddStored(session, QStringLiteral("Fight#1"), {2});
    AddStored(session, QStringLiteral("LongNameOf15Chr"), {3});

    // Fight and Fight#1 are taken, so the import becomes Fight#2 in the next slot, 3, and keeps
    // its own events.
    const int fight = session.ImportMacroRecord(Named(QStringLiteral("Fight"), {9}));
    EXPECT_EQ(fight, 3);
    EXPECT_EQ(store.MacroName(fight), QStringLiteral("Fight#2"));
    EXPECT_EQ(store.Macro(fight).Block().Event(0), EventWord(9));

    // A 15-character name has no room for a suffix, so its last two characters give way:
    // LongNameOf15Chr becomes LongNameOf15C#1.
    const int longName = session.ImportMacroRecord(Named(QStringLiteral("LongNameOf15Chr"), {8}));
    EXPECT_EQ(store.MacroName(longName), QStringLiteral("LongNameOf15C#1"));
    EXPECT_EQ(editor.list,
              (QStringList{QStringLiteral("Fight"), QStringLiteral("Fight#1"), QStringLiteral("LongNameOf15Chr"),
                           QStringLiteral("Fight#2"), QStringLiteral("LongNameOf15C#1")}));
    // The import also selects the new macro in both the session and the editor.
    EXPECT_EQ(session.Selected(), longName);
    EXPECT_EQ(editor.selection, longName);
}

TEST_F(MacroStoreTest, ImportKeepsTheWorkingPlaybackSettingsAndReusesAnUnnamedSlot)
{
    AddStored(session, QStringLiteral("A"), {1});
    // An unnamed macro takes slot 1 and becomes the working record, whose repeat count is then set
    // to 7.
    session.AddMacro(QString());
    session.WorkingRecord().SetRepeatCount(7);

    AssignmentRecord file = Named(QStringLiteral("Imported"), {5, 6});
    file.SetRepeatCount(99);
    // The import fills that unnamed slot rather than adding a third. It takes the file's events
    // but keeps the working repeat count 7, not the file's 99.
    const int slot = session.ImportMacroRecord(file);
    EXPECT_EQ(slot, 1) << "the unnamed macro's slot";
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(store.Macro(1).RepeatCount(), 7);
    EXPECT_TRUE(store.Macro(1).Block().SameContent(file.Block()));

    // An import with no name is still stored with its events, under a generated New- name.
    const int unnamed = session.ImportMacroRecord(Named(QString(), {4}));
    EXPECT_EQ(store.MacroName(unnamed), QStringLiteral("New-00001")) << "events kept, name given";
    EXPECT_EQ(store.Macro(unnamed).Block().Event(0), EventWord(4));
}

TEST_F(MacroStoreTest, FullStoreRefusesNewMacros)
{
    // Fills every slot through the store, so each way of adding afterwards must fail with -1.
    for (int i = 0; i < MacroStore::kMaxMacros; ++i)
        Add(QStringLiteral("m%1").arg(i), {static_cast<std::uint16_t>(i)});
    EXPECT_EQ(session.AddMacro(QStringLiteral("x")), -1);
    EXPECT_EQ(store.AddMacroWithContent(QStringLiteral("x"), AssignmentRecord::Default()), -1);
    EXPECT_EQ(session.ImportMacroRecord(Named(QStringLiteral("x"), {1})), -1);
    AssignmentRecord fromKeyboard = Named(QString(), {0x7777});
    store.SaveMacroStore();
    // With no room, the device macro is not named.
    store.AdoptDeviceMacro(fromKeyboard);
    EXPECT_EQ(fromKeyboard.Name(), QString()) << "no room: the name stays empty";
}

TEST_F(MacroStoreTest, ContentIgnoresRepeatSettings)
{
    AssignmentRecord a = Named(QStringLiteral("A"), {1, 2});
    AssignmentRecord b = Named(QStringLiteral("B"), {1, 2});
    ActionBlock block = b.Block();
    // Kind and repeat bytes now differ from a's block, yet the content match ignores them.
    block.SetKindByte(0x88);
    block.SetRepeatByte(5);
    b.SetBlock(block);
    store.AddMacroWithContent(QStringLiteral("A"), a);
    // From 0, and from the negative -4, the search finds slot 0; from 1 there is no slot left to
    // match.
    EXPECT_EQ(store.FindMacroByContent(b.Block(), 0), 0);
    EXPECT_EQ(store.FindMacroByContent(b.Block(), 1), -1);
    EXPECT_EQ(store.FindMacroByContent(b.Block(), -4), 0);
}

TEST_F(MacroStoreTest, KeyboardMacrosAreNamedFromTheStoreOrAdded)
{
    Add(QStringLiteral("Known"), {1, 2});
    // The name [00000] is taken, so the next device macro must be numbered [00001].
    Add(QStringLiteral("[00000]"), {3});
    ASSERT_TRUE(store.SaveMacroStore());

    AssignmentRecord known = Named(QString(), {1, 2});
    ActionBlock block = known.Block();
    block.SetKindByte(0x88); // repeat until pressed
    block.SetRepeatByte(0);
    known.SetBlock(block);
    known.SetModifier(0, true);
    const QByteArray before = FileBytes();
    // The events match Known, so the record takes that name. It keeps its repeat-until-press mode
    // and modifier, and its count, delay flags and delay become the values checked below; nothing
    // is written.
    store.AdoptDeviceMacro(known);
    EXPECT_EQ(known.Name(), QStringLiteral("Known"));
    EXPECT_TRUE(known.RepeatUntilPress());
    EXPECT_FALSE(known.RepeatTimes());
    EXPECT_EQ(known.RepeatCount(), 1);
    EXPECT_EQ(known.DelayFlags(), 0x05);
    EXPECT_EQ(known.FixedDelay(), 20);
    EXPECT_TRUE(known.Modifier(0)) << "the shortcut choices stay";
    EXPECT_EQ(FileBytes(), before) << "nothing added, nothing written";

    AssignmentRecord unknown = Named(QString(), {7});
    block = unknown.Block();
    block.SetRepeatByte(3);
    unknown.SetBlock(block);
    // Unknown events are added under the next free bracketed number. The record keeps repeat 3,
    // but the stored copy gets the default count 1.
    store.AdoptDeviceMacro(unknown);
    EXPECT_EQ(unknown.Name(), QStringLiteral("[00001]"));
    EXPECT_TRUE(unknown.RepeatTimes());
    EXPECT_EQ(unknown.RepeatCount(), 3);
    store.LoadMacroStore();
    EXPECT_EQ(store.Count(), 3) << "written to the file";
    EXPECT_EQ(store.MacroName(2), QStringLiteral("[00001]"));
    EXPECT_EQ(store.Macro(2).RepeatCount(), 1) << "stored with the default settings";

    // A block with no events is neither named nor stored.
    AssignmentRecord empty = Named(QString(), {});
    store.AdoptDeviceMacro(empty);
    EXPECT_EQ(store.Count(), 3);
}

TEST_F(MacroStoreTest, ImportedProfileMacrosFindTheirNameOrAVariant)
{
    Add(QStringLiteral("Jump"), {1});
    Add(QStringLiteral("Jump#1"), {2});
    ASSERT_TRUE(store.SaveMacroStore());

    AssignmentRecord same = Named(QStringLiteral("Jump"), {1});
    // Same name and same events: nothing is added.
    store.AdoptImportedMacro(same);
    EXPECT_EQ(store.Count(), 2);

    AssignmentRecord storedAsVariant = Named(QStringLiteral("Jump"), {2});
    // The events equal Jump#1's, so the record is renamed to that entry instead of being stored
    // again.
    store.AdoptImportedMacro(storedAsVariant);
    EXPECT_EQ(storedAsVariant.Name(), QStringLiteral("Jump#1"));
    EXPECT_EQ(store.Count(), 2);

    // New events under a taken name go to the next free variant. Unlike the device path, the
    // record's repeat count 4 is stored with it.
    AssignmentRecord other = Named(QStringLiteral("Jump"), {3});
    other.SetRepeatCount(4);
    store.AdoptImportedMacro(other);
    EXPECT_EQ(other.Name(), QStringLiteral("Jump#2"));
    store.LoadMacroStore();
    ASSERT_EQ(store.Count(), 3);
    EXPECT_EQ(store.MacroName(2), QStringLiteral("Jump#2"));
    EXPECT_EQ(store.Macro(2).RepeatCount(), 4) << "the record's playback settings go with it";

    AssignmentRecord fresh = Named(QStringLiteral("Duck"), {5});
    store.AdoptImportedMacro(fresh);
    EXPECT_EQ(fresh.Name(), QStringLiteral("Duck"));
    store.LoadMacroStore();
    EXPECT_EQ(store.Count(), 4);
}

TEST_F(MacroStoreTest, DeletingMovesTheSelectionToTheNewLastEntry)
{
    AddStored(session, QStringLiteral("A"), {1});
    AddStored(session, QStringLiteral("B"), {2});
    AddStored(session, QStringLiteral("C"), {3});
    session.SelectMacro(2);
    // Deleting the selected last entry selects the new last one, B at 1, and loads it as the
    // working record.
    session.DeleteMacro(2);
    EXPECT_EQ(session.Selected(), 1);
    EXPECT_EQ(session.WorkingRecord().Name(), QStringLiteral("B"));
    // Deleting slot 0 shifts B down to 0, and the selection follows it.
    session.DeleteMacro(0);
    EXPECT_EQ(editor.list, QStringList{QStringLiteral("B")});
    EXPECT_EQ(store.MacroName(0), QStringLiteral("B"));
    EXPECT_EQ(session.Selected(), 0);
    // Deleting the only macro clears the selection to -1 in session and editor and resets the
    // working record to the default.
    session.DeleteMacro(0);
    EXPECT_EQ(session.Selected(), -1);
    EXPECT_EQ(editor.selection, -1);
    EXPECT_EQ(session.WorkingRecord(), AssignmentRecord::Default());
    // A delete on an empty store leaves the count at 0.
    session.DeleteMacro(0);
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(MacroStoreTest, DefaultNamesTakeTheSmallestFreeNumber)
{
    // No Copy- names are taken, so the search yields its lower bound, 0.
    EXPECT_EQ(store.FirstFreeName("Copy-%05d", 0, 99), QStringLiteral("Copy-00000"));
    session.AddMacro(QStringLiteral("New-00001"));
    session.AddMacro(QString());
    session.AddMacro(QString());
    session.SelectMacro(2);
    // With false, only the selected unnamed macro, slot 2, is named. New-00001 is taken, so it
    // gets New-00002, and slot 1 stays unnamed.
    EXPECT_TRUE(session.NameUnnamedMacros(false));
    EXPECT_EQ(store.MacroName(1), QString()) << "only the selected one";
    EXPECT_EQ(store.MacroName(2), QStringLiteral("New-00002"));
    EXPECT_EQ(session.WorkingRecord().Name(), QStringLiteral("New-00002"));
    // With true, the rest are named, so slot 1 gets New-00003. A second call finds nothing left
    // and returns false.
    EXPECT_TRUE(session.NameUnnamedMacros(true));
    EXPECT_EQ(store.MacroName(1), QStringLiteral("New-00003"));
    EXPECT_FALSE(session.NameUnnamedMacros(true));
    // An empty new name is refused, and so is slot 5, which lies past the three macros.
    EXPECT_FALSE(session.RenameMacro(1, QString(), false));
    EXPECT_FALSE(session.SetNameAndStore(5, QStringLiteral("x")));
}

TEST_F(MacroStoreTest, MacroFilesRoundTripAndRejectDamage)
{
    const QString path = dir.filePath(QStringLiteral("jump.macro"));
    const AssignmentRecord record = Named(QStringLiteral("Jump"), {0x0004, 0xC014, 0x4004});
    ASSERT_TRUE(WriteMacroFile(path, record));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // A .macro file is exactly 302 bytes.
    ASSERT_EQ(bytes.size(), 302);
    EXPECT_EQ(ReadMacroFile(path), record);

    // One byte short, one byte long, or byte 10 changed each make ReadMacroFile return nothing.
    const QByteArray damaged[] = {bytes.left(301), bytes + 'x', QByteArray(bytes).replace(10, 1, "\x01")};
    for (const QByteArray& bad : damaged) {
        ASSERT_TRUE(WriteWholeFile(path, bad));
        EXPECT_FALSE(ReadMacroFile(path));
    }
    EXPECT_FALSE(ReadMacroFile(dir.filePath(QStringLiteral("missing.macro"))));
}

// A count byte of 126..255 says more events than a block holds: it is cut to
// the block's room when a ".macro" file or the store is read.
TEST_F(MacroStoreTest, EventCountsBeyondTheBlocksRoomAreCutWhenRead)
{
    AssignmentRecord overfull = Named(QStringLiteral("Overfull"), {0x0004, 0x4004});
    ASSERT_EQ(store.AppendMacro(overfull), 0);
    for (const std::uint8_t count : {std::uint8_t(126), std::uint8_t(255)}) {
        // The count byte is written raw. Both the .macro read and the store load must cut it to
        // kMaxEvents.
        overfull.Bytes()[AssignmentRecord::kBlockOffset + 3] = count;
        const QString path = dir.filePath(QStringLiteral("overfull.macro"));
        ASSERT_TRUE(WriteMacroFile(path, overfull));
        EXPECT_EQ(ReadMacroFile(path)->Block().EventCountByte(), ActionBlock::kMaxEvents) << int(count);

        // The store, save and load steps run in this order, so the cut happens when the store file
        // is read back.
        store.StoreMacro(0, overfull);
        ASSERT_TRUE(store.SaveMacroStore());
        store.LoadMacroStore();
        EXPECT_EQ(store.Macro(0).Block().EventCountByte(), ActionBlock::kMaxEvents) << int(count);
    }
}

TEST_F(MacroStoreTest, ExportNeedsASelectedNamedMacroWithEvents)
{
    // With nothing selected the check fails. Once A is selected, it passes for 1 and fails for 0.
    EXPECT_FALSE(session.CanExportWorkingRecord(1));
    AddStored(session, QStringLiteral("A"), {1});
    session.SelectMacro(0);
    EXPECT_FALSE(session.CanExportWorkingRecord(0));
    EXPECT_TRUE(session.CanExportWorkingRecord(1));
}

TEST_F(MacroStoreTest, RefreshesWaitWhileTheEditorIsHidden)
{
    // While the editor is hidden, each request is only counted.
    session.RefreshMacroEditor(false);
    session.RefreshMacroEditor(false);
    EXPECT_EQ(session.PendingRefreshes(), 2);
    EXPECT_EQ(editor.refreshes, 0);
    // Passing true turns the two pending refreshes into a single Refresh call and clears the
    // count.
    session.RefreshMacroEditor(true);
    EXPECT_EQ(editor.refreshes, 1);
    EXPECT_EQ(session.PendingRefreshes(), 0);
    // Passing true with nothing pending does not refresh.
    session.RefreshMacroEditor(true);
    EXPECT_EQ(editor.refreshes, 1) << "nothing pending";
    editor.shown = true;
    // Once the editor is shown, even a false request refreshes at once. Once it is no longer open
    // in macro mode, requests are skipped.
    session.RefreshMacroEditor(false);
    EXPECT_EQ(editor.refreshes, 2);
    editor.open = false;
    session.RefreshMacroEditor(false);
    EXPECT_EQ(editor.refreshes, 2);
}

// The library outlives the editor's sessions: it adopts on its own, and tells
// a session only while that lives.
TEST(MacroLibraryTest, AdoptionsRefreshOnlyALiveSession)
{
    QTemporaryDir dir;
    MacroStore store(dir.path() + QStringLiteral("/config/"));
    FakeEditor editor;
    editor.shown = true;

    AssignmentRecord alone = Named(QString(), {1});
    // The store names device macros even when no session exists.
    store.AdoptDeviceMacro(alone);
    EXPECT_EQ(alone.Name(), QStringLiteral("[00000]")) << "no session needed";
    {
        // While this session lives, an adoption refreshes its shown editor exactly once.
        MacroEditSession session(store, editor);
        AssignmentRecord imported = Named(QStringLiteral("Jump"), {2});
        store.AdoptImportedMacro(imported);
        EXPECT_EQ(editor.refreshes, 1);
    }
    AssignmentRecord later = Named(QString(), {3});
    // After the session is destroyed, adoptions still name macros but no longer reach its editor.
    store.AdoptDeviceMacro(later);
    EXPECT_EQ(later.Name(), QStringLiteral("[00001]"));
    EXPECT_EQ(editor.refreshes, 1) << "the gone session's editor is left alone";
}

TEST(MacroLibraryTest, AnOlderSessionLeavingKeepsTheNewerOneListening)
{
    QTemporaryDir dir;
    MacroStore store(dir.path() + QStringLiteral("/config/"));
    FakeEditor editor;
    auto older = std::make_unique<MacroEditSession>(store, editor);
    MacroEditSession newer(store, editor);
    // Destroying the older session must not unhook the newer one. The next adoption counts as
    // pending on the newer session, because the editor is not shown.
    older.reset();

    AssignmentRecord fromKeyboard = Named(QString(), {1});
    store.AdoptDeviceMacro(fromKeyboard);
    EXPECT_EQ(newer.PendingRefreshes(), 1);
}

} // namespace
