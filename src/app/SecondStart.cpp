/*
 * Carries out a second start by talking to the instance already running. Without Destroy it asks
 * for the window to be shown and pauses 200 ms. With Destroy it asks the instance to close and
 * waits for its process to end; past the time-out it ends the process by force, but only when it
 * runs this program. A refused request stops at once and leaves the instance alone.
 */
#include "app/SecondStart.h"

#include "app/InstanceChannel.h"
#include "support/SystemHelpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace j460 {
namespace {

constexpr int kShowPauseMs = 200;
using Delivery = InstanceChannel::Delivery;

// Every request carries kMessageMarkerValue; the code tells a plain close from one that deletes
// the settings.
PrivateMessage WithMarker(unsigned number, std::uint16_t code)
{
    return {number, code, static_cast<std::intptr_t>(kMessageMarkerValue)};
}

} // namespace

SecondStartResult HandOverToRunningInstance(const InstanceChannel& channel, const StartOptions& options,
                                            int closeTimeoutMs, QString programName)
{
    if (programName.isEmpty())
        programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const auto pid = channel.FindRunningInstance();
    if (!pid)
        return SecondStartResult::NoneFound;

    if (!options.destroy) {
        if (channel.SendMessage(WithMarker(MSG_SHOW_REQUEST, kMessageMarkerCode)) == Delivery::Refused)
            return SecondStartResult::Refused;
        QThread::msleep(kShowPauseMs);
        return SecondStartResult::Shown;
    }

    // The process is opened before the close request, so it can still be waited on and checked as
    // it quits.
    const platform::ProcessHandle process = OpenWindowProcess(*pid);
    const std::uint16_t code = options.destroyDelete ? kMessageMarkerDeleteCode : kMessageMarkerCode;
    if (channel.SendMessage(WithMarker(MSG_CLOSE_REQUEST, code)) == Delivery::Refused)
        return SecondStartResult::Refused;
    if (!KolWindow_IsProcessExist(process, closeTimeoutMs))
        return SecondStartResult::Closed;
    if (!process.RunsOwnProgram(programName))
        return SecondStartResult::Foreign;
    TerminateWindowProcess(process);
    return SecondStartResult::Terminated;
}

void ReportSecondStart(SecondStartResult result)
{
    if (result == SecondStartResult::Refused)
        qWarning("the running instance is writing the keyboard's firmware; try again when it is done");
}

} // namespace j460
