#pragma once

#include <QString>

#include <memory>

namespace j460::platform {

// How a launch key's path is started.
enum class LaunchKind {
    Missing,            // no such file, or nothing to start
    Program,            // an executable file: started directly, in its own folder
    DesktopLauncher,    // a ".desktop" launcher: started as the desktop starts it
    DefaultApplication, // a document, a folder or an address: opened with the desktop's default application
};

struct LaunchTarget
{
    LaunchKind kind = LaunchKind::Missing;
    QString target; // the file (a program found on the search path in full), or the address
};

// What the path names. A bare name that is no file here is looked for on
// the search path, as a command would be; anything with a scheme other than
// "file:" is an address.
LaunchTarget ResolveLaunchTarget(const QString& path);

// Starts what a launch key names. Nothing goes through a shell.
class ProgramLauncher
{
public:
    virtual ~ProgramLauncher() = default;
    // True when it started; else *error (when given) says why.
    virtual bool Launch(const QString& path, QString* error) = 0;
};

std::unique_ptr<ProgramLauncher> MakeProgramLauncher();

} // namespace j460::platform
