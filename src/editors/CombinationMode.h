#pragma once

#include "editors/AssignmentMode.h"

namespace j460 {

class AssignmentRecord;
class KeyField;

// The key-combination window: up to four modifiers and one key, taken by
// the key field as the user presses it; "None" leaves the modifiers out.
class CombinationMode final : public AssignmentMode
{
public:
    CombinationMode(AssignmentWindow& window, AssignmentRecord& record, KeyField& keyField);

    bool Open() override;
    void Click(const QString& control) override;
    void Close() override;

private:
    void SetTexts();
    void ShowRecord();
    void ShowToggles();
    bool BuildBlock();

    void OkClicked(int);
    void CancelClicked(int);
    void NoneClicked(int);
    void ModifierClicked(int modifier);

    AssignmentWindow& window_;
    AssignmentRecord& record_;
    KeyField& keyField_;
};

} // namespace j460
