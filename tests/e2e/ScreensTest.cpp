// Every screen of the program as the X server shows it, without and with a
// window manager, and as a Wayland compositor (sway) shows it: no menu or
// window is a flat box, each menu shows a line of text for each of its items,
// each window shows its texts.
#include "e2e/ProgramRun.h"
#include "e2e/ScreenTour.h"
#include "e2e/SwaySession.h"
#include "macro/MacroStore.h"
#include "support/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>

namespace j460::test {
namespace {

// The light window manager scripts/setup installs.
const QString kWindowManager = QStringLiteral("openbox");

enum class Desktop { kBareX, kWindowManager, kSway };

class ScreensOnX : public ProgramRun, public ::testing::WithParamInterface<Desktop>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Desktop::kSway) {
            ASSERT_NO_FATAL_FAILURE(EnterSway());
            if (IsSkipped())
                return;
        }
        ProgramRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            GTEST_SKIP() << "ImageMagick's import is not installed";
        // The file dialogs keep their state here, not in the user's settings.
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config-home"));
        if (GetParam() == Desktop::kWindowManager)
            StartWindowManager();
        // The program chooses its window system itself there.
        if (GetParam() == Desktop::kSway)
            environment_.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }

    void TearDown() override
    {
        ProgramRun::TearDown();
        Stop(windowManager_);
        sway_.Leave();
    }

    void EnterSway()
    {
        const QString why = sway_.Start();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        sway_.Enter();
    }

    void StartWindowManager()
    {
        if (QStandardPaths::findExecutable(kWindowManager).isEmpty())
            GTEST_SKIP() << "openbox is not installed, so the screens are not tested under a window manager";
        // It runs the startup command once it manages the screen.
        windowManager_.start(kWindowManager, {"--sm-disable", "--startup", "touch " + Path("wm-ready")});
        ASSERT_TRUE(windowManager_.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([this] { return QFile::exists(Path("wm-ready")); })) << "openbox takes the screen";
    }

    // Where a failing shot is kept for a look: beside the test program.
    static QString Keep(const Shot& shot, const char* screen)
    {
        const char* const desktops[] = {"no-wm", "wm", "sway"};
        const QString desktop = QLatin1String(desktops[static_cast<int>(GetParam())]);
        const QString name = QStringLiteral("failed-screens/%1-%2.png").arg(desktop, QLatin1String(screen));
        QDir().mkpath(QStringLiteral("failed-screens"));
        shot.screen.save(name);
        return QDir::current().filePath(name);
    }

    QProcess windowManager_;
    SwaySession sway_;
};

// sway has no tray of its own (a bar such as waybar's holds the program's
// icon there), and trayer's XEmbed panel is not one of its windows.
bool OpensFromTheTray(const Screen& screen)
{
    return std::ranges::any_of(screen.steps, [](const Step& step) { return step.action == Step::kRightClickTrayIcon; });
}

TEST_P(ScreensOnX, EveryMenuAndWindowShowsItsTexts)
{
    ASSERT_TRUE(QDir().mkpath(Path("program/config")));
    ASSERT_TRUE(WriteIniInteger(Path("program/config/config_main.ini"), QStringLiteral("Setting"),
                                QStringLiteral("Language"), 0)); // English
    MacroStore macros(Path("program/config/"));
    macros.LoadMacroStore();
    macros.AddMacroWithContent(QStringLiteral("Tour"), AssignmentRecord::Default()); // macro selection lists it
    ASSERT_TRUE(macros.SaveMacroStore());
    std::optional<SkinMap> skins = SkinMap::Load(QStringLiteral(J460_BUILD_FOLDER "skins"));
    ASSERT_TRUE(skins) << "the main window's skins are built";
    Start(program_);
    ScreenTour tour(std::move(*skins));
    ASSERT_TRUE(tour.FindMainWindow()) << "the window opens on the first connection and takes the focus";

    for (const Screen& screen : TourScreens()) {
        if (GetParam() == Desktop::kSway && OpensFromTheTray(screen))
            continue;
        const Shot shot = tour.Take(screen);
        const QStringList faults = shot.failures + shot.Faults();
        if (!faults.isEmpty())
            ADD_FAILURE() << screen.name << ": " << faults.join(QStringLiteral("; ")).toStdString()
                          << "\n  the shot: " << Keep(shot, screen.name).toStdString();
    }
}

std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info)
{
    const char* const names[] = {"WithoutWindowManager", "WithWindowManager", "OnSway"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScreensOnX,
                         ::testing::Values(Desktop::kBareX, Desktop::kWindowManager, Desktop::kSway), DesktopName);

} // namespace
} // namespace j460::test
