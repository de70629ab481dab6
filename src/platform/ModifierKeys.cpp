/*
 * Gives the one ModifierKeys implementation, which asks Qt for the modifiers held now. Without a
 * QGuiApplication, every modifier reads as up.
 */
#include "platform/ModifierKeys.h"

#include <QGuiApplication>

namespace j460::platform {
namespace {

class SystemModifierKeys final : public ModifierKeys
{
public:
    bool Down(Modifier modifier) const override
    {
        if (!qGuiApp)
            return false;
        const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
        switch (modifier) {
        case Modifier::Shift: return held.testFlag(Qt::ShiftModifier);
        case Modifier::Control: return held.testFlag(Qt::ControlModifier);
        case Modifier::Alt: return held.testFlag(Qt::AltModifier);
        }
        // Reached only for a value outside the three enumerators.
        return false;
    }
};

} // namespace

std::unique_ptr<ModifierKeys> MakeModifierKeys()
{
    return std::make_unique<SystemModifierKeys>();
}

} // namespace j460::platform
