#pragma once

#include "app/CommandLine.h"

namespace j460 {

class InstanceChannel;

enum class SecondStartResult {
    NoneFound,  // the running instance is still starting (or gone): nothing sent
    Shown,      // asked to show its window
    Closed,     // asked to quit, and it did
    Terminated, // asked to quit, and ended by force after the time-out
    Refused,    // it takes no requests now (it is writing the keyboard's firmware)
    Foreign,    // asked to quit, it still runs, and it is not this user's program: never signalled
};

// What a second start does instead of starting: the running instance shows
// its window, or with "Destroy" is asked to quit (deleting its settings with
// "DestroyDelete") and ended when it still runs after closeTimeoutMs, but
// only when it is this user's process of the program named programName
// (empty: this process's own program). An instance that refuses the request
// is left alone.
SecondStartResult HandOverToRunningInstance(const InstanceChannel& channel, const StartOptions& options,
                                            int closeTimeoutMs = 15000, QString programName = {});

// Says what the user of a second start must know: a refusal means the
// running instance is writing firmware, and nothing was done.
void ReportSecondStart(SecondStartResult result);

} // namespace j460
