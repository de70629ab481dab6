// The one-line entry dialog of the profile and entry window, on a fake
// program and the built skins.
#include "FakeFormEditHost.h"
#include "common/CaptionContrast.h"
#include "common/SkinClick.h"

#include "editors/FormEdit.h"
#include "skin/ActionDepth.h"
#include "support/FileDialogRequest.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace j460::test {
namespace {

// Tests of TFormEdit's one-line entry dialog and profile manager, run against FakeFormEditHost and
// the built skins. Each helper arms a zero-delay single-shot timer and then makes the blocking
// dialog call, so the test's steps run from inside the dialog's own event loop once the window is
// active. Any window the steps leave open is rejected so that the call can return. Afterwards the
// test reads the return code, EnteredText, the caller's ProfileTable and the host's recorded
// requests and file dialogs. MessageBoxDepth is sampled both while the window is shown and after
// it closes, so a test can check that the window counts as open only while it is up.
const QString kLaunchSkin = QStringLiteral("skin_lanuch_program.ini");
const QString kStringSkin = QStringLiteral("skin_send_string.ini");

// No device takes part in light sync.
class NoLightSyncDevices final : public LightSyncEditorHost
{
public:
    int SendLightSync(const LightSyncRecord*, int, int, int) override { return 0; }
    std::uint32_t LightSyncGroupsPresent() const override { return 0; }
    void SuspendProfileSwitching(bool) override {}
};

// Fixture shared by the entry-dialog tests and, through ProfileManagerTest, by the profile manager
// tests. Every EditText call reuses the same form, so a loop can reopen it several times.
class FormEditTest : public ::testing::Test
{
protected:
    // Opens the entry dialog and runs the steps once it shows; the window is
    // cancelled afterwards unless the steps closed it.
    int EditText(const QString& skin, const QString& text, const std::function<void(TFormEdit&)>& steps)
    {
        // The timer is started before form.EditText because that call returns only once the window
        // has closed. The single shot therefore fires inside the dialog's event loop, and its
        // lambda can capture these locals by reference.
        QTimer showing;
        showing.setSingleShot(true);
        QObject::connect(&showing, &QTimer::timeout, &form, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            // Sampled while the window is up, so tests can compare this value (1) with the depth
            // after closing (0).
            depthWhileShown = MessageBoxDepth().Value();
            steps(form);
            // Cancelling here is what lets EditText return when the steps did not close the window
            // themselves.
            if (form.isVisible())
                form.reject();
        });
        showing.start(0);
        // The fourth to sixth arguments become the captions "Caption Title", "Hint Caption" and
        // "Hint1 Caption", as the first test reads them back.
        return form.EditText(skin, QString(), text, QStringLiteral("Launch Program"),
                             QStringLiteral("Enter or select program"), QStringLiteral("Set up first!"));
    }

    static QString Caption(TFormEdit& window, const char* control)
    {
        // The control must exist in the loaded skin: the FindButton result is used without a
        // check.
        return window.Skin()->FindButton(QLatin1String(control))->caption;
    }

    // One key event that carries the whole text, as an input method gives Chinese.
    static void TypeInto(QLineEdit* field, const QString& text)
    {
        // Focus comes first so that the key event reaches this field and not whatever control had
        // focus.
        field->setFocus();
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text, Qt::NoModifier);
    }

    FakeFormEditHost host;
    // Host is declared first, so it is built before form, which takes it as both of its hosts, and
    // destroyed after form.
    TFormEdit form{host, host};
    unsigned depthWhileShown = 0;
};

