#pragma once

#include "i18n/DesktopTexts.h"
#include "model/KeyUsageMenu.h"

#include <QString>

#include <functional>

namespace j460 {

class KeyboardPageModel;
class TClassDevice;

// What a key shows on the assignment page: its caption, whether the caption
// is highlighted as an assignment of the user's, and whether the key can be
// reassigned at all; and the legend the keyboard picture shows on it instead
// of its own (empty while it keeps its own function).
struct KeyCaption
{
    QString text;
    bool highlighted = false;
    bool enabled = false;
    QString legend;
};

// The key's caption in the current profile and key mode: a macro key's
// action, else its key usage as "Custom keys: name", else nothing.
KeyCaption AssignmentKeyCaption(const TClassDevice& device, const KeyboardPageModel& model, int keyIndex,
                                const TextLookup& textById);

// The words a key's description is made of, in the user's language: the text
// table's entries and the program's own texts.
struct KeyWording
{
    TextLookup text;
    std::function<QString(DesktopText)> desktop;
};

// What the key does in the current profile and key mode, in a few words for
// its hint and for a screen reader: "Rapid fire: Z, 10 per second", "Macro:
// Jump", "Launch: /usr/bin/steam", "Text: Hello…", "Custom keys: Mute", the
// name of a media or editing action, or "Preset key" for a key that keeps
// its own function. Empty for a key that cannot be reassigned.
QString KeyAssignmentHint(const TClassDevice& device, const KeyboardPageModel& model, int keyIndex,
                          const KeyWording& wording);

} // namespace j460
