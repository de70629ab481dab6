#pragma once

#include "Cli.h"

#include <QStringList>
#include <QVariantMap>

namespace j460 {
class TClassDevice5316;
}

namespace j460::cli {

// The keyboard's state in the names of the running program's properties
// (Connected, FirmwareVersion, ActiveProfile, ProfileNames, KeyMode, Effect,
// Brightness, Speed, Colour), with English names for the effect and colour;
// Speed is -1 and Colour empty where the effect has none.
QVariantMap KeyboardStatus(const TClassDevice5316& keyboard);
// The state as one line for a status bar; an empty state stands for a
// j460-config that does not run.
QString StatusLine(const QVariantMap& status);

// status: the line once (or the state as JSON).
int ShowStatus(Context& context, const QStringList& operands);
// status --follow: a line (or a JSON object on one line) now and after every
// change the running program announces, until interrupted.
int FollowStatus(Context& context);

} // namespace j460::cli
