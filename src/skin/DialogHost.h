#pragma once

#include "i18n/DesktopTexts.h"

#include <QString>

class QWidget;

namespace j460 {

class ControlFactory;
class KeyState;
struct FileDialogRequest;

// What every skinned dialog needs of the program around it; each dialog's
// own interface adds what only it asks for and derives from this virtually,
// so that a window hosting several dialogs answers it once.
class DialogHost
{
public:
    virtual QString TextById(int n) const = 0;
    // The program's own texts beyond the table, in the user's language (English here).
    virtual QString DesktopTextOf(DesktopText text) const { return j460::DesktopTextOf(Languages(), text); }
    virtual QString SkinFolder() const = 0;
    // The window the dialog is centred over and hands the activation back to.
    virtual QWidget* MainWindow() const = 0;
    // The face the program's own controls over skins are drawn in.
    virtual QString MainFontFace() const = 0;
    virtual ControlFactory& Controls() = 0;
    // The keys and mouse buttons held down now.
    virtual const KeyState& HeldKeys() const = 0;
    // The chosen file, empty when the user cancelled.
    virtual QString ChooseFile(const FileDialogRequest& request) = 0;

protected:
    ~DialogHost() = default;
};

} // namespace j460
