#include "platform/hid/EmulatedHidController.h"
#include "platform/hid/HidController.h"
#include "platform/hid/HidapiController.h"
#include "platform/hid/SimulatorWire.h"
#include "platform/hid/SocketHidEndpoint.h"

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
    return std::make_unique<EmulatedHidController>(std::make_unique<SocketHidEndpoint>(socket), parent);
}

} // namespace j460::platform
