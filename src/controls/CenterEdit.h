#pragma once

#include <QLineEdit>

namespace j460 {

// A single-line edit whose text stays centred, also while it is typed and
// after the edit is resized.
class TCenterEdit : public QLineEdit
{
public:
    explicit TCenterEdit(QWidget* parent = nullptr);
};

// The Unicode edit with centred text (every edit here holds Unicode text).
class TTntCenterEdit : public TCenterEdit
{
public:
    using TCenterEdit::TCenterEdit;
};

} // namespace j460
