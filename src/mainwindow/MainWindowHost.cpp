// What the main window shows of the keyboard model: its pages, the keyboard
// picture, and the window state the model waits on.
#include "mainwindow/MainWindow.h"

#include "device/ClassDevice.h"
#include "mainwindow/KeyboardPages.h"

#include "skin/ActionDepth.h"
#include "skin/PrivateMessageEvent.h"
#include "skin/Skin.h"
#include "skin/SkinImage.h"

#include <QCoreApplication>

namespace j460 {

// One KeyboardPages object exists at most. It counts as this device's only when it was built for
// the very same object, compared by address. Otherwise null is returned, and the per-device calls
// below do nothing.
KeyboardPages* TForm1::PagesOf(const TClassDevice& device) const
{
    return keyboardPages_ && &keyboardPages_->Device() == &device ? keyboardPages_.get() : nullptr;
}

// Only a model that hands out a page model has pages; a rebuild keeps their helpers.
int TForm1::BuildModelPages(TClassDevice& device, QPoint origin)
{
    KeyboardPageModel* model = device.PageModel();
    // Returns 0 when the device hands out no page model or the controls are not there yet.
    if (!model || !controls_)
        return 0;
    // Pages are created anew only when none exist or they belong to another device, which replaces
    // them. Otherwise the existing pages rebuild in place.
    if (!PagesOf(device))
        keyboardPages_ = std::make_unique<KeyboardPages>(device, *model, *this);
    return keyboardPages_->Build(origin);
}

void TForm1::PrepareModelPage(TClassDevice& device, int index)
{
    if (KeyboardPages* pages = PagesOf(device))
        pages->Prepare(index);
}

bool TForm1::ShowModelPage(TClassDevice& device, int index)
{
    const KeyboardPages* pages = PagesOf(device);
    TSkin* skin = pages ? pages->Skin(index) : nullptr;
    // False when the device has no pages or the index has no skin.
    if (!skin)
        return false;
    if (skin->Image())
        skin->Image()->show();
    skin->BringToFront();
    return true;
}

void TForm1::ModelPageShown(TClassDevice& device, int index)
{
    if (KeyboardPages* pages = PagesOf(device))
        pages->Shown(index);
}

void TForm1::UpdateModelPageTexts(TClassDevice& device)
{
    if (KeyboardPages* pages = PagesOf(device))
        pages->ApplyTexts();
}

void TForm1::SetModelPageFont(TClassDevice& device, const QString& face, Charset charset)
{
    if (KeyboardPages* pages = PagesOf(device))
        pages->SetFont(face, charset);
}

void TForm1::RefreshDevicePages(TClassDevice& device)
{
    if (KeyboardPages* pages = PagesOf(device))
        pages->Refresh();
}

void TForm1::ClearKeyHighlights()
{
    // The highlight, picture and colour calls below use whatever pages exist, whichever device
    // they belong to.
    if (keyboardPages_)
        keyboardPages_->ClearKeyHighlights();
}

bool TForm1::HasKeyboardPicture() const
{
    return keyboardPages_ && keyboardPages_->HasKeyboardPicture();
}

void TForm1::ShowKeyColours(std::span<const KeyOverlay> overlays)
{
    if (keyboardPages_)
        keyboardPages_->ShowKeyColours(overlays);
}

void TForm1::PostKeyAction(std::uintptr_t wParam)
{
    // Posting defers the key action to the event loop. The window id travels as lParam alongside
    // wParam.
    QCoreApplication::postEvent(
        this, new PrivateMessageEvent(PrivateMessage{MSG_KEY_ACTION, wParam, static_cast<std::intptr_t>(winId())}));
}

bool TForm1::ClickHandlerRunning() const
{
    // True while ClickActionDepth counts at least one click handler still running.
    return ClickActionDepth().Value() > 0;
}

} // namespace j460
