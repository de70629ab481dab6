#pragma once

#include "Cli.h"

#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace j460::cli {

// The user's session bus; not connected when the desktop has none.
QDBusConnection SessionBus();
// Whether the program's service on the bus is the running program that its
// instance channel finds (the user's own, in the user's runtime folder):
// no other process gets our commands and paths, and a test's program only
// its own test's.
bool ServesRunningProgram(QDBusConnection& bus);
// The running program's properties; empty when it does not answer.
QVariantMap ReadProgramStatus(QDBusConnection& bus);

// Runs the command line (file operands absolute) inside the running program
// and prints what it printed; its exit status, or nothing when no program of
// ours offers its service.
std::optional<int> RunThroughProgram(Context& context, const QStringList& arguments);

} // namespace j460::cli
