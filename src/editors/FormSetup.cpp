#include "editors/FormSetup.h"

namespace j460 {

TFormSetup::TFormSetup(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {}

} // namespace j460
