#pragma once

#include <QString>

namespace j460 {

class TSkin;

// The caption styles the skinned dialogs share: a title, a message, its
// small print (the second message) and the buttons.
enum class DialogCaption { Title, Message, SmallPrint, Button };

// Sets the control's caption in the style; a skin without the control shows
// nothing. A title is the window's title too.
void SetDialogCaption(TSkin& skin, const QString& control, DialogCaption style, const QString& text);

} // namespace j460
