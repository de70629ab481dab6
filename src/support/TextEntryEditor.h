#pragma once

#include <QString>

namespace j460 {

// The one-line entry window that asks for the program a key launches or the
// text it types. The key-assignment menu reaches it through this and nothing
// else.
class TextEntryEditor
{
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;
    // The longest text the field takes, in UTF-16 code units: what a key's buffer holds.
    static constexpr int kMaxTextLength = 520;

    // Shows the skin's entry window with the name text (in a skin that has a
    // name field), the text, a title and two hints; 1 when the user chose
    // "Ok", 2 otherwise, also when the skin does not load (then nothing shows).
    virtual int EditText(const QString& skinFile, const QString& name, const QString& text, const QString& title,
                         const QString& hint, const QString& hint1) = 0;
    // The text field's content after EditText: at most kMaxTextLength units.
    virtual QString EnteredText() const = 0;

protected:
    ~TextEntryEditor() = default;
};

} // namespace j460
