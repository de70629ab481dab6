/*
 * Runs the skin viewer program as a separate process on an X server and checks what it reports.
 * Each test writes a 120 by 60 skin with one button and passes --state settings and --png to the
 * viewer. It then probes the saved screenshot or the viewer's standard output. Without DISPLAY the
 * tests are skipped.
 */
#include "SkinFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace j460::test {
namespace {

struct StateCase
{
    const char* state; // empty: no --state
    QRgb expected;
};

class SkinViewTest : public ::testing::TestWithParam<StateCase>
{};

// Runs the real viewer on the X server and reads back its screenshot.
QImage RenderWithSkinView(const SkinFolder& folder, const QString& state)
{
    QStringList arguments{folder.File("view.ini"), "--png", folder.File("out.png")};
    if (!state.isEmpty())
        arguments << "--state" << state;
    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Forces Qt's xcb platform plugin, so the viewer draws on the X server.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    viewer.setProcessEnvironment(environment);
    viewer.start(J460_SKINVIEW_PATH, arguments);
    // After 30 seconds without finishing, or on a nonzero exit, the viewer's error output is
    // reported and an empty image returned, which the size check then rejects.
    if (!viewer.waitForFinished(30000) || viewer.exitCode() != 0) {
        ADD_FAILURE() << viewer.readAllStandardError().toStdString();
        return {};
    }
    return QImage(folder.File("out.png"));
}

TEST_P(SkinViewTest, ScreenshotShowsTheControlInItsState)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server";
    SkinFolder folder;
    folder.WriteText("view.ini", folder.StatePictures(120, 60) + "[BUTTONPOS]\nb=Btn, 20,10,40,30\n");
    const QImage shot = RenderWithSkinView(folder, GetParam().state);
    ASSERT_EQ(shot.size(), QSize(120, 60));
    // Btn spans 20..60 by 10..40. (40, 25) and the corner (20, 10) are inside, (19, 25) lies just
    // left of the button and (100, 50) is on the background.
    EXPECT_EQ(shot.pixel(40, 25) & 0xFFFFFF, GetParam().expected);
    EXPECT_EQ(shot.pixel(20, 10) & 0xFFFFFF, GetParam().expected);
    EXPECT_EQ(shot.pixel(19, 25) & 0xFFFFFF, kNormalColour);
    EXPECT_EQ(shot.pixel(100, 50) & 0xFFFFFF, kNormalColour);
}

INSTANTIATE_TEST_SUITE_P(States, SkinViewTest,
                         ::testing::Values(StateCase{"", kNormalColour}, StateCase{"Btn=hover", kOverColour},
                                           StateCase{"Btn=pressed", kDownColour},
                                           StateCase{"Btn=disabled", kDisableColour}),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             const QString state = info.param.state;
                             // Test names come from the text after '=', for instance hover from
                             // Btn=hover.
                             return state.isEmpty() ? std::string("normal") : state.section(u'=', 1).toStdString();
                         });

TEST(SkinView, ReportsClicksOnStandardOutput)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server";
    SkinFolder folder;
    folder.WriteText("view.ini", folder.StatePictures(120, 60) + "[BUTTONPOS]\nb=Btn, 20,10,40,30\n");
    QProcess viewer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    viewer.setProcessEnvironment(environment);
    // A pressed state followed by hover is expected to print exactly one click line.
    viewer.start(
        J460_SKINVIEW_PATH,
        {folder.File("view.ini"), "--state", "Btn=pressed", "--state", "Btn=hover", "--png", folder.File("out.png")});
    ASSERT_TRUE(viewer.waitForFinished(30000));
    EXPECT_EQ(viewer.readAllStandardOutput(), "click Btn\n");
}

} // namespace
} // namespace j460::test
