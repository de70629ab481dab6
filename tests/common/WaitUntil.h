#pragma once

// Waiting in tests for another process or the X server: a condition polled
// with events processed, never a fixed sleep a loaded machine can outrun.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace j460::test {

inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 15000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

} // namespace j460::test
