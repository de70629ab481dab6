// The text typer on the X server of scripts/test, through a probe program on
// the X platform (this test program itself runs offscreen).
#include "common/WaitUntil.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

TEST(X11TextTyper, TypesLatinAndChineseIntoTheFocusedWindowAndNothingWithoutOne)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server";
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(J460_TYPER_PROBE), {QStringLiteral("ab 中文")});
    ASSERT_TRUE(probe.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return probe.state() == QProcess::NotRunning; }, 60000));
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("without a window: no focus"), QStringLiteral("typed: ab 中文")}))
        << probe.readAllStandardError().toStdString();
}

} // namespace
} // namespace j460::test