// OK and CANCEL come from the skin and the text tables, not from the arguments. Once the window
// has closed, Skin() is null, so the skin exists only while the dialog is shown.
TEST_F(FormEditTest, TheEntryDialogShowsItsTextsAndTheTextInItsFieldWhileCountingAsOpen)
{
    QString title, hint, hint1, ok, cancel;
    bool nameShown = true;
    bool textFocused = false;
    EditText(kLaunchSkin, QStringLiteral("/usr/bin/game"), [&](TFormEdit& window) {
        title = Caption(window, "Caption Title");
        hint = Caption(window, "Hint Caption");
        hint1 = Caption(window, "Hint1 Caption");
        ok = Caption(window, "Ok");
        cancel = Caption(window, "Cancel");
        nameShown = window.NameEdit()->isVisible();
        textFocused = window.PathEdit()->hasFocus()
            && window.PathEdit()->selectedText() == QStringLiteral("/usr/bin/game");
    });
    EXPECT_EQ(title, QStringLiteral("Launch Program"));
    EXPECT_EQ(hint, QStringLiteral("Enter or select program"));
    EXPECT_EQ(hint1, QStringLiteral("Set up first!"));
    EXPECT_EQ(ok, QStringLiteral("OK"));
    EXPECT_EQ(cancel, QStringLiteral("CANCEL"));
    // The name field belongs to the profile manager; the entry skins leave it hidden.
    EXPECT_FALSE(nameShown) << "the entry skins have no name field";
    EXPECT_TRUE(textFocused);
    EXPECT_EQ(depthWhileShown, 1u);
    EXPECT_EQ(MessageBoxDepth().Value(), 0u);
    EXPECT_EQ(form.Skin(), nullptr);
}

// FaintCaptions lists the captions below the contrast the test name gives, so an empty join means
// every caption passes.
TEST_F(FormEditTest, EveryCaptionOfBothEntryWindowsReadsAtFourAndAHalfToOne)
{
    for (const QString& skin : {kLaunchSkin, kStringSkin}) {
        QString faint;
        EditText(skin, QString(), [&](TFormEdit& window) { faint = FaintCaptions(*window.Skin()).join(u", "); });
        EXPECT_EQ(faint.toStdString(), "") << skin.toStdString();
    }
}

// Every way out keeps the typed text in EnteredText, so callers must look at the result code and
// not at the text to tell OK from cancel.
TEST_F(FormEditTest, OkGivesOneWithTheTypedTextAndEveryOtherWayOutGivesTwo)
{
    struct Case
    {
        const char* name;
        std::function<void(TFormEdit&)> close;
        int result;
    };
    // Only the Ok button gives 1. The Cancel button, the skin's Exit control and closing the
    // window all give 2.
    const std::vector<Case> cases = {
        {"Ok", [](TFormEdit& w) { ClickSkinControl(*w.Skin(), QStringLiteral("Ok")); }, 1},
        {"Cancel", [](TFormEdit& w) { ClickSkinControl(*w.Skin(), QStringLiteral("Cancel")); }, 2},
        {"Exit", [](TFormEdit& w) { ClickSkinControl(*w.Skin(), QStringLiteral("Exit")); }, 2},
        {"closed", [](TFormEdit& w) { w.close(); }, 2},
    };
    for (const Case& c : cases) {
        const int result = EditText(kStringSkin, QString(), [&](TFormEdit& window) {
            // Mixed ASCII and CJK text checks that a whole input-method string reaches the field
            // unchanged.
            TypeInto(window.PathEdit(), QStringLiteral("ab 中文"));
            c.close(window);
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(form.EnteredText(), QStringLiteral("ab 中文")) << c.name;
    }
}

// A skin file that cannot be read makes EditText return 2 without showing anything, and the
// open-window depth stays at 0.
TEST_F(FormEditTest, ASkinThatDoesNotLoadGivesTwoWithoutAWindow)
{
    bool shown = false;
    EXPECT_EQ(EditText(QStringLiteral("no_such_skin.ini"), QStringLiteral("x"), [&](TFormEdit&) { shown = true; }), 2);
    // Gives any queued event a turn before checking that the steps never ran.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(MessageBoxDepth().Value(), 0u);
}

// Trace: the 600 x's open as 520. "more" is typed at the end of a full field and adds nothing, so
// Ok returns 520 x's.
TEST_F(FormEditTest, TheFieldHoldsAtMost520Characters)
{
    const QString longText(600, u'x');
    int shownLength = 0;
    EditText(kStringSkin, longText, [&](TFormEdit& window) {
        shownLength = static_cast<int>(window.PathEdit()->text().size());
        // The opening text is selected, so without moving to the end the typed text would replace
        // it instead of trying to append.
        window.PathEdit()->end(false);
        TypeInto(window.PathEdit(), QStringLiteral("more"));
        ClickSkinControl(*window.Skin(), QStringLiteral("Ok"));
    });
    EXPECT_EQ(shownLength, 520);
    EXPECT_EQ(form.EnteredText(), QString(520, u'x'));
}

// Enter stores the field, Escape and a right click beside it bring the stored text back.
TEST_F(FormEditTest, EscapeAndARightClickBesideTheFieldUndoTypingSinceTheLastEnter)
{
    // Trace: "start"+"ed" then Escape gives "start", the opening text, since Enter was never
    // pressed. " now" then Return stores "start now". " and more" then a right click gives "start
    // now" back and the window stays open. A second Escape, with nothing left to undo, closes it.
    QStringList seen;
    EditText(kStringSkin, QStringLiteral("start"), [&](TFormEdit& window) {
        QLineEdit* field = window.PathEdit();
        field->end(false);
        TypeInto(field, QStringLiteral("ed"));
        QTest::keyClick(field, Qt::Key_Escape);
        seen << field->text();
        TypeInto(field, QStringLiteral(" now"));
        QTest::keyClick(field, Qt::Key_Return);
        TypeInto(field, QStringLiteral(" and more"));
        // The point (5, 5) in window coordinates is taken to lie beside the field, not on it.
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(5, 5));
        seen << field->text();
        seen << (window.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
        QTest::keyClick(field, Qt::Key_Escape); // nothing left to undo
        seen << (window.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
    });
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("start"), QStringLiteral("start now"), QStringLiteral("open"),
                           QStringLiteral("closed")}));
}

