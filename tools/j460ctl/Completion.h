#pragma once

#include <QStringList>

namespace j460::cli {

// What the shell may offer for the last of the words typed after "j460ctl"
// (the one being completed, perhaps empty): options, the next word of a
// command, setting names, effect and colour names, numbers; each starting
// with what is typed, ignoring case. Nothing where a file name goes, so that
// the shell offers files.
QStringList Completions(const QStringList& words);

} // namespace j460::cli
