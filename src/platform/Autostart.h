#pragma once

#include <QString>

namespace j460::platform {

// Starting the program when the user logs in to the desktop: an entry in the
// desktop's autostart folder (freedesktop.org's autostart rules) that starts
// the program in the tray, with "Hide".
class DesktopAutostart
{
public:
    // folder: the autostart folder with a trailing separator, empty where
    // there is none; program: the executable the entry starts.
    DesktopAutostart(QString folder, QString program);

    bool Available() const { return !folder_.isEmpty(); }
    // The entry exists and the desktop has not been told to skip it (Hidden).
    bool IsOn() const;
    // Writes the entry whole or removes it; false when that failed, leaving
    // what was there.
    bool SetOn(bool on);
    QString EntryPath() const;

    // The entry's text: the program with "Hide", quoted as the rules ask.
    static QByteArray EntryText(const QString& program);

private:
    QString folder_;
    QString program_;
};

} // namespace j460::platform
