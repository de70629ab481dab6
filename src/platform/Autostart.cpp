#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace j460::platform {
namespace {

constexpr char kEntryName[] = "j460-config.desktop";

// A value of a desktop entry: backslashes and control characters escaped.
QString EntryValue(const QString& text)
{
    QString value;
    for (const QChar c : text) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

// One argument of an Exec line: in double quotes when it holds a character
// the launcher would otherwise read as syntax, with '%' doubled so that no
// field code is seen in it.
QString ExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    static const QString escapedInQuotes = QStringLiteral("\"`$\\");
    QString text = argument;
    text.replace(u'%', QStringLiteral("%%"));
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return reserved.contains(c); }))
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (escapedInQuotes.contains(c))
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

} // namespace

DesktopAutostart::DesktopAutostart(QString folder, QString program)
    : folder_(std::move(folder)), program_(std::move(program))
{
}

QString DesktopAutostart::EntryPath() const
{
    return folder_ + QLatin1String(kEntryName);
}

bool DesktopAutostart::IsOn() const
{
    if (!Available())
        return false;
    // Only a regular file: a FIFO there would block the open, a device never end.
    QFile entry(EntryPath());
    if (!QFileInfo(entry).isFile() || !entry.open(QIODevice::ReadOnly))
        return false;
    while (!entry.atEnd()) {
        if (entry.readLine().trimmed() == "Hidden=true")
            return false;
    }
    return true;
}

bool DesktopAutostart::SetOn(bool on)
{
    if (!Available())
        return false;
    if (!on)
        return !QFile::exists(EntryPath()) || QFile::remove(EntryPath());
    QSaveFile entry(EntryPath());
    return QDir().mkpath(folder_) && entry.open(QIODevice::WriteOnly) && entry.write(EntryText(program_)) >= 0
        && entry.commit();
}

QByteArray DesktopAutostart::EntryText(const QString& program)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=J460 Config\n"
                                        "Icon=j460-config\n"
                                        "TryExec=%1\n"
                                        "Exec=%2 Hide\n"
                                        "Terminal=false\n"
                                        // KWin lists its windows only to a program whose entry asks.
                                        "X-KDE-Wayland-Interfaces=org_kde_plasma_window_management\n")
                             .arg(EntryValue(program), EntryValue(ExecArgument(program)));
    return text.toUtf8();
}

} // namespace j460::platform
