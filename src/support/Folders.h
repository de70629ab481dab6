#pragma once

#include <QString>

namespace j460 {

// The program's three folders and the desktop's autostart folder, each with a
// trailing separator.
struct Folders
{
    QString resources; // icons and the "font" folder
    QString skins;     // skin INI files and their pictures
    QString config;    // settings, profiles, macros
    QString autostart; // where an entry starts the program at login; empty: nowhere
};

// Where the folders are: beside the executable when a "skins" folder stands
// there (build tree, unpacked archive), else the installed layout under the
// prefix's share folder and the user's configuration folder. Autostart
// entries live in the user's configuration folder in both layouts.
Folders WorkOutFolders(const QString& programFolder, const QString& programName, const QString& xdgConfigHome,
                       const QString& homeFolder);
// The folders of this run, from the running executable and the environment.
Folders WorkOutFolders();

inline constexpr char kProgramName[] = "j460-config";

} // namespace j460