// The file dialog opens for reading, offers desktop launchers, and starts from the field's current
// path split into a folder and a file name. For example, "/opt/games/run" becomes the folder
// "/opt/games/" (trailing slash kept) and the file name "run". The chosen file replaces the field
// and Ok returns it.
TEST_F(FormEditTest, BrowserOffersProgramsAndLaunchersFromTheCurrentFileAndTakesTheChoice)
{
    host.chosenFile = QStringLiteral("/usr/share/applications/game.desktop");
    QString shown;
    EditText(kLaunchSkin, QStringLiteral("/opt/games/run"), [&](TFormEdit& window) {
        ClickSkinControl(*window.Skin(), QStringLiteral("browser"));
        shown = window.PathEdit()->text();
        ClickSkinControl(*window.Skin(), QStringLiteral("Ok"));
    });
    ASSERT_EQ(host.fileRequests.size(), 1u);
    const FileDialogRequest& request = host.fileRequests.front();
    EXPECT_FALSE(request.save);
    EXPECT_TRUE(request.filter.contains(QStringLiteral("|*.desktop")));
    EXPECT_EQ(request.folder, QStringLiteral("/opt/games/"));
    EXPECT_EQ(request.fileName, QStringLiteral("run"));
    EXPECT_EQ(shown, host.chosenFile);
    EXPECT_EQ(form.EnteredText(), host.chosenFile);
}

// --- the profile manager

const QString kProfileSkin = QStringLiteral("skin_profile_manager.ini");

// Profile 1 ("Shooter") is current and is the only one with a program path. Slot 3 has no name, so
// its button shows its default caption.
ProfileTable ThreeNamedProfiles()
{
    ProfileTable table;
    table.SetCurrentProfile(1);
    table.SetName(0, QStringLiteral("Desktop"));
    table.SetName(1, QStringLiteral("Shooter"));
    table.SetProgramPath(1, QStringLiteral("/games/shooter"));
    table.SetName(2, QStringLiteral("Racing"));
    return table;
}

