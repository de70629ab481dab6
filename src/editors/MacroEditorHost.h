#pragma once

#include <QString>

class QWidget;

namespace j460 {

class ControlFactory;
class MacroStore;
struct FileDialogRequest;

// What the macro and assignment window needs of the program around it.
class MacroEditorHost
{
public:
    virtual QString TextById(int n) const = 0;
    virtual QString SkinFolder() const = 0;
    // The window the editor is centred over and hands the activation back to.
    virtual QWidget* MainWindow() const = 0;
    // The face the program's own controls over skins are drawn in.
    virtual QString MainFontFace() const = 0;
    virtual ControlFactory& Controls() = 0;
    virtual MacroStore& Macros() = 0;
    // The skinned question or notice box: 1 for "Ok", 2 otherwise.
    virtual int ShowMessageBox(const QString& skinFile, const QString& message) = 0;
    // The chosen file, empty when the user cancelled.
    virtual QString ChooseFile(const FileDialogRequest& request) = 0;

protected:
    ~MacroEditorHost() = default;
};

} // namespace j460
