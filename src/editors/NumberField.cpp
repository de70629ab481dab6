/*
 * Keeps a numeric edit within minimum_ and maximum_. Each change the edit reports runs Clamp,
 * which rewrites an out-of-range text without running itself again and hands the kept value to
 * taken_.
 */
#include "editors/NumberField.h"

#include "controls/CenterEdit.h"
#include "editors/MacroEventRows.h"
#include "skin/ControlFactory.h"

namespace j460 {

NumberField::NumberField(ControlFactory& controls, QWidget* owner, int maxLength)
{
    controls.CreateNumericEdit(
        edit_, false, owner, [this](QLineEdit*) { Clamp(); }, maxLength);
}

QString NumberField::Text() const
{
    return edit_->text();
}

void NumberField::SetRange(int minimum, int maximum, ValueTaken taken)
{
    minimum_ = minimum;
    maximum_ = maximum;
    taken_ = std::move(taken);
}

void NumberField::Show(int value)
{
    WriteSilently(QString::number(value));
    Clamp();
}

void NumberField::Clamp()
{
    // Changes made by WriteSilently are ignored, so a value that was written back is not clamped
    // and reported a second time.
    if (writing_ || edit_->text().isEmpty())
        return;
    const int value = ClampedFieldValue(edit_->text(), minimum_, maximum_);
    // The text is rewritten only when it differs from the clamped number, apart from surrounding
    // spaces.
    if (QString::number(value) != edit_->text().trimmed())
        WriteSilently(QString::number(value));
    if (taken_)
        taken_(value);
}

void NumberField::WriteSilently(const QString& text)
{
    writing_ = true;
    edit_->setText(text);
    writing_ = false;
}

} // namespace j460
