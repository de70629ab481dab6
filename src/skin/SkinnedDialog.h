#pragma once

#include "skin/Skin.h"

#include <QDialog>

#include <memory>

namespace j460 {

// A frameless modal window drawn by skins. Escape and closing it cancel
// (result 2), except an Escape that a field of the window took for itself;
// Enter on nothing in particular presses its "Ok".
class SkinnedDialog : public QDialog
{
public:
    // keys: what its skins take for the keys and buttons held.
    SkinnedDialog(QWidget* parent, const KeyState& keys);

    void reject() override;

protected:
    // The Escape being handled ended an edit in a field; it must not also close the window.
    void SetEscapeTaken(bool taken) { escapeTaken_ = taken; }
    // One of the dialog's skins, drawn into its image control at imagePos; none when it does not load.
    std::unique_ptr<TSkin> LoadDialogSkin(const QString& skinFolder, const QString& iniName, TSkinImage* image,
                                          SkinClickHandler onClick, QPoint imagePos = {});
    void keyPressEvent(QKeyEvent* event) override;

private:
    const KeyState& keys_;
    bool escapeTaken_ = false;
};

// Enter in a skinned dialog, on one of its skins or on nothing: presses the
// first usable "Ok" its skins show (a field keeps its own Enter). False when
// nothing was pressed.
bool PressDefaultButton(QWidget& window);

// Enter, Return and the keypad's Enter.
bool IsEnterKey(int key);
// One of them without Ctrl, Shift, Alt or Meta.
bool IsPlainEnter(const QKeyEvent& event);

} // namespace j460
