#pragma once

#include "common/TestKeys.h"
#include "common/FakeDialogs.h"
#include "common/FakeKeyCapture.h"
#include "model/TestBlocks.h"

#include "editors/FormSetup.h"
#include "editors/MacroEditorHost.h"
#include "macro/MacroStore.h"
#include "skin/ControlFactory.h"
#include "support/FileDialogRequest.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace j460::test {

// The program around the macro window: English texts, the built skins, a
// macro store in a folder of its own, and message boxes and file dialogs that
// answer as the test scripted them, recording what they were asked.
class FakeEditorHost final : public MacroEditorHost, public ScriptedMessageBoxes
{
public:
    FakeEditorHost() : controls_(&mainWindow_), macros_(folder.path() + u'/') {}

    QString TextById(int n) const override { return EnglishText(n); }
    QString SkinFolder() const override { return skinFolder; }
    QWidget* MainWindow() const override { return const_cast<QWidget*>(&mainWindow_); }
    QString MainFontFace() const override { return {}; }
    ControlFactory& Controls() override { return controls_; }
    const KeyState& HeldKeys() const override { return keys.State(); }
    MacroStore& Macros() override { return macros_; }
    int ShowMessageBox(const QString& skinFile, const QString& message) override { return Show(skinFile, message); }
    QString ChooseFile(const FileDialogRequest& request) override
    {
        fileRequests.push_back(request);
        return chosenFile;
    }

    QTemporaryDir folder;
    QString skinFolder = QStringLiteral(J460_SKIN_FOLDER);
    QString chosenFile;
    std::vector<FileDialogRequest> fileRequests;

    TestKeys keys;

private:
    QWidget mainWindow_;
    ControlFactory controls_;
    MacroStore macros_;
};

// The macro window on a fake host, with a capture the test types into.
class EditorRig
{
public:
    EditorRig()
    {
        auto capture = std::make_unique<FakeKeyCapture>(false);
        keys = capture.get();
        form = std::make_unique<TFormSetup>(host, std::move(capture));
    }

    // Opens the window in the mode on the record and runs the steps while it
    // is shown; the window is cancelled afterwards unless the steps closed it.
    // The window's result.
    int Open(int mode, AssignmentRecord& record, const std::function<void(TFormSetup&)>& steps,
             const QString& skin = {})
    {
        // Gone with this call, so a window that never opens runs no steps.
        QTimer showing;
        showing.setSingleShot(true);
        QObject::connect(&showing, &QTimer::timeout, form.get(), [this, &steps] {
            // Keys reach the key field only once the window has the focus;
            // a step that needs it fails on its own when it never comes.
            static_cast<void>(QTest::qWaitForWindowActive(form.get()));
            steps(*form);
            if (form->isVisible())
                form->reject();
        });
        showing.start(0);
        return form->EditAssignment(skin.isEmpty() ? DefaultSkin(mode) : skin, mode, record);
    }

    // A store of the named macros, each with the given events, saved to the file.
    void StoreMacros(const QStringList& names, std::initializer_list<std::uint16_t> events = {0x0004, 0x4004})
    {
        MacroStore& store = host.Macros();
        store.LoadMacroStore();
        for (const QString& name : names) {
            AssignmentRecord record = AssignmentRecord::Default();
            record.SetBlock(Block(ActionBlock::kMacroKind, 0, 1, events));
            record.SetName(name);
            store.AddMacroWithContent(name, record);
        }
        store.SaveMacroStore();
    }

    static AssignmentRecord MacroRecord()
    {
        AssignmentRecord record = AssignmentRecord::Default();
        record.SetBlock(Block(ActionBlock::kMacroKind, 0, 1, {}));
        return record;
    }

    static QString DefaultSkin(int mode)
    {
        return QLatin1String(mode == AssignmentEditor::kSelectMacro ? "skin_select_macro.ini"
                                                                    : "skin_macro_manager.ini");
    }

    FakeEditorHost host;
    FakeKeyCapture* keys = nullptr;
    std::unique_ptr<TFormSetup> form;
};

} // namespace j460::test
