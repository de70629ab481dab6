// The profile manager's hand-over and the automatic switch to the profile of
// a program whose window appears, on the simulated keyboard.
#include "MainWindowRig.h"

#include "editors/ProfileEditor.h"
#include "model/ProfileRecord.h"
#include "platform/WindowWatcher.h"
#include "skin/MessageBox.h"
#include "skin/PrivateMessageEvent.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>

namespace j460::test {
namespace {

// Windows appear when the test says; it remembers whether it was told to watch.
class FakeWindowWatcher final : public platform::WindowWatcher
{
public:
    // Holds a reference to the fixture's watching flag; that member is declared before rig, so it
    // exists before the rig's setup can build this watcher and outlives it, since members are
    // destroyed in reverse order.
    explicit FakeWindowWatcher(bool& watching) : watching_(watching) {}
    // The shell's on/off calls land in the fixture's flag, so tests can assert on watching after
    // suspending or resuming profile switching.
    void SetWatching(bool on) override { watching_ = on; }
    void Appear(const QStringList& paths) const
    {
        // While watching is off, a window is dropped unreported, as a stopped watcher would drop
        // it; the report passes 0 as its first argument and the test's paths as given.
        if (watching_)
            ReportNewWindow(0, paths);
    }

private:
    bool& watching_;
};

// The profile manager edits the table as the test says and answers with its result.
class FakeProfileEditor final : public ProfileEditor
{
public:
    // Records each call's skin file, placement and a copy of the table as it arrived, before any
    // edit, then lets the test's edit change the table and returns the test's chosen result.
    int EditProfiles(const QString& skinFile, ProfileTable& table, const QRect& placement) override
    {
        skinFiles << skinFile;
        placements.push_back(placement);
        shown = table;
        if (edit)
            edit(table);
        return result;
    }

    // Empty by default: the table then goes back unchanged.
    std::function<void(ProfileTable&)> edit;
    // Any other value makes the manager's answer a non-Ok one; with 2 the caller returns -1 and
    // discards the edits.
    int result = kResultOk;
    QStringList skinFiles;
    std::vector<QRect> placements;
    ProfileTable shown;
};

class ProfileSwitchTest : public ::testing::Test
{
protected:
    // The keyboard is the default device; the recorder subclass passes Recorder instead. The
    // factory keeps only a raw pointer in watcher while the returned unique_ptr takes ownership.
    explicit ProfileSwitchTest(MainWindowRig::Device device = MainWindowRig::Device::Keyboard)
        : rig(QStringList{}, device, 0x0303, [this](ShellSetup& setup) {
              setup.makeWindowWatcher = [this] {
                  auto fake = std::make_unique<FakeWindowWatcher>(watching);
                  watcher = fake.get();
                  return fake;
              };
          })
    {
        // The editor is a member declared before rig, so it exists here and is in place before
        // initialisation can open the manager.
        rig.window->SetProfileEditor(&editor);
        rig.window->MainInitialisation();
        rig.Settle();
    }

    TClassDevice& Device() const { return *rig.shell->DeviceAt(0); }

    // Binds profiles to programs through the profile manager, "Ok".
    void Bind(const std::vector<std::pair<int, QString>>& bindings)
    {
        // Captures bindings by reference, which is only valid while Bind runs; clearing edit
        // afterwards keeps a later Click from using a dangling reference.
        editor.edit = [&](ProfileTable& table) {
            for (const auto& [profile, path] : bindings)
                table.SetProgramPath(profile, path);
        };
        rig.Click("Profile Management");
        editor.edit = {};
    }

    void WindowOf(const QStringList& paths)
    {
        // ASSERT_NE in a void helper returns from WindowOf only; the test continues with its later
        // checks failing.
        ASSERT_NE(watcher, nullptr);
        watcher->Appear(paths);
        rig.Settle();
    }

