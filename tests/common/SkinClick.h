#pragma once

// A click on a skin control as the mouse makes it.
#include "skin/Skin.h"

namespace j460::test {

// Press and release at the control's centre, then move a pixel: the skin lets
// a press held by a control go only on a report with the button up, and takes
// the next press only once it has seen the button up again. False when the
// skin has no such control.
inline bool ClickSkinControl(TSkin& skin, const QString& name)
{
    const TSkinButton* control = skin.FindButton(name);
    if (!control)
        return false;
    const SkinRect& r = control->main.rect;
    const QPoint centre(r.left + r.Width() / 2, r.top + r.Height() / 2);
    skin.MouseReport(centre, false, true);
    skin.MouseReport(centre, true, true);
    skin.MouseReport(centre, false, true);
    skin.MouseReport(centre + QPoint(1, 0), false, true);
    skin.MouseLeave();
    return true;
}

} // namespace j460::test
