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

// Puts the text on the clipboard; xclip serves it until another program takes
// the clipboard or the X server ends.
inline void SetClipboard(const QString& text)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    process.write(text.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(10000);
}

} // namespace j460::test
