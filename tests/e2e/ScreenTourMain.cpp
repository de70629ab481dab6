// j460-screen-tour SKIN_FOLDER OUTPUT_FOLDER PREFIX
//
// With the program's main window shown on $DISPLAY, opens each of its screens
// in turn and writes a picture of each as OUTPUT_FOLDER/PREFIX-NN-name.png.
// Says which screens did not open, or show a flat box or miss texts, and
// then exits with 1.
#include "e2e/ScreenTour.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void Say(const QString& line)
{
    std::fprintf(stderr, "j460-screen-tour: %s\n", qPrintable(line));
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace j460::test;
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() != 3) {
        Say(QStringLiteral("usage: j460-screen-tour SKIN_FOLDER OUTPUT_FOLDER PREFIX"));
        return 2;
    }
    const QDir output(arguments[1]);
    std::optional<SkinMap> skins = SkinMap::Load(arguments[0]);
    if (!skins || !QDir().mkpath(output.path())) {
        Say(QStringLiteral("no main window skin in %1, or no folder %2").arg(arguments[0], output.path()));
        return 1;
    }
    ScreenTour tour(std::move(*skins));
    if (!tour.FindMainWindow()) {
        Say(QStringLiteral("the main window does not show or take the focus"));
        return 1;
    }
    bool allRight = true;
    for (const Screen& screen : TourScreens()) {
        if (screen.needsStoredMacro)
            continue; // the gallery's program starts without macros
        const Shot shot = tour.Take(screen);
        const QString file = output.filePath(QStringLiteral("%1-%2.png").arg(arguments[2], QLatin1String(screen.name)));
        if (!shot.Picture().save(file))
            Say(QStringLiteral("cannot write %1").arg(file));
        for (const QString& fault : shot.failures + shot.Faults()) {
            Say(QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), fault));
            allRight = false;
        }
    }
    return allRight ? 0 : 1;
}