// Points the host at the fixture's table, so that ManageProfiles mode 1 copies that table into
// host.profiles and mode -1 copies host.profiles back into it. The table member is initialised
// before this constructor body runs, so taking its address here is valid.
class ProfileManagerTest : public FormEditTest
{
protected:
    ProfileManagerTest()
    {
        host.callerTable = &table;
        host.profiles = table;
    }

    // Works like EditText, and also snapshots the host's requests while the window is shown. The
    // fixture's table is what the dialog edits and hands back. An empty placement leaves the
    // window where it opens.
    int EditProfiles(const std::function<void(TFormEdit&)>& steps, const QRect& placement = {})
    {
        QTimer showing;
        showing.setSingleShot(true);
        QObject::connect(&showing, &QTimer::timeout, &form, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            depthWhileShown = MessageBoxDepth().Value();
            // Taken before the steps run, so it shows what the dialog asked of the program just by
            // opening.
            requestsWhileShown = host.requests;
            steps(form);
            if (form.isVisible())
                form.reject();
        });
        showing.start(0);
        return form.EditProfiles(kProfileSkin, table, placement);
    }

    static void Click(TFormEdit& window, const QString& control) { ClickSkinControl(*window.Skin(), control); }

    ProfileTable table = ThreeNamedProfiles();
    QStringList requestsWhileShown;
};

TEST_F(ProfileManagerTest, EveryCaptionReadsAtFourAndAHalfToOne)
{
    QString faint;
    EditProfiles([&](TFormEdit& window) { faint = FaintCaptions(*window.Skin()).join(u", "); });
    EXPECT_EQ(faint.toStdString(), "");
}

// Buttons Profile1 to Profile3 show the table's names (0-based indices 0 to 2), and the unnamed
// slot shows "PROFILE4". The current profile's button is down, and its name opens focused and
// selected. The placement's top-left becomes the window's. Switching is suspended for exactly as
// long as the window is open.
TEST_F(ProfileManagerTest, ItShowsTheProfilesWithTheCurrentOneDownWhileSwitchingIsSuspended)
{
    QStringList captions;
    QString name, path;
    bool currentDown = false;
    bool nameFocused = false;
    QPoint topLeft;
    EditProfiles(
        [&](TFormEdit& window) {
            for (const char* control :
                 {"Caption Title", "Profile1", "Profile2", "Profile3", "Profile4_1", "Ok", "Profile Apply", "Cancel"})
                captions << Caption(window, control);
            name = window.NameEdit()->text();
            path = window.PathEdit()->text();
            currentDown = window.Skin()->IsChecked(QStringLiteral("Profile2"))
                && !window.Skin()->IsChecked(QStringLiteral("Profile1"));
            nameFocused = window.NameEdit()->hasFocus() && window.NameEdit()->selectedText() == name;
            topLeft = window.geometry().topLeft();
        },
        QRect(10, 20, 900, 600));
    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("GAME PROFILE MANAGEMENT"), QStringLiteral("Desktop"),
                           QStringLiteral("Shooter"), QStringLiteral("Racing"), QStringLiteral("PROFILE4"),
                           QStringLiteral("OK"), QStringLiteral("APPLY"), QStringLiteral("CANCEL")}));
    EXPECT_EQ(name, QStringLiteral("Shooter"));
    EXPECT_EQ(path, QStringLiteral("/games/shooter"));
    EXPECT_TRUE(currentDown);
    EXPECT_TRUE(nameFocused);
    EXPECT_EQ(topLeft, QPoint(10, 20));
    EXPECT_EQ(depthWhileShown, 1u);
    EXPECT_EQ(requestsWhileShown, QStringList{QStringLiteral("suspend")});
    EXPECT_EQ(host.requests, (QStringList{QStringLiteral("suspend"), QStringLiteral("resume")}));
    EXPECT_EQ(MessageBoxDepth().Value(), 0u);
}

