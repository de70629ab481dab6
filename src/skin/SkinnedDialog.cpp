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

std::unique_ptr<TSkin> SkinnedDialog::LoadDialogSkin(const QString& skinFolder, const QString& iniName,
                                                     TSkinImage* image, SkinClickHandler onClick, QPoint imagePos)
{
    SkinSource source;
    source.skinFolder = skinFolder;
    source.iniName = iniName;
    source.owner = this;
    source.image = image;
    source.imagePos = imagePos;
    source.onClick = std::move(onClick);
    return LoadSkin(source);
}

void SkinnedDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && std::exchange(escapeTaken_, false))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace j460
