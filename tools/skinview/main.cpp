// skinview FILE.ini [--skin-folder DIR] [--state NAME=STATE]... [--png OUT.png]
#include "SkinViewer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a skin as the program draws it."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("ini"), QStringLiteral("the skin INI file"));
    const QCommandLineOption folder(QStringLiteral("skin-folder"),
                                    QStringLiteral("skin folder the INI name is relative to"), QStringLiteral("dir"));
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("NAME=normal|hover|pressed|disabled|hidden|checked"),
                                   QStringLiteral("assignment"));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("write the window to a PNG and quit"),
                                 QStringLiteral("file"));
    parser.addOptions({folder, state, png});
    // Handles --help and rejects unknown options by exiting inside process().
    parser.process(application);

    QTextStream errors(stderr);
    // showHelp exits with code 2, so nothing below runs with a wrong positional count.
    if (parser.positionalArguments().size() != 1) {
        parser.showHelp(2);
    }
    j460::SkinViewer viewer;
    // When --skin-folder is absent its value is empty, so the INI is resolved relative to its own
    // folder.
    if (!viewer.Open(parser.positionalArguments().first(), parser.value(folder))) {
        errors << "skinview: the skin does not load\n";
        return 1;
    }
    // The window is shown before states are applied and before any grab.
    viewer.Window().show();
    // Assignments are applied in command-line order. The first rejected one exits with 2, and
    // later ones are skipped.
    for (const QString& assignment : parser.values(state)) {
        if (!viewer.ApplyState(assignment)) {
            errors << "skinview: unknown control or state: " << assignment << '\n';
            return 2;
        }
    }
    // With --png the program exits right after saving, returning 0 or 1, and never enters the
    // event loop.
    if (parser.isSet(png))
        return viewer.SavePng(parser.value(png)) ? 0 : 1;
    return application.exec();
}
