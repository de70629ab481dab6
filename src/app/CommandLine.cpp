/*
 * Turns the words after the program's name into start flags and builds the help text.
 * ParseCommandLine looks at every argument against every word, so order and repeats do not matter
 * and unknown words change nothing. UsageText places this installation's four folders into the
 * fixed text.
 */
#include "app/CommandLine.h"

#include "support/Folders.h"

namespace j460 {

StartOptions ParseCommandLine(const QStringList& arguments)
{
    StartOptions options;
    for (const QString& argument : arguments) {
        // Each flag is OR-ed in, so a word once seen stays set through the arguments after it:
        // {"Hide", "Demo"} sets hide on the first pass and keeps it on the second.
        options.destroy |= argument == QStringLiteral("Destroy");
        options.destroyDelete |= argument == QStringLiteral("DestroyDelete");
        options.hide |= argument == QStringLiteral("Hide");
        options.demo |= argument == QStringLiteral("Demo");
        options.simulate |= argument == QStringLiteral("--simulate");
        // "-h" and "--help" set the same flag.
        options.help |= argument == QStringLiteral("--help") || argument == QStringLiteral("-h");
        options.version |= argument == QStringLiteral("--version");
    }
    // The delete request only travels with a close request.
    options.destroyDelete = options.destroyDelete && options.destroy;
    return options;
}

QString UsageText(const Folders& folders)
{
    // The multi-argument arg fills %1 to %4 in one pass, in the order skins, resources, config,
    // autostart, so a folder path that contains "%" is not substituted again.
    return QStringLiteral("Usage: j460-config [Hide] [Demo] [--simulate]\n"
                          "       j460-config Destroy [DestroyDelete]\n\n"
                          "Configures the Vaskorin J460RGB-VX keyboard. The program lives in the tray\n"
                          "and opens its window the first time it finds the keyboard; starting it\n"
                          "again shows the running program's window.\n\n"
                          "  Hide           stay in the tray when the keyboard is found\n"
                          "  Demo           show a virtual keyboard\n"
                          "  --simulate     talk to the keyboard emulator j460-sim\n"
                          "  Destroy        ask the running program to quit\n"
                          "  DestroyDelete  with Destroy: it deletes its settings as it quits\n"
                          "  --help         show this help\n"
                          "  --version      show the version\n\n"
                          "Folders:\n"
                          "  skins          %1\n"
                          "  icons, fonts   %2\n"
                          "  settings       %3\n"
                          "  autostart      %4\n")
        .arg(folders.skins, folders.resources, folders.config, folders.autostart);
}

} // namespace j460
