#include "skin/DialogCaptions.h"

#include "skin/ControlLook.h"
#include "skin/Skin.h"

#include <QWidget>

#include <array>

namespace j460 {
namespace {

using L = ControlLook;
constexpr ColorRef kWhite = 0xFFFFFF;

// By DialogCaption; each dialog names the controls. Texts are not clickable.
constexpr std::array<ControlLook, 4> kLooks = {{
    {nullptr, 0, 16, true, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kAutoFit},
    {nullptr, -1, 12, true, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kMultiLine | L::kAutoFit},
    {nullptr, 0, 8, false, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kMultiLine | L::kAutoFit},
    {nullptr, 0, 10, true, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x4B4B4B, 0},
}};

} // namespace

void SetDialogCaption(TSkin& skin, const QString& control, DialogCaption style, const QString& text)
{
    SetLabelWithLook(skin, control, kLooks[static_cast<std::size_t>(style)], text);
    // Window lists and screen readers tell the dialogs apart by it.
    if (style == DialogCaption::Title && skin.Owner())
        skin.Owner()->window()->setWindowTitle(text);
}

} // namespace j460
