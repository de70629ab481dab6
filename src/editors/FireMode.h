#pragma once

#include "editors/AssignmentMode.h"

#include <QPalette>

#include <cstdint>
#include <memory>
#include <optional>

class QMenu;

namespace j460 {

class ActionBlock;
class AssignmentRecord;
class KeyField;
class NumberField;

// The fire windows: a mouse button, or a key taken by the key field, struck
// repeatedly at the speed given, the number of times given.
class FireMode final : public AssignmentMode
{
public:
    enum class Fired { MouseButton, Key };

    FireMode(Fired fired, AssignmentWindow& window, AssignmentRecord& record, KeyField& keyField, NumberField& speed,
             NumberField& times);
    ~FireMode() override;

    bool Open() override;
    void Click(const QString& control) override;
    void Close() override;

private:
    void SetTexts();
    void PlaceFields();
    void ShowRecord();
    void ShowMouseButton();
    bool SpeedGiven();
    void MarkSpeedField(bool marked);
    bool BuildBlock();
    std::uint16_t PressWord() const;

    void OkClicked(int);
    void CancelClicked(int);
    void ButtonClicked(int);

    const Fired fired_;
    AssignmentWindow& window_;
    AssignmentRecord& record_;
    KeyField& keyField_;
    NumberField& speed_;
    NumberField& times_;
    std::unique_ptr<QMenu> mouseMenu_;
    int mouseChoice_ = 0;
    std::optional<QPalette> unmarkedSpeedPalette_; // while the speed field is marked as refused
};

} // namespace j460
