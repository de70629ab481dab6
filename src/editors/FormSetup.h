#pragma once

#include <QDialog>

namespace j460 {

// The window of the macro editor and its key-combination and fire dialogs: made once at start-up, shown modally when asked.
class TFormSetup final : public QDialog
{
public:
    explicit TFormSetup(QWidget* parent = nullptr);
};

} // namespace j460
