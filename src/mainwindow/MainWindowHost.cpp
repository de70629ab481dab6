// What the device layer asks of the window beyond captions and pages.
#include "mainwindow/MainWindow.h"

#include "device/EventLoopTimer.h"
#include "mainwindow/KeyboardPages.h"
#include "model/ClassDevice5316.h"

#include "skin/ActionDepth.h"
#include "skin/PrivateMessageEvent.h"

#include <QCoreApplication>

namespace j460 {

std::unique_ptr<DeviceTimer> TForm1::CreateTimer(int intervalMs, std::function<void()> tick)
{
    return MakeEventLoopTimer(intervalMs, std::move(tick));
}

// The update window counts pending updates once it exists; until then there are none.
void TForm1::CheckForUpdates()
{
    SetUpdateCount(0);
}

// The light-sync dialog shows the groups present once it exists.
void TForm1::RefreshLightSyncDevices() {}

KeyboardPages* TForm1::PagesOf(const TClassDevice& device) const
{
    return keyboardPages_ && &keyboardPages_->Device() == &device ? keyboardPages_.get() : nullptr;
}

// The keyboard is the one model with pages; a rebuild keeps its helpers.
int TForm1::BuildModelPages(TClassDevice& device, QPoint origin, const PageSkinKeeper& keep)
{
    auto* keyboard = dynamic_cast<TClassDevice5316*>(&device);
    if (!keyboard || !controls_)
        return 0;
    if (!PagesOf(device))
        keyboardPages_ = std::make_unique<KeyboardPages>(*keyboard, *this, *controls_);
    return keyboardPages_->Build(origin, keep);
}

void TForm1::PrepareModelPage(TClassDevice& device, int index)
{
    if (KeyboardPages* pages = PagesOf(device))
        pages->Prepare(index);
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

void TForm1::RefreshDevicePages(TClassDevice& device)
{
    if (KeyboardPages* pages = PagesOf(device))
        pages->Refresh();
}

void TForm1::ClearKeyHighlights()
{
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
    QCoreApplication::postEvent(this, new PrivateMessageEvent(PrivateMessage{
                                          MSG_KEY_ACTION, wParam, static_cast<std::intptr_t>(winId())}));
}

bool TForm1::ClickHandlerRunning() const
{
    return ClickActionDepth().Value() > 0;
}

} // namespace j460