// Trace: "Escaped" then Escape brings back the stored "Shooter". "Flying" then Return relabels
// Profile2 at once. A typed path followed by a right click at (5, 5) goes back to
// "/games/shooter", because the path was never stored. The last name and path are never confirmed
// with Enter, yet after a left click at (5, 60) and Ok both reach the table.
TEST_F(ProfileManagerTest, EnterStoresAFieldAndEscapeOrARightClickOutsideBringsTheStoredEntryBack)
{
    QStringList seen;
    const int result = EditProfiles([&](TFormEdit& window) {
        QLineEdit* name = window.NameEdit();
        name->setText(QStringLiteral("Escaped"));
        QTest::keyClick(name, Qt::Key_Escape);
        seen << name->text();
        name->setText(QStringLiteral("Flying"));
        QTest::keyClick(name, Qt::Key_Return);
        seen << Caption(window, "Profile2");
        window.PathEdit()->setText(QStringLiteral("/games/typed"));
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(5, 5));
        seen << window.PathEdit()->text();
        window.NameEdit()->setText(QStringLiteral("Flight"));
        window.PathEdit()->setText(QStringLiteral("/games/flight"));
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 60));
        Click(window, QStringLiteral("Ok"));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("Shooter"), QStringLiteral("Flying"), QStringLiteral("/games/shooter")}));
    EXPECT_EQ(table.Name(1), QStringLiteral("Flight"));
    EXPECT_EQ(table.ProgramPath(1), QStringLiteral("/games/flight"));
}

// Over-long text is truncated to the field's maxLength when it is set, so 25 n's become 20 and 600
// p's become 520 before Return stores them.
TEST_F(ProfileManagerTest, NamesKeepTwentyAndPathsFiveHundredTwentyCharacters)
{
    int nameLimit = 0;
    int pathLimit = 0;
    EditProfiles([&](TFormEdit& window) {
        nameLimit = window.NameEdit()->maxLength();
        pathLimit = window.PathEdit()->maxLength();
        window.NameEdit()->setText(QString(25, u'n'));
        QTest::keyClick(window.NameEdit(), Qt::Key_Return);
        window.PathEdit()->setText(QString(600, u'p'));
        QTest::keyClick(window.PathEdit(), Qt::Key_Return);
        Click(window, QStringLiteral("Ok"));
    });
    EXPECT_EQ(nameLimit, 20);
    EXPECT_EQ(pathLimit, 520);
    EXPECT_EQ(table.Name(1), QString(20, u'n'));
    EXPECT_EQ(table.ProgramPath(1), QString(520, u'p'));
}

// Choosing Profile3 shows "Racing", and Ok makes index 2 current. In the second run a stored
// rename of profile 5 followed by Cancel leaves the whole table, current profile included, equal
// to before.
TEST_F(ProfileManagerTest, AProfileButtonMakesItsProfileCurrentAndOnlyOkHandsTheTableBack)
{
    QString shownName;
    EXPECT_EQ(EditProfiles([&](TFormEdit& window) {
                  Click(window, QStringLiteral("Profile3"));
                  shownName = window.NameEdit()->text();
                  Click(window, QStringLiteral("Ok"));
              }),
              1);
    EXPECT_EQ(shownName, QStringLiteral("Racing"));
    EXPECT_EQ(table.CurrentProfile(), 2);

    // A copy taken after the first run, so the comparison covers the current profile set by that
    // run as well as the names.
    const ProfileTable before = table;
    EXPECT_EQ(EditProfiles([&](TFormEdit& window) {
                  Click(window, QStringLiteral("Profile5"));
                  window.NameEdit()->setText(QStringLiteral("Dropped"));
                  QTest::keyClick(window.NameEdit(), Qt::Key_Return);
                  Click(window, QStringLiteral("Cancel"));
              }),
              2);
    EXPECT_EQ(table, before);
}

