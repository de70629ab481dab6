/*
 * Frameless QDialog base whose cancel ends with result 2. Its skins are loaded through a
 * SkinSource that names the dialog as owner and passes its shared key state. Its key handling
 * swallows a flagged Escape once and sends a plain Enter with no focused widget to the first
 * visible skin "Ok" button found among its child widgets.
 */
#include "skin/SkinnedDialog.h"

#include "skin/SkinImage.h"

#include <QKeyEvent>

#include <utility>

namespace j460 {
namespace {

constexpr int kCancelled = 2;

} // namespace

SkinnedDialog::SkinnedDialog(QWidget* parent, const KeyState& keys)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), keys_(keys)
{
}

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
    source.keys = &keys_;
    return LoadSkin(source);
}

void SkinnedDialog::keyPressEvent(QKeyEvent* event)
{
    // std::exchange reads and clears the flag in one step, so a taken Escape is swallowed once and
    // the next Escape cancels.
    if (event->key() == Qt::Key_Escape && std::exchange(escapeTaken_, false))
        return;
    // Only when no widget has focus, so a field keeps its own Enter.
    if (IsPlainEnter(*event) && !focusWidget() && PressDefaultButton(*this))
        return;
    QDialog::keyPressEvent(event);
}

bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsPlainEnter(const QKeyEvent& event)
{
    return IsEnterKey(event.key()) && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool PressDefaultButton(QWidget& window)
{
    for (QWidget* child : window.findChildren<QWidget*>()) {
        const auto* image = dynamic_cast<const TSkinImage*>(child); // no meta-object of its own
        TSkin* skin = image ? image->Skin() : nullptr;
        const TSkinButton* ok = skin ? skin->FindButton(QStringLiteral("Ok")) : nullptr;
        // A hidden image or a refused Press moves on to the next child widget.
        if (ok && image->isVisible() && skin->Press(ok))
            return true;
    }
    return false;
}

} // namespace j460
