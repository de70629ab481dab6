#include "skin/SkinnedDialog.h"

#include <QKeyEvent>

#include <utility>

namespace j460 {
namespace {

constexpr int kCancelled = 2;

} // namespace

SkinnedDialog::SkinnedDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {}

void SkinnedDialog::reject()
{
    done(kCancelled);
}

void SkinnedDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && std::exchange(escapeTaken_, false))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace j460