    bool watching = false;
    // Initialised to nullptr before rig is constructed, because it is declared earlier, so the
    // factory's assignment during rig's construction is not overwritten.
    FakeWindowWatcher* watcher = nullptr;
    FakeProfileEditor editor;
    MainWindowRig rig;
};

TEST_F(ProfileSwitchTest, TheManagerOpensBesideItsButtonWithTheProfilesAndOkWritesThemBack)
{
    editor.edit = [](ProfileTable& table) {
        table.SetName(2, QStringLiteral("Racing"));
        table.SetProgramPath(2, QStringLiteral("/games/racer"));
        table.SetCurrentProfile(2);
    };
    rig.Click("Profile Management");
    ASSERT_EQ(editor.skinFiles, QStringList{QStringLiteral("skin_profile_manager.ini")});
    EXPECT_EQ(editor.shown.Name(0), QStringLiteral("PROFILE1"));
    EXPECT_EQ(editor.shown.CurrentProfile(), 0);
    const QRect frame = rig.window->frameGeometry();
    // The manager's top-left is the main frame's top-left moved right by the button's right edge,
    // e.g. a frame at (100, 50) and a right edge of 40 give (140, 50).
    EXPECT_EQ(editor.placements.front().topLeft(),
              frame.topLeft() + QPoint(rig.Control("Profile Management").homeRect.right, 0));
    EXPECT_EQ(Device().GetProfileRecord(2, nullptr)->Name(), QStringLiteral("Racing"));
    EXPECT_EQ(Device().ProfileProgram(2), QStringLiteral("/games/racer"));
    EXPECT_EQ(Device().CurrentProfile(), 2);
    // The profile selector's caption follows the new name, not the default one.
    EXPECT_EQ(rig.Caption("Profile Select"), QStringLiteral("Racing")); // the name given

    editor.result = 2;
    editor.edit = [](ProfileTable& table) { table.SetName(2, QStringLiteral("Dropped")); };
    // With 2 returned, ManageProfiles gives -1 and the name written through the table is not
    // stored.
    EXPECT_EQ(rig.window->ManageProfiles(0, {}), -1);
    EXPECT_EQ(Device().GetProfileRecord(2, nullptr)->Name(), QStringLiteral("Racing"));
}

TEST_F(ProfileSwitchTest, ABoundProgramsWindowSwitchesAndCommitsItsProfileInAnyLetterCase)
{
    // Initialisation found the keyboard and turned watching on; without that, Appear would report
    // nothing.
    ASSERT_TRUE(watching) << "a keyboard is there";
    Bind({{3, QStringLiteral("/home/u/Games/Racer.exe")}});
    // Every path component and the extension differ in case from the binding, yet it matches.
    WindowOf({QStringLiteral("/HOME/U/games/racer.EXE")});
    EXPECT_EQ(Device().CurrentProfile(), 3);
    EXPECT_EQ(Device().ActiveProfile(), 3);
    // Default names count from one: index 0 is PROFILE1, so index 3 shows PROFILE4.
    EXPECT_EQ(rig.Caption("Profile Select"), QStringLiteral("PROFILE4"));

    WindowOf({QStringLiteral("/usr/bin/other")}); // not bound: stays
    EXPECT_EQ(Device().CurrentProfile(), 3);
}

TEST_F(ProfileSwitchTest, OfTwoProfilesBoundToOneProgramTheHigherWinsAndEmptyPathsNeverMatch)
{
    // Both bindings match one path; the higher index, 4, is chosen.
    Bind({{1, QStringLiteral("/games/shared")}, {4, QStringLiteral("/games/shared")}});
    WindowOf({QStringLiteral("/games/shared")});
    EXPECT_EQ(Device().CurrentProfile(), 4);

    Bind({{1, QString()}, {4, QString()}});
    // An empty window path and "/" must not match the now empty bindings, so profile 4 stays.
    WindowOf({QString(), QStringLiteral("/")});
    EXPECT_EQ(Device().CurrentProfile(), 4);
    WindowOf({QStringLiteral("x")});
    EXPECT_EQ(Device().CurrentProfile(), 4);
}

// Two bound programs' windows appear one right after the other: the second
// switch arrives while the first is still being written, at one step of it or
// another, and the last one decides, with no command running into the
// keyboard's time-out on the way (on the test's clock).
TEST_F(ProfileSwitchTest, OfTwoWindowsAppearingOneRightAfterTheOtherTheLastSwitchesTheKeyboard)
{
    const QString first = QStringLiteral("/games/first");
    const QString second = QStringLiteral("/games/second");
    // Distinct speeds make each profile recognisable in the keyboard's memory: profile 3 gets 4
    // and profile 1 gets 1.
    for (const auto& [profile, speed] : {std::pair{1, 1}, std::pair{3, 4}}) {
        ProfileRecord& record = *Device().GetProfileRecord(profile, nullptr);
        SettingsBlock settings = record.Settings();
        settings.SetSpeed(static_cast<std::uint8_t>(speed));
        record.SetSettings(settings);
    }
    Bind({{1, first}, {3, second}});
    ASSERT_NE(watcher, nullptr);
    // Milliseconds between the two: in the first switch's reads, its write, its live change.
    for (const int gap : {0, 8, 20}) {
        // Starts each round on profile 3, so the following switch to 1 is a real change.
        WindowOf({second});
        const std::uint32_t start = rig.clock.Now();
        watcher->Appear({first});
        rig.clock.After(gap, [this, &second] { watcher->Appear({second}); });
        // Several settles let the clock-driven steps of both switches run through.
        for (int i = 0; i < 10; ++i)
            rig.Settle();
        EXPECT_EQ(Device().CurrentProfile(), 3) << gap;
        EXPECT_EQ(Device().ActiveProfile(), 3) << gap;
        EXPECT_EQ(rig.keyboard.Memory().SettingsRegion()[3], 4) << gap << ": the keyboard holds the second's profile";
        // Elapsed test-clock time must stay under 5000 ms, which is what a command waiting out its
        // time-out would exceed.
        EXPECT_LT(rig.clock.Now() - start, 5000u) << gap << ": a command waited for an answer that had gone";
    }
}

TEST_F(ProfileSwitchTest, NothingSwitchesWhileTheManagerHasSwitchingSuspended)
{
    Bind({{2, QStringLiteral("/games/racer")}});
    rig.window->SuspendProfileSwitching(true);
    EXPECT_FALSE(watching);
    // Calls the shell directly, bypassing the watcher that is now off, to stand for a report
    // already queued; it must not switch.
    rig.shell->OnNewProgramWindow({QStringLiteral("/games/racer")}); // a report already on its way
    rig.Settle();
    EXPECT_EQ(Device().CurrentProfile(), 0);
    rig.window->SuspendProfileSwitching(false);
    EXPECT_TRUE(watching);
    WindowOf({QStringLiteral("/games/racer")});
    EXPECT_EQ(Device().CurrentProfile(), 2);
}

TEST_F(ProfileSwitchTest, AFileThatIsNoProfileIsSaidAndChangesNothing)
{
    TFormHint box(rig.window.get(), QStringLiteral(J460_SKIN_FOLDER), rig.shell->Language(), rig.shell->HeldKeys());
    // Registers the box so that Import's message appears in it.
    rig.window->SetOtherWindows({&box}, &box);
    rig.chosenFile = rig.folder.filePath(QStringLiteral("notes.J460"));
    QFile file(rig.chosenFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 500 bytes of 'x' are not a profile of this keyboard.
    file.write(QByteArray(500, 'x'));
    file.close();
    const QString nameBefore = Device().GetProfileRecord(0, nullptr)->Name();
    QString said;
    // A zero-delay timer runs from the event loop after Import has shown the box; it reads the
    // message and rejects the box.
    QTimer::singleShot(0, &box, [&] {
        said = box.Skin()->FindButton(QStringLiteral("Caption Message"))->caption;
        box.reject();
    });
    rig.Click("Import");
    EXPECT_EQ(said,
              QStringLiteral("\"notes.J460\" is not a profile of this keyboard, or it cannot be read. "
                             "Nothing was changed."));
    EXPECT_EQ(Device().GetProfileRecord(0, nullptr)->Name(), nameBefore);
}

// The update window locks the main window during a download; the unlock must
// not resume switching while the window that suspended it is still open.
TEST_F(ProfileSwitchTest, SwitchingResumesOnlyWhenEveryWindowThatSuspendedItHasClosed)
{
    rig.window->SuspendProfileSwitching(true);
    // The update window's lock and unlock of the main UI; unlocking must not resume watching while
    // suspension is still on.
    rig.window->EnableUi(false);
    rig.window->EnableUi(true);
    EXPECT_FALSE(watching);
    rig.window->SuspendProfileSwitching(false);
    EXPECT_TRUE(watching);
}

class SelectProfileMessageTest : public ProfileSwitchTest
{
protected:
    // The recorder device counts commits, which the message test checks.
    SelectProfileMessageTest() : ProfileSwitchTest(MainWindowRig::Device::Recorder) {}

    void Post(std::uintptr_t wParam, std::intptr_t lParam)
    {
        QCoreApplication::postEvent(rig.window.get(),
                                    new PrivateMessageEvent(PrivateMessage{MSG_SELECT_PROFILE, wParam, lParam}));
        rig.Settle();
    }
};

TEST_F(SelectProfileMessageTest, OnlyAProfileOfATableSlotFromTheProgramsOwnWindowIsSelected)
{
    const auto window = static_cast<std::intptr_t>(rig.window->winId());
    // lParam must be the window's own handle; any other value is ignored.
    Post(2, window + 1);        // a foreign handle
    // Bits from 8 up pick the table slot and the low bits the profile: 258 asks for slot 1,
    // profile 2, and slot 1 is outside the table.
    Post((1 << 8) | 2, window); // a slot beyond the table
    Post(5, window);            // no profile 5
    EXPECT_EQ(Device().CurrentProfile(), 0);
    EXPECT_EQ(rig.Recorder().commits, 0);

    Post(2, window);
    EXPECT_EQ(Device().CurrentProfile(), 2);
    EXPECT_EQ(rig.Recorder().commits, 1);
    // The commit count rises to 1 while the applied profile stays 0.
    EXPECT_EQ(Device().AppliedProfile(), 0) << "committed without changing the applied profile";
}

} // namespace
} // namespace j460::test
