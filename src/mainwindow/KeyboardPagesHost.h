#pragma once

#include "skin/DialogHost.h"

namespace j460 {

class AssignmentEditor;
class TClassDevice;
class TextEntryEditor;

// What the keyboard's pages need of the window they lie on, beyond what
// every skinned window needs: which device it shows, and the windows the
// key-assignment menu opens.
class KeyboardPagesHost : public virtual DialogHost
{
public:
    // The pages change what is drawn only while the window shows their device.
    virtual TClassDevice* CurrentDevice() const = 0;
    // Macros, key combinations and fire actions.
    virtual AssignmentEditor* Editor() const = 0;
    // The program a key launches, the text it types.
    virtual TextEntryEditor* TextEditor() const = 0;

protected:
    ~KeyboardPagesHost() = default;
};

} // namespace j460
