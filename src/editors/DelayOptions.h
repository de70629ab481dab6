#pragma once

#include <QStringList>

#include <cstdint>

namespace j460 {

class AssignmentRecord;
class TSkin;

// The delay options of the macro manager's page and of its record-insert
// page: "BUTTON_Delay_ON_OFF" keeps the recorded delays, and one of
// "BUTTON_Delay_ON", "BUTTON_Delay_OFF", "BUTTON_Delay_ON_FIXED" chooses
// recorded, no or fixed delays (delay flag bits 1..0 = 01, 00, 11).
const QStringList& DelayButtons();
const QString& DelayOnOffButton();

// The buttons made a radio group and a toggle of the skin.
void MakeDelayOptions(TSkin& skin, int group);
void ShowDelayOptions(TSkin& skin, std::uint8_t delayFlags);
void KeepDelays(AssignmentRecord& record, bool keep);
// button: the index in DelayButtons().
void ChooseDelays(AssignmentRecord& record, int button);

} // namespace j460
