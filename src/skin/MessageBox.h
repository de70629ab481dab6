#pragma once

#include "skin/Skin.h"

#include <QDialog>

#include <memory>

namespace j460 {

class KeyState;
class Languages;
class TSkinImage;

// The program's one question and notice box, skinned per call: the question
// skin "skin_message.ini" (OK and Cancel) or the notice skin
// "skin_message_hint.ini". Made once and reused. Enter answers OK, Escape
// Cancel; Tab walks the buttons, Space presses the focused one.
class TFormHint : public QDialog
{
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    // mainWindow: the box is centred on it (may be none); keys: the keys and buttons held.
    TFormHint(QWidget* mainWindow, QString skinFolder, const Languages& languages, const KeyState& keys);
    ~TFormHint() override;

    // 1 for "Ok"; 2 for "Cancel", "Exit", closing the box otherwise, or a skin
    // that does not load (then nothing is shown).
    int ShowMessageBox(const QString& skinFile, const QString& message, const QString& title, const QString& message1);

    TSkin* Skin() const { return skin_.get(); }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetCaptions(const QString& message, const QString& title, const QString& message1);
    void OnClick(const TSkinButton* control);
    void HideEdits();

    QWidget* mainWindow_;
    QString skinFolder_;
    const Languages& languages_;
    const KeyState& keys_;
    TSkinImage* image1_;
    std::unique_ptr<TSkin> skin_;
};

} // namespace j460
