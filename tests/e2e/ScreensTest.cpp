// Every screen of the program as the X server shows it, without and with a
// window manager: no menu or window is a flat box, each menu shows a line of
// text for each of its items, each window shows its texts.
#include "e2e/ProgramRun.h"
#include "e2e/ScreenTour.h"
#include "macro/MacroStore.h"
#include "support/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

// The light window manager scripts/setup installs.
const QString kWindowManager = QStringLiteral("openbox");

class ScreensOnX : public ProgramRun, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            GTEST_SKIP() << "ImageMagick's import is not installed";
        // The file dialogs keep their state here, not in the user's settings.
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config-home"));
        if (GetParam())
            StartWindowManager();
    }

    void TearDown() override
    {
        ProgramRun::TearDown();
        Stop(windowManager_);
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
        const QString desktop = GetParam() ? QStringLiteral("wm") : QStringLiteral("no-wm");
        const QString name = QStringLiteral("failed-screens/%1-%2.png").arg(desktop, QLatin1String(screen));
        QDir().mkpath(QStringLiteral("failed-screens"));
        shot.screen.save(name);
        return QDir::current().filePath(name);
    }

    QProcess windowManager_;
};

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
        const Shot shot = tour.Take(screen);
        const QStringList faults = shot.failures + shot.Faults();
        if (!faults.isEmpty())
            ADD_FAILURE() << screen.name << ": " << faults.join(QStringLiteral("; ")).toStdString()
                          << "\n  the shot: " << Keep(shot, screen.name).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScreensOnX, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "WithWindowManager" : "WithoutWindowManager";
});

} // namespace
} // namespace j460::test
