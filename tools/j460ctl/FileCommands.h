#pragma once

#include "Cli.h"

#include <QStringList>

namespace j460::cli {

// Commands on the files of the configuration folder alone: no keyboard is
// opened. Each returns an exit status; operands were counted by the caller.
int ListMacros(Context& context, const QStringList& operands);
int ExportMacro(Context& context, const QStringList& operands);       // NAME FILE
int ImportMacro(Context& context, const QStringList& operands);       // FILE
int ExportProfileFile(Context& context, const QStringList& operands); // N FILE

// The operand as an absolute path, the way the model compares profile paths.
QString AbsolutePath(const QString& path);

} // namespace j460::cli
