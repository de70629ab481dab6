#pragma once

#include <QDialog>

namespace j460 {

// The window of the update window: made once at start-up, shown modally when asked.
class TFormUpdate final : public QDialog
{
public:
    explicit TFormUpdate(QWidget* parent = nullptr);
};

} // namespace j460
