#pragma once

// Collects the lines the program logs while one lives, in place of the
// usual message handler.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace j460::test {

class DebugLines
{
public:
    DebugLines() { previous_ = qInstallMessageHandler(&DebugLines::Collect); }
    ~DebugLines() { qInstallMessageHandler(previous_); }
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& message) { Lines().append(message); }
    QtMessageHandler previous_;
};

} // namespace j460::test
