/*
 * Turns a ControlLook into a skin caption: the look's size, boldness and four state colours become
 * the label's looks, and its Static, MultiLine and AutoFit flags become the label's switches.
 */
#include "skin/ControlLook.h"

#include "skin/Skin.h"

namespace j460 {

void SetLabelWithLook(TSkin& skin, const ControlLook& look, const QString& caption)
{
    SetLabelWithLook(skin, QLatin1String(look.name), look, caption);
}

void SetLabelWithLook(TSkin& skin, const QString& name, const ControlLook& look, const QString& caption)
{
    skin.SetLabel(name, caption, look.alignment,
                  LooksOf(look.size, look.bold ? kStyleBold : 0, look.normal, look.over, look.down, look.disabled),
                  look.flags & ControlLook::kStatic, look.flags & ControlLook::kMultiLine,
                  look.flags & ControlLook::kAutoFit);
}

} // namespace j460
