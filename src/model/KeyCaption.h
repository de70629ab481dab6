#pragma once

#include "model/KeyUsageMenu.h"

#include <QString>

namespace j460 {

class TClassDevice5316;

// What a key shows on the assignment page: its caption, whether the caption
// is highlighted as an assignment of the user's, and whether the key can be
// reassigned at all.
struct KeyCaption
{
    QString text;
    bool highlighted = false;
    bool enabled = false;
};

// The key's caption in the current profile and key mode: a macro key's
// action, else its key usage as "Custom keys: name", else nothing.
KeyCaption AssignmentKeyCaption(const TClassDevice5316& device, int keyIndex, const TextLookup& textById);

} // namespace j460
