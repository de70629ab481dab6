// j460-sim: one simulated Vaskorin J460RGB-VX served to the configuration
// program over a local socket, or presented to the kernel as a real HID
// device through /dev/uhid, and a shell on standard input to poke it.

#include "platform/hid/SimulatorWire.h"
#include "sim/Keyboard.h"
#include "sim/Shell.h"
#include "sim/SimulatorServer.h"
#include "sim/UhidServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <memory>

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

// Each starts serving the keyboard and says where; nothing when it cannot be served.
std::unique_ptr<QObject> ServeUhid(sim::Keyboard& keyboard, QString& where, QString& error)
{
    auto server = std::make_unique<sim::UhidServer>(keyboard);
    where = QStringLiteral("/dev/uhid");
    return server->Open(&error) ? std::move(server) : nullptr;
}

std::unique_ptr<QObject> ServeSocket(sim::Keyboard& keyboard, const QString& socket, QString& where, QString& error)
{
    auto server = std::make_unique<sim::SimulatorServer>(keyboard);
    if (!server->Listen(socket, &error)) {
        error = QStringLiteral("cannot serve %1: %2").arg(socket, error);
        return nullptr;
    }
    where = server->SocketName();
    return server;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("j460-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Vaskorin J460RGB-VX keyboard"));
    parser.addHelpOption();
    // The default socket is looked up only when one is served.
    const QCommandLineOption socketOption(QStringLiteral("socket"), QStringLiteral("Socket to serve."),
                                          QStringLiteral("name"));
    const QCommandLineOption stateOption(QStringLiteral("state"), QStringLiteral("State file of the memory."),
                                         QStringLiteral("file"), DefaultStateFile());
    const QCommandLineOption versionOption(QStringLiteral("firmware"), QStringLiteral("Firmware version (hex)."),
                                           QStringLiteral("hex"), QStringLiteral("0303"));
    const QCommandLineOption unpluggedOption(QStringLiteral("unplugged"), QStringLiteral("Start unplugged."));
    const QCommandLineOption uhidOption(
        QStringLiteral("uhid"), QStringLiteral("Be a real HID device through /dev/uhid instead of the socket."));
    parser.addOptions({socketOption, stateOption, versionOption, unpluggedOption, uhidOption});
    parser.process(application);

    QTextStream out(stdout);
    sim::Keyboard keyboard(sim::RealTimeScheduler(), parser.value(stateOption));
    keyboard.SetVersion(static_cast<std::uint16_t>(parser.value(versionOption).toUInt(nullptr, 16)));
    if (parser.isSet(unpluggedOption))
        keyboard.Unplug();

    QString where;
    QString error;
    const std::unique_ptr<QObject> server = parser.isSet(uhidOption)
        ? ServeUhid(keyboard, where, error)
        : ServeSocket(keyboard,
                      parser.isSet(socketOption) ? parser.value(socketOption) : platform::DefaultSimulatorSocket(),
                      where, error);
    if (!server) {
        QTextStream(stderr) << "j460-sim: " << error << '\n';
        return 1;
    }
    out << "j460-sim: serving " << where << " (type help)" << Qt::endl;

    // The shell: one command a line. At the end of input the keyboard stays
    // served until the process is stopped.
    // Read straight from the descriptor: a buffered reader would keep the
    // second of two lines that came at once until more input woke it.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    sim::ShellInput lines;
    const auto run = [&](const QString& line) {
        bool quit = false;
        const QString reply = sim::RunShellCommand(keyboard, line, quit);
        if (!reply.isEmpty())
            out << reply << Qt::endl;
        if (quit)
            QCoreApplication::quit();
        return !quit;
    };
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char bytes[4096];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count < 0 && errno == EINTR)
            return;
        if (count <= 0) {
            input.setEnabled(false);
            run(lines.Finish());
            return;
        }
        for (const QString& line : lines.Feed(QByteArrayView(bytes, count))) {
            if (!run(line)) {
                input.setEnabled(false);
                return;
            }
        }
    });
    return QCoreApplication::exec();
}
