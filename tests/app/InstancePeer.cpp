// A running instance for the tests: claims the channel, reports every
// message on standard output, and quits on a close request unless told to
// ignore it; "busy" refuses every message.
#include "app/InstanceChannel.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace j460;

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const bool ignoreClose = application.arguments().contains(QStringLiteral("ignore-close"));
    InstanceChannel channel(QString::fromLatin1(kInstanceName));
    if (!channel.Claim())
        return 1;
    channel.SetFindable(true);
    if (application.arguments().contains(QStringLiteral("busy")))
        channel.SetBusy([] { return true; });
    QTextStream out(stdout);
    QObject::connect(&channel, &InstanceChannel::MessageReceived, [&](const PrivateMessage& message) {
        out << Qt::hex << message.number << ' ' << message.wParam << ' ' << message.lParam << Qt::endl;
        if (message.number == MSG_CLOSE_REQUEST && !ignoreClose)
            QCoreApplication::quit();
    });
    out << "ready" << Qt::endl;
    return application.exec();
}
