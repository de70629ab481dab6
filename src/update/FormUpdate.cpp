#include "update/FormUpdate.h"

namespace j460 {

TFormUpdate::TFormUpdate(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {}

} // namespace j460
