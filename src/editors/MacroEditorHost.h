#pragma once

#include "skin/DialogHost.h"

#include <QString>

namespace j460 {

class MacroStore;

// What the macro and assignment window needs of the program around it.
class MacroEditorHost : public virtual DialogHost
{
public:
    virtual MacroStore& Macros() = 0;
    // The skinned question or notice box: 1 for "Ok", 2 otherwise.
    virtual int ShowMessageBox(const QString& skinFile, const QString& message) = 0;

protected:
    ~MacroEditorHost() = default;
};

} // namespace j460
