#pragma once

// The user's hands on the X server: xdotool, and the name the program's main
// window is found by.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace j460::test {

inline const QString kWindowName = QStringLiteral("^J460 Config");

inline QString Xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace j460::test
