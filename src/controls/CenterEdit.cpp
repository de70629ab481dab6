/*
 * Sets centred alignment once, when the single-line edit is constructed.
 */
#include "controls/CenterEdit.h"

namespace j460 {

TCenterEdit::TCenterEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
}

} // namespace j460
