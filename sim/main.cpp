// j460-sim: one simulated Vaskorin J460RGB-VX served to the configuration
// program over a local socket, and a shell on standard input to poke it.

#include "platform/hid/SimulatorWire.h"
#include "sim/Keyboard.h"
#include "sim/Shell.h"
#include "sim/SimulatorServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>

#include <unistd.h>

using namespace j460;

namespace {

QString DefaultStateFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                         + QStringLiteral("/j460-sim");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/keyboard-memory.bin");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("j460-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Vaskorin J460RGB-VX keyboard"));
    parser.addHelpOption();
    const QCommandLineOption socketOption(QStringLiteral("socket"), QStringLiteral("Socket to serve."),
                                          QStringLiteral("name"), platform::DefaultSimulatorSocket());
    const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("State file of the memory."),
                                         QStringLiteral("file"), DefaultStateFile());
    const QCommandLineOption versionOption(QStringLiteral("firmware"), QStringLiteral("Firmware version (hex)."),
                                           QStringLiteral("hex"), QStringLiteral("0303"));
    const QCommandLineOption unpluggedOption(QStringLiteral("unplugged"), QStringLiteral("Start unplugged."));
    parser.addOptions({socketOption, stateOption, versionOption, unpluggedOption});
    parser.process(application);

    QTextStream out(stdout);
    sim::Keyboard keyboard(sim::RealTimeScheduler(), parser.value(stateOption));
    keyboard.SetVersion(static_cast<std::uint16_t>(parser.value(versionOption).toUInt(nullptr, 16)));
    if (parser.isSet(unpluggedOption))
        keyboard.Unplug();

    sim::SimulatorServer server(keyboard);
    QString error;
    if (!server.Listen(parser.value(socketOption), &error)) {
        QTextStream(stderr) << "j460-sim: cannot serve " << parser.value(socketOption) << ": " << error << '\n';
        return 1;
    }
    out << "j460-sim: serving " << server.SocketName() << " (type help)" << Qt::endl;

    // The shell: one command a line. At the end of input the keyboard stays
    // served until the process is stopped.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        QString line;
        if (!in.readLineInto(&line)) {
            input.setEnabled(false);
            return;
        }
        bool quit = false;
        const QString reply = sim::RunShellCommand(keyboard, line, quit);
        if (!reply.isEmpty())
            out << reply << Qt::endl;
        if (quit)
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
