/*
 * Moves a record's delay flags to and from the skin's delay buttons: three radio buttons set flag
 * bits 1..0, and a separate toggle follows the keep bit. ShowDelayOptions reads the flags into the
 * buttons, while KeepDelays and ChooseDelays each write one choice back and leave the other bits
 * as they were.
 */
#include "editors/DelayOptions.h"

#include "macro/AssignmentRecord.h"
#include "skin/Skin.h"

#include <array>

namespace j460 {
namespace {

// The delay flags' low two bits of each delay button.
constexpr std::array<std::uint8_t, 3> kDelayButtonBits = {0x01, 0x00, 0x03};

// The fixed bit is checked first, so flags with both the fixed and keep bits set select button 2.
int DelayButtonOf(std::uint8_t flags)
{
    if (flags & AssignmentRecord::kFixedDelays)
        return 2;
    return (flags & AssignmentRecord::kKeepDelays) ? 0 : 1;
}

} // namespace

const QStringList& DelayButtons()
{
    // The order must match kDelayButtonBits and the indices DelayButtonOf returns.
    static const QStringList buttons = {QStringLiteral("BUTTON_Delay_ON"), QStringLiteral("BUTTON_Delay_OFF"),
                                        QStringLiteral("BUTTON_Delay_ON_FIXED")};
    return buttons;
}

const QString& DelayOnOffButton()
{
    static const QString button = QStringLiteral("BUTTON_Delay_ON_OFF");
    return button;
}

void MakeDelayOptions(TSkin& skin, int group)
{
    skin.MakeCheckButton(DelayButtons(), group, false);
    skin.MakeCheckButton(DelayOnOffButton(), -1, false);
}

void ShowDelayOptions(TSkin& skin, std::uint8_t delayFlags)
{
    // The toggle is checked only when bits 1..0 equal the keep flag exactly.
    skin.SetChecked(DelayOnOffButton(), (delayFlags & 0x03) == AssignmentRecord::kKeepDelays);
    skin.SetChecked(DelayButtons()[DelayButtonOf(delayFlags)], true);
}

void KeepDelays(AssignmentRecord& record, bool keep)
{
    record.SetDelayFlags(static_cast<std::uint8_t>((record.DelayFlags() & ~AssignmentRecord::kKeepDelays)
                                                   | (keep ? AssignmentRecord::kKeepDelays : 0)));
}

void ChooseDelays(AssignmentRecord& record, int button)
{
    // Example: flags 0x84 with button 0 gives (0x84 & ~0x03) | 0x01 = 0x85.
    record.SetDelayFlags(
        static_cast<std::uint8_t>((record.DelayFlags() & ~0x03) | kDelayButtonBits[static_cast<std::size_t>(button)]));
}

} // namespace j460
