#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace j460 {

class ControlFactory;
class TCenterEdit;

// A field of digits kept within its bounds as it is typed: a value outside
// them is written back as the bound, an empty field is left alone. A value
// shown by the program goes through the same clamp.
class NumberField
{
public:
    using ValueTaken = std::function<void(int value)>;

    NumberField(ControlFactory& controls, QWidget* owner, int maxLength);

    TCenterEdit* Edit() const { return edit_; }
    QString Text() const;
    // The bounds, and what follows each value kept; set by the mode showing the field.
    void SetRange(int minimum, int maximum, ValueTaken taken = {});
    void Show(int value);

private:
    void Clamp();
    void WriteSilently(const QString& text);

    TCenterEdit* edit_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 255;
    ValueTaken taken_;
    bool writing_ = false;
};

} // namespace j460
