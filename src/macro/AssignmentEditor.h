#pragma once

#include "macro/AssignmentRecord.h"

#include <QString>

namespace j460 {

// The window that edits what a macro key does: a key combination, a fire
// action, or a macro from the library. The key-assignment menu reaches it
// through this and nothing else.
class AssignmentEditor
{
public:
    enum Mode : int {
        kShortcut = 0,
        kFireButton = 1,
        kFireKeyboard = 2,
        kMacroManager = 3,
        kSelectMacro = 4,
    };
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    // Shows the mode's window on the record; 1 when the user confirmed (the
    // record then holds the edit), 2 otherwise (the record is untouched).
    virtual int EditAssignment(const QString& skinFile, int mode, AssignmentRecord& record) = 0;

protected:
    ~AssignmentEditor() = default;
};

} // namespace j460