// Apply calls ManageProfiles(1), and the fake copies the caller's table at that moment. "Applied"
// reaching host.profiles therefore shows the table already held the working copy. After Cancel the
// table still reads "Applied", not the text that was typed later.
TEST_F(ProfileManagerTest, ApplyHandsTheWorkingCopyOverAndCancelKeepsWhatWasApplied)
{
    EditProfiles([&](TFormEdit& window) {
        window.NameEdit()->setText(QStringLiteral("Applied"));
        QTest::keyClick(window.NameEdit(), Qt::Key_Return);
        Click(window, QStringLiteral("Profile Apply"));
        window.NameEdit()->setText(QStringLiteral("Not applied"));
        QTest::keyClick(window.NameEdit(), Qt::Key_Return);
        Click(window, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(host.profiles.Name(1), QStringLiteral("Applied"));
    EXPECT_EQ(table.Name(1), QStringLiteral("Applied"));
    EXPECT_TRUE(host.requests.contains(QStringLiteral("manage 1")));
}

// Trace: import 2 renames profile 2 in host.profiles, then manage -1 reloads the table from them,
// which brings back current profile 1. The dialog then makes the shown profile 2 current again and
// applies with manage 1, so host.profiles ends with profile 2 current. Export names the same
// profile.
TEST_F(ProfileManagerTest, ImportReloadsTheTableKeepsTheShownProfileAndAppliesIt)
{
    QString name, path;
    EditProfiles([&](TFormEdit& window) {
        Click(window, QStringLiteral("Profile3"));
        Click(window, QStringLiteral("Import"));
        name = Caption(window, "Profile3");
        path = window.PathEdit()->text();
        Click(window, QStringLiteral("Export"));
    });
    EXPECT_EQ(host.requests,
              (QStringList{QStringLiteral("suspend"), QStringLiteral("import 2"), QStringLiteral("manage -1"),
                           QStringLiteral("manage 1"), QStringLiteral("export 2"), QStringLiteral("resume")}));
    EXPECT_EQ(name, QStringLiteral("Imported"));
    EXPECT_EQ(path, QStringLiteral("/games/imported"));
    EXPECT_EQ(host.profiles.CurrentProfile(), 2);
}

// The profile manager's browser offers Windows programs and starts from the file name of the
// current path, "/games/shooter". The choice is stored without Enter, so Ok alone hands it to the
// table.
TEST_F(ProfileManagerTest, BrowserStoresTheChosenProgramAtOnceAndOffersWindowsGames)
{
    host.chosenFile = QStringLiteral("/home/u/.steam/steamapps/common/Game/Game.exe");
    EditProfiles([&](TFormEdit& window) {
        Click(window, QStringLiteral("browser"));
        Click(window, QStringLiteral("Ok"));
    });
    ASSERT_EQ(host.fileRequests.size(), 1u);
    EXPECT_TRUE(host.fileRequests.front().filter.contains(QStringLiteral("|*.exe")));
    EXPECT_EQ(host.fileRequests.front().fileName, QStringLiteral("shooter"));
    EXPECT_EQ(table.ProgramPath(1), host.chosenFile);
}

// Wayland hides its native windows from other programs: the manager says which programs can switch.
TEST_F(ProfileManagerTest, OnWaylandTheManagerSaysWhichProgramsSwitchProfiles)
{
    // Both variables are saved here and restored after the loop, so the rest of the run sees the
    // environment it started with.
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    QStringList notes;
    for (const char* type : {"x11", "wayland"}) {
        qputenv("XDG_SESSION_TYPE", type);
        // Unset in both runs, so only XDG_SESSION_TYPE differs between them.
        qunsetenv("WAYLAND_DISPLAY");
        EditProfiles([&](TFormEdit& window) { notes << Caption(window, "Caption Switch Note"); });
    }
    qputenv("XDG_SESSION_TYPE", session);
    if (!wayland.isEmpty())
        qputenv("WAYLAND_DISPLAY", wayland);
    // Asserted first, so the indexing below cannot go past the list.
    ASSERT_EQ(notes.size(), 2);
    // Under x11 the note is empty. Under Wayland it names the programs whose windows cannot be
    // watched.
    EXPECT_TRUE(notes[0].isEmpty());
    EXPECT_TRUE(notes[1].contains(QStringLiteral("native Wayland windows cannot be watched")))
        << notes[1].toStdString();
}

} // namespace
} // namespace j460::test
