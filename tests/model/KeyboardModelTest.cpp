// The keyboard model against the keyboard emulator: what it sends, in which
// order, and what it makes of what the keyboard holds and reports.

#include "TestBlocks.h"
#include "../device/KeyboardRig.h"

#include "macro/MacroStore.h"
#include "model/AssignmentTemplates.h"
#include "model/KeyList.h"
#include "support/Checksum.h"
#include "support/FileIo.h"
#include "support/SystemHelpers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace j460::test {
namespace {

using Kind = sim::SeenTransfer::Kind;
using Region = sim::KeyboardMemory::Region;

// The ids the fake host keeps its timers under; tests fire them by hand with FireTimers instead of
// waiting for them.
constexpr int kApplyTimer = 100;
constexpr int kResyncTimer = 200;
constexpr int kPollTimer = 50;

// A block as the keyboard keeps it: the action block and its checksum.
QByteArray KeyboardBlock(const ActionBlock& block)
{
    // Copies the block's kSize bytes and pads them with zeros to the 256-byte slot each key has.
    QByteArray bytes(reinterpret_cast<const char*>(block.Bytes().data()), ActionBlock::kSize);
    bytes.resize(256);
    const auto data = reinterpret_cast<std::uint8_t*>(bytes.data());
    // The little-endian 16-bit additive checksum of the block, seeded with 0x8B82, goes straight
    // after the block bytes.
    WriteLe16(data + ActionBlock::kSize, AdditiveChecksum16({data, ActionBlock::kSize}, 0x8B82));
    return bytes;
}

void GiveBlock(TClassDevice& device, int key, const ActionBlock& block)
{
    // Starts from the key's current assignment, so only the block changes and the other fields
    // stay.
    AssignmentRecord record = *device.GetKeyAssignment(key, -1);
    record.SetBlock(block);
    // An ASSERT inside a void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(device.SetKeyAssignment(key, record, -1));
}

// The keyboard taken away and given back, each seen by the device table.
void Replug(KeyboardRig& rig)
{
    rig.keyboard.Unplug();
    rig.Settle();
    // The table is told after each step, so it sees the keyboard gone before it sees it back.
    rig.table.OnDeviceChange();
    rig.keyboard.Plug();
    rig.Settle();
    rig.table.OnDeviceChange();
}

class KeyboardModel : public testing::Test
{
protected:
    void SetUp() override
    {
        // The emulator's timing, such as answer delays, follows the rig's simulated clock, so
        // tests advance time without sleeping.
        rig.keyboard.SetTimeSource([this] { return rig.clock.Now(); });
    }

    void Connect()
    {
        rig.table.OnDeviceChange();
        ASSERT_TRUE(model().IsOpen());
        ASSERT_TRUE(model().SettingsRead());
    }

    // Downcasts the rig's generic device to reach the 5316 model's own methods.
    TClassDevice5316& model() { return static_cast<TClassDevice5316&>(rig.Device()); }

    // What the keyboard saw, one line a transfer: commands, feature reads,
    // block read requests and block writes by address; acknowledge polls
    // and the data reads of the block protocol left out.
    QStringList Exchange() const
    {
        QStringList lines;
        for (const sim::SeenTransfer& transfer : rig.keyboard.SeenTransfers()) {
            const auto byte = [&](int i) { return static_cast<std::uint8_t>(transfer.bytes[i]); };
            // The address is bytes 1 and 2 in little-endian order, printed as four hex digits: the
            // bytes 00 03 print as 0300.
            const auto address = [&] { return QStringLiteral("%1").arg(byte(1) | (byte(2) << 8), 4, 16, QChar(u'0')); };
            const QString id = QStringLiteral("%1").arg(byte(0), 2, 16, QChar(u'0'));
            if (transfer.kind == Kind::Output)
                lines << QStringLiteral("cmd %1").arg(byte(1), 2, 16, QChar(u'0'));
            else if (transfer.kind == Kind::GetFeature && byte(0) >= 0x10 && byte(0) <= 0x14)
                lines << QStringLiteral("get ") + id;
            else if (transfer.kind == Kind::SetFeature && byte(0) == 0x40)
                lines << QStringLiteral("read ") + address();
            else if (transfer.kind == Kind::SetFeature)
                lines << QStringLiteral("write ") + address();
        }
        return lines;
    }

    // Block writes (report id, address, whole report length).
    std::vector<std::tuple<int, int, int>> BlockWrites() const
    {
        std::vector<std::tuple<int, int, int>> writes;
        for (const sim::SeenTransfer& transfer : rig.keyboard.SeenTransfers()) {
            const auto byte = [&](int i) { return static_cast<std::uint8_t>(transfer.bytes[i]); };
            // Ids 0x42 and 0x44 are the block writes; the recorded length tells a short write from
            // a long one.
            if (transfer.kind == Kind::SetFeature && (byte(0) == 0x42 || byte(0) == 0x44))
                writes.emplace_back(byte(0), byte(1) | (byte(2) << 8), transfer.bytes.size());
        }
        return writes;
    }

    int WritesAt(int address) const
    {
        // Counts the block writes at one address, whichever of the two report ids carried them.
        return static_cast<int>(
            std::ranges::count_if(BlockWrites(), [&](const auto& w) { return std::get<1>(w) == address; }));
    }

    bool Saw(const QString& line) const { return Exchange().contains(line); }

    void GiveKeyBlock(int key, const ActionBlock& block) { GiveBlock(model(), key, block); }

