#pragma once

#include <QString>
#include <QStringList>

namespace j460::platform {

// Where a process's facts are read: the process table and, for a Windows
// program whose process names no Wine prefix, the home it falls back to.
struct ProcessFiles
{
    QString procRoot = QStringLiteral("/proc");
    QString home; // empty: the home of this program's user
};

// The program a process runs, as paths a profile may be bound to: for a
// native program its executable; for a Windows program under Wine or Proton
// the Windows program of its command line as a Linux path, and the file that
// path resolves to when it differs. Empty when the process cannot be read.
QStringList ProgramPathsOfProcess(qint64 pid, const ProcessFiles& files = {});

// A Windows path ("Z:\games\a.exe", "C:\...", or relative to workingFolder)
// as a Linux path through the prefix's drive links; empty when its drive has no link.
QString LinuxPathOfWindowsPath(const QString& windowsPath, const QString& prefix, const QString& workingFolder);

} // namespace j460::platform
