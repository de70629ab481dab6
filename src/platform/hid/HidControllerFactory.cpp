/*
 * Chooses the backend at startup. J460_SIMULATE names an emulator socket, --simulate picks the
 * default socket when that variable is unset, and otherwise the hidapi controller is built.
 */
#include "platform/hid/EmulatedHidController.h"
#include "platform/hid/HidController.h"
#include "platform/hid/HidapiController.h"
#include "platform/hid/SimulatorWire.h"
#include "platform/hid/SocketHidEndpoint.h"

#include <QDir>
#include <QStringList>

namespace j460::platform {

std::unique_ptr<HidController> CreateHidController(const QStringList& arguments, QObject* parent)
{
    QString socket = qEnvironmentVariable("J460_SIMULATE");
    if (socket.isEmpty() && arguments.contains(QStringLiteral("--simulate")))
        socket = DefaultSimulatorSocket();
    if (socket.isEmpty())
        return std::make_unique<HidapiController>(parent);
    qCInfo(lcHid) << "simulated keyboard at" << socket;
    auto controller = std::make_unique<EmulatedHidController>(std::make_unique<SocketHidEndpoint>(socket), parent);
    // A socket file cannot be opened to lock it: a file beside it stands for the keyboard.
    const QString socketPath = QDir::isAbsolutePath(socket) ? socket : QDir(QDir::tempPath()).filePath(socket);
    controller->SetLockPath(socketPath + QStringLiteral(".lock"));
    return controller;
}

} // namespace j460::platform
