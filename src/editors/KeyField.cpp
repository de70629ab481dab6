/*
 * KeyField keeps a key's event word alongside the edit's text. ShowWord and Take set both, and
 * Clear zeroes both. Start turns on the recorder's keyboard capture and focuses the edit, after
 * which TakesKeys tells whether the next key belongs here. Stop turns capture off only after a
 * Start.
 */
#include "editors/KeyField.h"

#include "controls/CenterEdit.h"
#include "macro/AssignmentDescription.h"
#include "macro/MacroRecorder.h"

#include <utility>

namespace j460 {

KeyField::KeyField(TCenterEdit* edit, MacroRecorder& recorder) : edit_(edit), recorder_(recorder) {}

void KeyField::Clear()
{
    word_ = 0;
    edit_->clear();
}

void KeyField::ShowWord(EventWord word)
{
    const QString name = KeyNameOfWord(word);
    edit_->setText(name);
    // A word whose key name is empty is stored as 0, so HoldsKey then reports no key.
    word_ = name.isEmpty() ? 0 : word.Value();
}

void KeyField::Start()
{
    capturing_ = true;
    recorder_.SetKeyboardCapture(true, true);
    edit_->setFocus(Qt::OtherFocusReason);
}

void KeyField::Stop()
{
    // std::exchange clears the flag and returns its old value, so a second Stop, or a Stop without
    // a Start, leaves the recorder alone.
    if (!std::exchange(capturing_, false))
        return;
    recorder_.SetKeyboardCapture(false, true);
}

bool KeyField::TakesKeys() const
{
    return capturing_ && edit_->isVisible() && edit_->hasFocus();
}

void KeyField::Take(const QString& name, std::uint16_t word)
{
    edit_->setText(name);
    word_ = word;
}

} // namespace j460
