#pragma once

#include "editors/AssignmentMode.h"
#include "editors/MacroPage.h"

namespace j460 {

class NumberField;

// The macro chooser: a stored macro picked from its menu and how it repeats
// on the key. It opens no window while the library is empty.
class MacroChooserMode final : public AssignmentMode, private MacroPageMode
{
public:
    MacroChooserMode(AssignmentWindow& window, MacroPage& page, NumberField& repeat);

    bool Open() override;
    void Click(const QString& control) override;
    void Close() override;

private:
    // MacroPageMode
    void ShowOptions() override;
    void RecordShown() override { ShowOptions(); }
    void NameShown(const QString& name) override;
    void Refreshing() override {}

    void OkClicked(int);
    void CancelClicked(int);
    void MacroSelectClicked(int);
    void RepeatModeClicked(int choice);

    AssignmentWindow& window_;
    MacroPage& page_;
    NumberField& repeat_;
};

} // namespace j460
