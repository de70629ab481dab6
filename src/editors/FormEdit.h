#pragma once

#include <QDialog>

namespace j460 {

// The window of the profile manager, the colour chooser and the light-sync editor: made once at start-up, shown modally when asked.
class TFormEdit final : public QDialog
{
public:
    explicit TFormEdit(QWidget* parent = nullptr);
};

} // namespace j460
