#include "editors/FormEdit.h"

namespace j460 {

TFormEdit::TFormEdit(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {}

} // namespace j460