    KeyboardRig rig;
};

TEST_F(KeyboardModel, ConnectionReadsTheKeyboardInItsOrder)
{
    // With the desktop's delay at 0, any repeat the connection wrote would differ from it and
    // would show up in changes.
    rig.host.keyRepeat.delay = 0;
    Connect();
    QStringList expected = {"cmd 01", "cmd 01", "get 10", "get 11", "get 13",
                            "get 12", "cmd 23", "cmd 01", "get 14", "read 0100"};
    // The action blocks are read in 7 chunks 1024 bytes apart, starting at 0x300: 0x300, 0x700,
    // and so on up to 0x1B00.
    for (int chunk = 0; chunk < 7; ++chunk)
        expected << QStringLiteral("read %1").arg(0x300 + chunk * 1024, 4, 16, QChar(u'0'));
    EXPECT_EQ(Exchange(), expected); // a factory keyboard needs no write
    EXPECT_TRUE(model().Keys().MatrixRead());
    EXPECT_TRUE(rig.host.keyRepeat.changes.isEmpty()) << "a connection reads: the desktop's repeat stays";
    EXPECT_EQ(model().SettingsImage(), model().GetProfileRecord(0, nullptr)->Settings());
}

TEST_F(KeyboardModel, DamagedKeyboardDataIsAnsweredByWritingTheProfile)
{
    // Each region is damaged on a fresh keyboard; after the connection that region and the
    // settings region are both valid again.
    for (Region region : {Region::Settings, Region::Remap, Region::ActionBlocks}) {
        KeyboardRig fresh;
        fresh.keyboard.DamageChecksum(region);
        fresh.table.OnDeviceChange();
        EXPECT_TRUE(fresh.keyboard.Memory().RegionValid(region)) << int(region);
        EXPECT_TRUE(fresh.keyboard.Memory().RegionValid(Region::Settings));
    }
    rig.keyboard.DamageChecksum(Region::Settings);
    Connect();
    const QStringList exchange = Exchange();
    // Whatever the connection read before, the repair shows as cmd 02, a write at 0000 and cmd 07,
    // one right after another.
    const auto begin = exchange.indexOf(QStringLiteral("cmd 02"));
    ASSERT_GE(begin, 0);
    EXPECT_EQ(exchange.mid(begin, 3), QStringList({"cmd 02", "write 0000", "cmd 07"}));
}

TEST_F(KeyboardModel, OneChangedMacroKeyIsOneShortBlockWrite)
{
    Connect();
    rig.keyboard.ClearSeenTransfers();
    GiveKeyBlock(3, TemplateBlock(Item("Copy")));
    model().CommitProfile(true);

    const auto writes = BlockWrites();
    ASSERT_EQ(writes.size(), 1u);
    // Key 3's block sits at 0x300 + 3 * 256 = 0x600, and that single 261-byte report 0x44 is the
    // only block write.
    EXPECT_EQ(writes[0], std::make_tuple(0x44, 0x300 + 3 * 256, 261));
    // The commit's commands: cmd 01, then cmd 02 and cmd 07 around the write, then cmd 01 again.
    EXPECT_EQ(Exchange().filter(QStringLiteral("cmd")), QStringList({"cmd 01", "cmd 02", "cmd 07", "cmd 01"}));
    EXPECT_TRUE(rig.keyboard.Memory().RegionValid(Region::ActionBlocks));

    rig.keyboard.ClearSeenTransfers();
    // The model now matches the keyboard, so a second commit writes no block.
    model().CommitProfile(true); // nothing differs any more
    EXPECT_TRUE(BlockWrites().empty());
}

TEST_F(KeyboardModel, SettingsReportedDuringAWriteAreWrittenAgainOnlyWhenTheyDiffer)
{
    for (const bool differ : {false, true}) {
        KeyboardRig local;
        local.table.OnDeviceChange();
        auto& device = static_cast<TClassDevice5316&>(local.Device());
        AssignmentRecord record = *device.GetKeyAssignment(0, -1);
        record.SetBlock(TemplateBlock(Item("Paste")));
        device.SetKeyAssignment(0, record, -1);
        local.keyboard.ClearSeenTransfers();
        // Turns true once the commit's cmd 02 has gone out.
        const auto begun = [&] {
            return std::ranges::any_of(local.keyboard.SeenTransfers(), [](const sim::SeenTransfer& t) {
                return t.kind == Kind::Output && t.bytes[1] == 0x02;
            });
        };
        // Reschedules itself every simulated millisecond until cmd 02 is seen. Then it reports the
        // keyboard's settings in the middle of the write, with index 3 changed to 5 only when
        // differ is set.
        std::function<void()> report = [&] {
            if (!begun())
                return local.clock.After(1, report);
            if (differ)
                local.keyboard.ChangeSetting(3, 5);
            local.keyboard.ReportSettings();
        };
        local.clock.After(1, report);
        device.CommitProfile(true);

        int settingsWrites = 0;
        for (const sim::SeenTransfer& t : local.keyboard.SeenTransfers())
            settingsWrites += t.kind == Kind::SetFeature && t.bytes[0] == 0x44 && t.bytes[1] == 0 && t.bytes[2] == 0;
        EXPECT_EQ(settingsWrites, differ ? 1 : 0) << differ;
        // In both cases the profile's 2 at index 3 wins over the reported 5, on the keyboard and
        // in the profile.
        EXPECT_EQ(local.keyboard.Memory().SettingsRegion()[3], 2) << "the profile's speed stays";
        EXPECT_EQ(device.GetProfileRecord(-1, nullptr)->Settings().Speed(), 2);
    }
}

TEST_F(KeyboardModel, ACommitAfterALiveChangeTheKeyboardMissedWritesTheProfilesSettings)
{
    Connect();
    // The answer to the live brightness change is dropped, so the keyboard keeps its 5 and the
    // model records the change as not taken.
    rig.keyboard.SetFaults({.droppedAnswers = 1});
    model().SetBrightness(1);
    EXPECT_FALSE(model().LiveChangeTaken());
    ASSERT_EQ(rig.keyboard.Memory().SettingsRegion()[0], 5);

    // The commit writes the profile's brightness 1; the keyboard's report of 5 does not replace
    // the edit.
    EXPECT_TRUE(model().WriteAll(true)) << "the keyboard's settings report is not taken over the edit";
    EXPECT_EQ(rig.keyboard.Memory().SettingsRegion()[0], 1);
    EXPECT_EQ(model().GetProfileRecord(-1, nullptr)->Settings().Brightness(), 1);
    model().SetBrightness(2);
    EXPECT_TRUE(model().LiveChangeTaken());
}

TEST_F(KeyboardModel, LiveChangesWaitWhileACommandRuns)
{
    Connect();
    rig.keyboard.ClearSeenTransfers();
    // Answers take 20 ms, so the brightness change scheduled at 5 ms arrives while cmd 23 is still
    // waiting, and it is put off on the apply timer.
    rig.keyboard.SetFaults({.answerDelayMs = 20});
    rig.clock.After(5, [this] { model().SetBrightness(2); });
    EXPECT_TRUE(model().SendCommand(0x23, 0));
    EXPECT_EQ(Exchange(), QStringList({"cmd 23"}));
    EXPECT_TRUE(rig.host.TimerOf(kApplyTimer)->IsActive());

    rig.keyboard.SetFaults({});
    ASSERT_TRUE(rig.host.FireTimers(kApplyTimer));
    EXPECT_FALSE(rig.host.TimerOf(kApplyTimer)->IsActive());
    // Firing the apply timer sends the change as cmd 21, a settings write, cmd 22 and a read of
    // report 0x13.
    EXPECT_EQ(Exchange(), QStringList({"cmd 23", "cmd 21", "write 0000", "cmd 22", "get 13"}));
    EXPECT_EQ(rig.keyboard.Memory().SettingsRegion()[0], 2);
    EXPECT_EQ(rig.keyboard.Memory().SettingsRegion()[1], 1);
    EXPECT_TRUE(rig.keyboard.Memory().RegionValid(Region::Settings));
    EXPECT_TRUE(model().LiveChangeDone());
}

TEST_F(KeyboardModel, EndOfALiveChangeTellsWhetherTheShownProfileIsTheActiveOne)
{
    Connect();
    for (const int profile : {1, 0}) {
        rig.keyboard.ClearSeenTransfers();
        model().SelectProfile(profile);
        const auto ends = rig.Seen(Kind::Output, 8);
        ASSERT_FALSE(ends.empty());
        // The last output report 8 of a selection ends with 00 when profile 0, the active one, is
        // shown, and with 01 when profile 1 is shown.
        EXPECT_EQ(ends.back().bytes.mid(1, 6), QByteArray::fromHex(profile == 0 ? "220000020000" : "220000020001"));
    }
}

TEST_F(KeyboardModel, BlocksReadBackAreRepairedAdoptedAndWrittenBack)
{
    struct Case
    {
        ActionBlock onKeyboard;
        ActionBlock adopted;
        bool writtenBack;
    };
    const Case cases[] = {
        {Block(3, 0, 0, {0x0123, 0x4123}), DefaultKeyActionBlock(), true},     // no template: reset
        {Block(6, 0, 0, {0x0100, 0x0016}), TemplateBlock(Item("Save")), true}, // code filled in
        {Block(6, 36, 0, {0x0100, 0x0017}), Block(6, 36, 0, {0x0100, 0x0017}), false},
        {Block(8, 0, 1, {0x0004, 0x4004}), Block(8, 0, 1, {0x0004, 0x4004}), false}, // a macro stays
    };
    Connect();
    for (const Case& c : cases) {
        const QByteArray block = KeyboardBlock(c.onKeyboard);
        // Puts the block straight into key 2's slot at 0x300 + 2 * 256 = 0x500, without the
        // model's profile knowing.
        ASSERT_TRUE(model().WriteBlock(0x300 + 2 * 256, 256, reinterpret_cast<const std::uint8_t*>(block.constData())));
        rig.keyboard.ClearSeenTransfers();
        // A settings change on the keyboard side makes the model resync; firing the resync timer
        // reads the blocks back.
        ASSERT_TRUE(rig.keyboard.ChangeSetting(4, 0)); // reported as 0x72
        rig.Settle();
        ASSERT_TRUE(rig.host.FireTimers(kResyncTimer));
        EXPECT_EQ(model().GetKeyAssignment(2, 0)->Block(), c.adopted);
        // Only a block the repair changed is written back; a block kept as it is costs no write.
        EXPECT_EQ(WritesAt(0x300 + 2 * 256), c.writtenBack ? 1 : 0);
        EXPECT_EQ(rig.keyboard.Memory().RegionValid(Region::ActionBlocks), true);
    }
    // The unknown macro went into the store under the first free number.
    MacroStore& store = rig.host.Macros();
    store.LoadMacroStore();
    ASSERT_EQ(store.Count(), 1);
    // The macro block without a name was stored as "[00000]", the first free number, and key 2's
    // assignment took that name.
    EXPECT_EQ(store.MacroName(0), QStringLiteral("[00000]"));
    EXPECT_EQ(model().GetKeyAssignment(2, 0)->Name(), QStringLiteral("[00000]"));
    // Adopting the read-back blocks also saved profile 0's file.
    EXPECT_TRUE(ReadProfileFile(ProfileFilePath(rig.host.configFolder, 0))); // adopted and saved
}

TEST_F(KeyboardModel, LaunchKeysReachTheMainWindowAsKeyActions)
{
    Connect();
    ActionBlock launch = TemplateBlock(Item("AssignLaunch"));
    // Event 0x3083 replaces the template's 0x3080; pressing the key then posts key action 0x83.
    launch.SetEvent(0, EventWord(0x3083));
    GiveKeyBlock(3, launch);
    ASSERT_TRUE(model().SetKeyLaunchPath(3, QStringLiteral("/usr/bin/game"), -1));
    model().CommitProfile(true);

    ASSERT_TRUE(rig.keyboard.PressMacroKey(3));
    EXPECT_FALSE(rig.keyboard.PressMacroKey(4)) << "a key without a host action reports nothing";
    rig.Settle();
    EXPECT_EQ(rig.host.postedKeyActions, std::vector<std::uintptr_t>({0x83}));
    int key = -1;
    EXPECT_EQ(model().GetKeyLaunchPath(3, key, model().ActiveProfile()), QStringLiteral("/usr/bin/game"));
    EXPECT_EQ(key, 3);
}

TEST_F(KeyboardModel, SettingsReportIsTakenOnlyForTheActiveProfileOrAVisibleWindow)
{
    Connect();
    ASSERT_TRUE(rig.keyboard.ChangeSetting(2, 5));
    ASSERT_TRUE(rig.keyboard.ReportSettings());
    rig.Settle();
    // The report is taken because profile 0 is the active one, and the taken settings get a valid
    // checksum.
    EXPECT_EQ(model().GetProfileRecord(-1, nullptr)->Settings().BasicColour(), 5);
    EXPECT_TRUE(model().GetProfileRecord(-1, nullptr)->Settings().ChecksumValid());

    // With the window hidden and profile 1 shown while profile 0 is active, the next report must
    // leave the shown profile alone.
    rig.host.windowVisible = false;
    model().SelectProfile(1);
    rig.keyboard.ChangeSetting(2, 6);
    rig.keyboard.ReportSettings();
    rig.Settle();
    EXPECT_NE(model().GetProfileRecord(-1, nullptr)->Settings().BasicColour(), 6);

    const std::uint8_t tooLong[64] = {0x01};
    // A 64-byte input report with id 8 is rejected.
    EXPECT_FALSE(model().ParseInputReport(8, tooLong, 64));
}

TEST_F(KeyboardModel, KeyMatrixNamesTheMacroKeysAndTheReassignableKeys)
{
    Connect();
    const KeyMatrix& keys = model().Keys();
    for (int macroKey = 0; macroKey < 7; ++macroKey) {
        const int key = keys.KeyOfMacroKey(macroKey);
        ASSERT_GE(key, 0) << macroKey;
        EXPECT_EQ(keys.MacroKeyIndex(key), macroKey);
        // Each macro key's remap index is its entry in kMacroKeyMatrixCodes.
        EXPECT_EQ(keys.RemapIndex(key), kMacroKeyMatrixCodes[static_cast<std::size_t>(macroKey)]);
    }
    for (int key = 0; key < kKeyListSize; ++key) {
        const int code = keys.MatrixCode(key);
        // Codes 0x28 to 0x2D never take a remap, whichever key holds them.
        if (code >= 0x28 && code <= 0x2D) {
            EXPECT_EQ(keys.RemapIndex(key), -1) << kKeyList[static_cast<std::size_t>(key)];
        }
    }
    EXPECT_EQ(keys.MatrixCode(KeyListIndex("KEY_NEXT_TRACK")), -1);
}

TEST_F(KeyboardModel, ChoosingAUsageForAMacroKeyResetsItsAction)
{
    Connect();
    // Assignments are indexed by macro key 6, while the remap is indexed by that key's matrix code
    // 21.
    const int key = model().Keys().KeyOfMacroKey(6); // matrix code 21
    GiveKeyBlock(6, TemplateBlock(Item("Copy")));
    model().SelectMode(2);
    GiveKeyBlock(6, TemplateBlock(Item("Copy")));
    // Choosing a usage in mode 2 stores it in mode 2's remap at code 21 and resets mode 2's
    // action. Mode 0 keeps its Copy block and no remap.
    ASSERT_TRUE(model().ChooseKeyUsage(key, 0x10E9));

    const ProfileRecord& profile = *model().GetProfileRecord(-1, nullptr);
    EXPECT_EQ(profile.Remap().Entry(2, 21), 0x10E9);
    EXPECT_EQ(profile.Remap().Entry(0, 21), 0);
    EXPECT_EQ(profile.Assignment(2, 6).Block(), DefaultKeyActionBlock());
    EXPECT_EQ(profile.Assignment(0, 6).Block(), TemplateBlock(Item("Copy")));

    GiveKeyBlock(6, TemplateBlock(Item("Paste")));
    // Giving the key an action again clears mode 2's remap entry, so in each mode a key holds
    // either a usage or an action.
    EXPECT_TRUE(model().KeyActionChosen(key));
    EXPECT_EQ(model().GetProfileRecord(-1, nullptr)->Remap().Entry(2, 21), 0);
    EXPECT_FALSE(model().KeyActionChosen(KeyListIndex("KEY_A"))) << "actions are for macro keys";
    EXPECT_FALSE(model().ChooseKeyUsage(KeyListIndex("KEY_FN"), 0x3A)) << "code 0x28 is the keyboard's own";

    model().SelectKey(key);
    EXPECT_FALSE(model().UseUserKeyMenu());
    model().SelectKey(KeyListIndex("KEY_ESC"));
    // The user key menu is offered for an ordinary key and not for a macro key.
    EXPECT_TRUE(model().UseUserKeyMenu());
}

TEST_F(KeyboardModel, KeyColoursFollowTheKeyboardsSettings)
{
    Connect();
    // Num lock is lit and caps lock is not, so the two indicator overlays differ.
    rig.keyboard.SetLocks({.numLock = true});
    model().ChooseEffect(8); // "Red"
    const auto colourOf = [this](std::string_view name) {
        const auto found = std::ranges::find(rig.host.shownColours, name, &KeyOverlay::name);
        return found == rig.host.shownColours.end() ? std::optional<KeyOverlay>() : *found;
    };
    ASSERT_TRUE(colourOf("KEY_A"));
    EXPECT_EQ(colourOf("KEY_A")->colour, 0x0000FFu);
    // Strength 120 for brightness 5 is the same as for brightness 4.
    EXPECT_EQ(colourOf("KEY_A")->strength, 120); // brightness 5 shows like 4
    EXPECT_FALSE(colourOf("KEY_SPACE"));
    EXPECT_FALSE(colourOf("KEY_G8")) << "absent keys get no colour";
    EXPECT_EQ(colourOf("STATE_LED_NUM_LOCK")->colour, 0xFF4000u);
    EXPECT_EQ(colourOf("STATE_LED_CAPS_LOCK")->colour, kNoColour);
    EXPECT_EQ(colourOf("STATE_LED_BTL")->colour, 0x0000FFu);
    EXPECT_EQ(colourOf("STATE_LED_BTL")->strength, 200);

    model().ChooseEffect(0); // a moving effect changes with time
    const std::uint32_t before = colourOf("KEY_A")->colour;
    // After 700 simulated milliseconds the moving effect shows another colour on KEY_A.
    rig.clock.Advance(700);
    model().ShowKeyColourPreview(true);
    EXPECT_NE(colourOf("KEY_A")->colour, before);
}

TEST_F(KeyboardModel, ColourPollOnlyReadsWhileTheWindowCanShowIt)
{
    rig.host.windowVisible = true;
    Connect();
    rig.table.SetCurrentSlot(0);
    using Knob = std::function<void(FakeHost&)>;
    // Each entry sets one condition; "nothing" sets none and is the only case that reads colours.
    const std::vector<std::pair<const char*, Knob>> blockers = {
        {"nothing", [](FakeHost&) {}},
        {"hidden", [](FakeHost& s) { s.windowVisible = false; }},
        {"minimised", [](FakeHost& s) { s.minimised = true; }},
        {"in the background", [](FakeHost& s) { s.foreground = false; }},
        {"controls disabled", [](FakeHost& s) { s.uiEnabled = false; }},
        {"popup open", [](FakeHost& s) { s.popupOpen = true; }},
        {"click handler", [](FakeHost& s) { s.clickHandlerRunning = true; }},
        {"no picture", [](FakeHost& s) { s.keyboardPicture = false; }},
        {"updating", [](FakeHost& s) { s.updateState.SetUpdateBusy(true); }},
        {"ending", [](FakeHost& s) { s.ending = true; }},
    };
    for (const auto& [name, block] : blockers) {
        FakeHost& s = rig.host;
        // Every flag is reset before each case, so only that case's own condition applies.
        s.windowVisible = true, s.minimised = false, s.foreground = true, s.uiEnabled = true, s.popupOpen = false;
        s.clickHandlerRunning = false, s.keyboardPicture = true, s.updateState.SetUpdateBusy(false), s.ending = false;
        block(s);
        // Starts the poll for page 1, then one tick is fired by hand.
        model().PrepareModelPage(1);
        const int shows = s.colourShows;
        const int starts = s.TimerOf(kPollTimer)->starts;
        ASSERT_TRUE(s.FireTimers(kPollTimer));
        const bool polled = std::string_view(name) == "nothing";
        const bool outOfSight = std::string_view(name) == "hidden" || std::string_view(name) == "minimised"
            || std::string_view(name) == "no picture";
        EXPECT_EQ(s.colourShows, shows + (polled ? 1 : 0)) << name;
        // A visible window that is blocked restarts the timer without reading. Out of sight, the
        // timer is left stopped, so starts does not change and the timer is inactive.
        EXPECT_EQ(s.TimerOf(kPollTimer)->starts, starts + (polled || outOfSight ? 0 : 1)) << name;
        EXPECT_EQ(s.TimerOf(kPollTimer)->IsActive(), !outOfSight) << name << ": nothing ticks out of sight";
    }
}

TEST_F(KeyboardModel, ColourPollPausedOutOfSightGoesOnWhenTheWindowShows)
{
    rig.host.windowVisible = true;
    Connect();
    rig.table.SetCurrentSlot(0);
    model().PrepareModelPage(1);
    rig.host.windowVisible = false;
    ASSERT_TRUE(rig.host.FireTimers(kPollTimer));
    // Hidden during a tick, the poll pauses and stays off.
    ASSERT_FALSE(rig.host.TimerOf(kPollTimer)->IsActive());

    // Resuming restarts the timer only once the window is visible again.
    model().ResumePollTimer(); // still hidden
    EXPECT_FALSE(rig.host.TimerOf(kPollTimer)->IsActive());
    rig.host.windowVisible = true;
    model().ResumePollTimer();
    EXPECT_TRUE(rig.host.TimerOf(kPollTimer)->IsActive());
    const int shows = rig.host.colourShows;
    ASSERT_TRUE(rig.host.FireTimers(kPollTimer));
    EXPECT_EQ(rig.host.colourShows, shows + 1);

    // After OnClosing the poll is stopped for good, so resuming no longer restarts it.
    model().OnClosing(false); // stopped for good, not paused
    model().ResumePollTimer();
    EXPECT_FALSE(rig.host.TimerOf(kPollTimer)->IsActive());
}

TEST_F(KeyboardModel, KeyRepeatIsSetOnlyWhenDifferentAndOnlyWhileUsable)
{
    FakeKeyRepeat& repeat = rig.host.keyRepeat;
    model().SetRepeatDelay(3);
    EXPECT_TRUE(repeat.changes.isEmpty()) << "no keyboard: the desktop is left alone";

    Connect();
    repeat.changes.clear();
    model().SetRepeatDelay(2);
    model().SetRepeatDelay(2);
    model().SetRepeatSpeed(31);
    // The repeated delay 2 reaches the desktop once, and speed 31 brings no change here.
    EXPECT_EQ(repeat.changes, QStringList({"delay 2"}));

    repeat.delay = 0;
    model().CommitProfile(true); // saved to the desktop's settings, which compare on their own
    // The commit saves both values, delay first, whether or not they differ from the desktop's.
    EXPECT_EQ(repeat.changes.mid(repeat.changes.size() - 2), QStringList({"delay 2 saved", "speed 31 saved"}));

    // Gone, the keyboard leaves the active profile's stored values behind, forced.
    repeat.delay = 0;
    // The desktop's values are changed behind the model's back. When the keyboard leaves, the
    // active profile's delay 2 and speed 31 are set again, without saving.
    repeat.speed = 3;
    rig.keyboard.Unplug();
    rig.Settle();
    rig.table.OnDeviceChange();
    ASSERT_FALSE(model().IsOpen());
    EXPECT_EQ(repeat.changes.mid(repeat.changes.size() - 2), QStringList({"delay 2", "speed 31"}));
}

// A connection, a read of the keyboard and a commit of other settings leave
// the desktop's repeat alone until the user changes it or selects a profile.
TEST_F(KeyboardModel, KeyRepeatFollowsTheProfileOnlyOnceChangedOrSelected)
{
    FakeKeyRepeat& repeat = rig.host.keyRepeat;
    // Profile 0 holds delay 3 in memory and in its file before the keyboard connects.
    model().GetProfileRecord(0, nullptr)->SetRepeatDelay(3);
    model().SaveProfiles(0);
    Connect();
    rig.keyboard.ChangeSetting(0, 4);
    rig.Settle();
    rig.host.FireTimers(kResyncTimer);
    model().SetBrightness(2);
    model().CommitProfile(true);
    Replug(rig);
    EXPECT_TRUE(repeat.changes.isEmpty()) << repeat.changes.join(u',').toStdString();

    model().SelectProfile(0);
    // Selecting the profile applies its stored delay 3.
    EXPECT_EQ(repeat.changes, QStringList({"delay 3"}));
}

TEST_F(KeyboardModel, UnsupportedFirmwareGetsNoCommandAndNoRepeat)
{
    // Firmware 0x02FF still opens with its settings marked read, but the keyboard hears no
    // transfer and no repeat is set.
    KeyboardRig old(0x02FF);
    old.host.keyRepeat.delay = 0;
    old.table.OnDeviceChange();
    EXPECT_TRUE(old.Device().IsOpen());
    EXPECT_TRUE(old.Device().SettingsRead());
    EXPECT_TRUE(old.keyboard.SeenTransfers().empty());
    EXPECT_TRUE(old.host.keyRepeat.changes.isEmpty());
}

TEST_F(KeyboardModel, ARestoreResetsTheProfileAndTheKeyboard)
{
    Connect();
    model().SetBasicColour(3);
    GiveKeyBlock(1, TemplateBlock(Item("Copy")));
    model().CommitProfile(true);
    rig.keyboard.ClearSeenTransfers();

    model().RestoreDefaults();
    // The restore sends cmd 71 before cmd 01 and turns the profile in memory into profile 0's
    // default.
    EXPECT_EQ(Exchange().filter(QStringLiteral("cmd")).mid(0, 2), QStringList({"cmd 71", "cmd 01"}));
    EXPECT_EQ(*model().GetProfileRecord(-1, nullptr), ProfileRecord::Default(0));
    // Index 2 of the settings holds the basic colour, back to 8 after the 3 set above.
    EXPECT_EQ(rig.keyboard.Memory().SettingsRegion()[2], 8);
    EXPECT_TRUE(rig.host.uiEnabled);
}

class ModelFiles : public KeyboardModel
{
protected:
    QString Path(int n) const { return ProfileFilePath(rig.host.configFolder, n); }
    QByteArray Bytes(const QString& path) const
    {
        QFile file(path);
        // A file that cannot be opened reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The name and the bound program are the profile manager's: a restore keeps
// them, in memory and in the file, which keeps its size.
TEST_F(ModelFiles, ARestoreKeepsTheProfilesNameAndProgram)
{
    Connect();
    ProfileRecord& profile = *model().GetProfileRecord(0, nullptr);
    profile.SetName(QStringLiteral("Racing"));
    profile.SetProgramPath(QStringLiteral("/usr/games/racer"));
    model().SetBasicColour(3);
    model().CommitProfile(true);

    model().RestoreDefaults();
    ProfileRecord expected = ProfileRecord::Default(0);
    expected.SetName(QStringLiteral("Racing"));
    expected.SetProgramPath(QStringLiteral("/usr/games/racer"));
    // Both records are sealed before the comparison, so their checksums are worked out the same
    // way.
    expected.SealRecord();
    ProfileRecord held = *model().GetProfileRecord(-1, nullptr);
    held.SealRecord();
    EXPECT_EQ(held, expected);
    const std::optional<ProfileRecord> stored = ReadProfileFile(Path(0));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Name(), QStringLiteral("Racing"));
    EXPECT_EQ(stored->ProgramPath(), QStringLiteral("/usr/games/racer"));
    EXPECT_EQ(stored->Settings().BasicColour(), SettingsBlock::Default().BasicColour());
    // The rewritten file keeps exactly kSize bytes.
    EXPECT_EQ(Bytes(Path(0)).size(), static_cast<qsizetype>(ProfileRecord::kSize));
}

// Cancel and Reset: the committed profile goes back to the keyboard as a live
// change; reading the keyboard back would carry the dropped change into the files.
TEST_F(ModelFiles, ClosingTakesBackLiveChangesAndLeavesTheFiles)
{
    Connect();
    const std::uint8_t committedColour = rig.keyboard.Memory().SettingsRegion()[2];
    std::vector<QByteArray> files;
    // A copy of every profile file, to show that closing writes none of them.
    for (int n = 0; n < TClassDevice::kProfileCount; ++n)
        files.push_back(Bytes(Path(n)));
    // Picks a colour sure to differ from the committed one: 2, or 3 if the committed colour
    // already is 2.
    model().SetBasicColour(committedColour == 2 ? 3 : 2); // sent live
    GiveKeyBlock(1, TemplateBlock(Item("Copy")));
    ASSERT_NE(rig.keyboard.Memory().SettingsRegion()[2], committedColour);
    rig.keyboard.ClearSeenTransfers();

    model().OnClosing(false);
    EXPECT_EQ(model().GetKeyAssignment(1, -1)->Block(), DefaultKeyActionBlock());
    EXPECT_EQ(rig.keyboard.Memory().SettingsRegion()[2], committedColour);
    // Taking back sends only cmd 21 and cmd 22, and the settings at 0000 and 0100 are not read.
    EXPECT_EQ(Exchange().filter(QStringLiteral("cmd")), QStringList({"cmd 21", "cmd 22"}));
    EXPECT_FALSE(Saw(QStringLiteral("read 0000")) || Saw(QStringLiteral("read 0100")));
    for (int n = 0; n < TClassDevice::kProfileCount; ++n)
        EXPECT_EQ(Bytes(Path(n)), files[static_cast<std::size_t>(n)]) << "profile " << n;
    // After closing, the profile in memory and the settings image agree again.
    EXPECT_EQ(model().GetProfileRecord(-1, nullptr)->Settings(), model().SettingsImage());
    EXPECT_FALSE(rig.host.TimerOf(kPollTimer)->IsActive());
    EXPECT_TRUE(rig.host.uiEnabled);

    // Nothing live to take back: the keyboard hears nothing.
    rig.keyboard.ClearSeenTransfers();
    // The second close finds nothing live to take back.
    model().OnClosing(false);
    EXPECT_TRUE(Exchange().isEmpty());
}

TEST_F(ModelFiles, DamagedProfileFilesAreReplacedAndRewrittenAtStart)
{
    model().GetProfileRecord(1, nullptr)->SetName(QStringLiteral("Mine"));
    model().GetProfileRecord(1, nullptr)->SetProgramPath(QStringLiteral("/usr/bin/game"));
    model().SaveProfiles(-1);
    EXPECT_EQ(model().ProfileProgram(1), QStringLiteral("/usr/bin/game"));
    const QByteArray good = Bytes(Path(1));
    QByteArray badChecksum = good;
    // Changing the byte at 75416 keeps the file's size but breaks its check.
    badChecksum[75416] = char(badChecksum[75416] + 1);
    // The three damages are one byte short, one byte too long and one byte altered. Each time,
    // profile index 1 is replaced by its default "PROFILE2", rewritten at the full 75418 bytes,
    // with its program cleared.
    for (const QByteArray& damaged : {good.left(75417), good + 'x', badChecksum}) {
        ASSERT_TRUE(WriteWholeFile(Path(1), damaged));
        ASSERT_TRUE(rig.table.CreateDevices());
        EXPECT_EQ(model().GetProfileRecord(1, nullptr)->Name(), QStringLiteral("PROFILE2"));
        EXPECT_EQ(Bytes(Path(1)).size(), 75418);
        EXPECT_TRUE(model().ProfileProgram(1).isEmpty());
    }
}

TEST_F(ModelFiles, ActiveProfileAndPageAreReadAtStartAndWrittenByACommit)
{
    // Profile 3 and page 1 are saved before the devices are created, because creation is when they
    // are read.
    WriteActiveProfileAndPage(rig.host.configFolder, 3, 1);
    ASSERT_TRUE(rig.table.CreateDevices());
    EXPECT_EQ(model().ActiveProfile(), 3);
    EXPECT_EQ(model().CurrentProfile(), 3);
    EXPECT_EQ(model().ShownPage(), 1);

    Connect();
    model().SelectProfile(4);
    model().CommitProfile(true);
    EXPECT_EQ(model().ActiveProfile(), 4);
    EXPECT_EQ(model().AppliedProfile(), 4);
    // The commit makes profile 4 active and applied, and writes it to the config folder.
    EXPECT_EQ(ReadActiveProfile(rig.host.configFolder), 4);
}

// A commit cut short must not be undone by the keyboard's older copy at the
// next connection: the saved profile goes to the keyboard instead.
TEST_F(ModelFiles, AWriteTheKeyboardDidNotTakeIsMadeAtTheNextConnection)
{
    struct Case
    {
        const char* what;
        sim::KeyboardFaults faults;
    };
    // The faults cut the commit at different steps: an unplug at transfer 1, 3 or 6, or two
    // dropped answers.
    const Case cases[] = {
        {"unplugged at the start", {.unplugAtTransfer = 1}},
        {"unplugged in the settings write", {.unplugAtTransfer = 3}},
        {"unplugged in a block write", {.unplugAtTransfer = 6}},
        {"begin-write unanswered", {.droppedAnswers = 2}},
    };
    for (const Case& c : cases) {
        KeyboardRig local;
        local.table.OnDeviceChange();
        auto& device = static_cast<TClassDevice5316&>(local.Device());
        GiveBlock(device, 2, TemplateBlock(Item("Copy")));
        device.SetBrightness(1);
        local.keyboard.SetFaults(c.faults);
        // Each fault makes WriteAll fail and marks the keyboard as behind.
        EXPECT_FALSE(device.WriteAll(true)) << c.what;
        EXPECT_TRUE(device.KeyboardBehind()) << c.what;

        local.keyboard.SetFaults({});
        // Reconnected without faults, the keyboard gets the saved brightness 1 and key 2's Copy
        // block, and the mark clears.
        Replug(local);
        ASSERT_TRUE(device.IsOpen()) << c.what;
        EXPECT_EQ(local.keyboard.Memory().SettingsRegion()[0], 1) << c.what;
        EXPECT_EQ(device.GetProfileRecord(-1, nullptr)->Settings().Brightness(), 1) << c.what;
        EXPECT_EQ(device.GetKeyAssignment(2, -1)->Block(), TemplateBlock(Item("Copy"))) << c.what;
        EXPECT_FALSE(device.KeyboardBehind()) << c.what << ": written at the connection";
    }
}

TEST_F(ModelFiles, AProfileImportedAsTheActiveOneWinsAtTheNextConnection)
{
    ProfileRecord dim = ProfileRecord::Default(0);
    SettingsBlock settings = dim.Settings();
    settings.SetBrightness(2);
    // Sealed after the change, so the settings block's checksum matches its bytes.
    settings.Seal();
    dim.SetSettings(settings);
    const QString path = rig.host.folder.filePath(QStringLiteral("dim.J460"));
    ASSERT_TRUE(WriteProfileFile(path, dim));

    // Importing into profile 1, which is not active, leaves the keyboard unmarked.
    ASSERT_TRUE(model().TransferProfileFile(true, 1, path)) << "not the active profile";
    EXPECT_FALSE(model().KeyboardBehind());
    ASSERT_TRUE(model().TransferProfileFile(true, 0, path));
    model().SaveProfiles(0);
    // Importing into the active profile 0 and saving it marks the keyboard as behind, so the
    // connection writes brightness 2 instead of taking the keyboard's own copy.
    EXPECT_TRUE(model().KeyboardBehind());

    Connect();
    EXPECT_EQ(rig.keyboard.Memory().SettingsRegion()[0], 2);
    EXPECT_EQ(ReadProfileFile(Path(0))->Settings().Brightness(), 2);
    EXPECT_FALSE(model().KeyboardBehind());

    // Behind no longer, the keyboard's own copy is taken again.
    rig.keyboard.ChangeSetting(0, 4);
    // With the mark cleared, a replug reads the keyboard's brightness 4 into profile 0's file.
    Replug(rig);
    EXPECT_EQ(ReadProfileFile(Path(0))->Settings().Brightness(), 4);
}

// A profile whose macro key says 255 events (in its assignment and its key
// block) is cut to the block's room when read: the keyboard never gets more.
TEST_F(ModelFiles, AProfilesEventCountBeyondABlocksRoomNeverReachesTheKeyboard)
{
    constexpr int kKey = 2;
    ProfileRecord overfull = ProfileRecord::Default(0);
    AssignmentRecord macro = AssignmentRecord::Default();
    macro.SetBlock(Block(8, 7, 1, {0x0004, 0x4004}));
    // Byte 3 of the block is its event count, set to 255 here; Seal carries it into the key block
    // image as well.
    macro.Bytes()[AssignmentRecord::kBlockOffset + 3] = 255;
    overfull.SetAssignment(overfull.KeyMode(), kKey, macro);
    overfull.Seal();
    ASSERT_EQ(overfull.KeyBlocks().Block(overfull.KeyMode(), kKey).Block().EventCountByte(), 255);
    const QString path = rig.host.folder.filePath(QStringLiteral("overfull.J460"));
    ASSERT_TRUE(WriteProfileFile(path, overfull));

    ASSERT_TRUE(model().TransferProfileFile(true, 0, path));
    model().SaveProfiles(0);
    Connect();
    std::uint8_t count = 0;
    // The address of the key's count byte in the keyboard's action memory.
    const auto address = sim::KeyboardMemory::kActionAddress + KeyBlockImage::Offset(overfull.KeyMode(), kKey) + 3;
    ASSERT_TRUE(rig.keyboard.Memory().Read(static_cast<std::uint16_t>(address), {&count, 1}));
    // Both the keyboard and the model's assignment hold kMaxEvents instead of 255.
    EXPECT_EQ(count, ActionBlock::kMaxEvents);
    EXPECT_EQ(model().GetKeyAssignment(kKey, -1)->Block().EventCountByte(), ActionBlock::kMaxEvents);
}

TEST_F(ModelFiles, ExportThenImportIsByteIdenticalAndOwnFilesAreNotForeign)
{
    const QString exported = rig.host.folder.filePath(QStringLiteral("mine.J460"));
    model().GetProfileRecord(2, nullptr)->SetName(QStringLiteral("Exported"));
    ASSERT_TRUE(model().TransferProfileFile(false, 2, exported));
    const QByteArray bytes = Bytes(exported);
    ASSERT_EQ(bytes.size(), 75418);

    ASSERT_TRUE(model().TransferProfileFile(true, 4, exported));
    const ProfileRecord& imported = *model().GetProfileRecord(4, nullptr);
    // The imported record's 75418 bytes equal the exported file byte for byte.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(imported.Bytes().data()), 75418), bytes);

    ASSERT_TRUE(WriteWholeFile(exported, bytes.left(100)));
    // A 100-byte file is refused on import, and an export into a folder that does not exist fails.
    EXPECT_FALSE(model().TransferProfileFile(true, 4, exported));
    EXPECT_FALSE(model().TransferProfileFile(false, 2, rig.host.configFolder + QStringLiteral("no/such/dir/x.J460")));
    // A file in the config folder is the model's own; the exported one elsewhere counts as
    // foreign.
    EXPECT_FALSE(model().IsForeignProfilePath(Path(1)));
    EXPECT_TRUE(model().IsForeignProfilePath(exported));
}

} // namespace
} // namespace j460::test
