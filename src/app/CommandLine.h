#pragma once

#include <QStringList>

namespace j460 {

struct Folders;

// The words the program understands, each compared whole and case-sensitively;
// others are ignored, order does not matter.
struct StartOptions
{
    bool destroy = false;       // "Destroy": ask a running instance to quit, then end
    bool destroyDelete = false; // "DestroyDelete": with "Destroy", it deletes its settings too
    bool hide = false;          // "Hide": stay in the tray when the keyboard is found
    bool demo = false;          // "Demo"
    bool simulate = false;      // "--simulate": talk to the keyboard emulator
    // Asked from a terminal: the program answers there and does not start.
    bool help = false;    // "--help" or "-h"
    bool version = false; // "--version"
};

// The arguments after the program's own name.
StartOptions ParseCommandLine(const QStringList& arguments);

// What "--help" prints: the words, and where this installation keeps its files.
QString UsageText(const Folders& folders);

} // namespace j460
