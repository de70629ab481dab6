// The main window's skin: its build, captions, versions, page buttons and pages.
#include "mainwindow/MainWindow.h"

#include "controls/ColorField.h"
#include "mainwindow/KeyboardPages.h"
#include "mainwindow/MainSkinLooks.h"
#include "mainwindow/PopupMenus.h"
#include "skin/ControlFactory.h"
#include "skin/Skin.h"
#include "skin/SkinImage.h"
#include "support/SystemHelpers.h"
#include "update/FormUpdate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace j460 {
namespace {

// kWhite and kRed colour captions: HW Version turns kRed when the current device's firmware is not
// supported and kWhite otherwise, and the device popup turns kRed only in the unsupported case.
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kRed = 0x0000FF;
// Ids in the text table, turned into captions and hints by TextById.
constexpr int kTextUpdate = 209;
constexpr int kTextVersionUpdate = 253;
constexpr int kTextNotSupported = 265;
constexpr int kTextMode = 285;

// The main skin's ini file. PicturePaths lists its pictures and BuildMainWindow loads the skin
// from it.
constexpr char kMainSkinFile[] = "skin_main.ini";
const QString kPagePos = QStringLiteral("Page Pos");
const QString kUpdateTool = QStringLiteral("Update Tool");

// The primary screen's available geometry, or an empty rectangle when there is no primary screen.
// BuildMainWindow places the skin window inside it.
QRect WorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

// The main skin's pictures come first, then those of each keyboard page skin file, in the order
// KeyboardPages::SkinFiles gives them.
QStringList TForm1::PicturePaths(const QString& skinFolder)
{
    QStringList paths = SkinPicturePaths(skinFolder, QLatin1String(kMainSkinFile));
    for (const QString& page : KeyboardPages::SkinFiles())
        paths << SkinPicturePaths(skinFolder, page);
    return paths;
}

// Returns false at the first step that fails. The current slot is set back to 0 when the skin
// fails to load and on success, but not when the popup menu or the device pages fail.
bool TForm1::BuildMainWindow()
{
    // The device select menu is created before anything is torn down, so a failure here leaves the
    // old skin in place.
    if (!controls_->CreatePopupMenu(deviceSelectMenu_, this))
        return false;
    // The old skin is released before the new one is loaded from the skins folder.
    DestroySkins();
    SkinSource source;
    source.skinFolder = ProgramFolders().skins;
    source.iniName = QLatin1String(kMainSkinFile);
    source.owner = this;
    source.image = image1_;
    // Every click on a skin button goes to OnMainSkinClick with the skin and the clicked control.
    source.onClick = [this](TSkin& skin, const TSkinButton* control) { OnMainSkinClick(skin, control); };
    source.keys = &HeldKeys();
    skin_ = LoadSkin(source);
    if (!skin_) {
        Devices().SetCurrentSlot(0);
        return false;
    }
    PlaceSkinWindow(*skin_, WorkArea(), true, kWhite);
    if (!BuildDevicePages())
        return false;
    ApplyMainControlLooks(*skin_);
    FillProfileMenu();
    Devices().SetCurrentSlot(0);
    return true;
}

void TForm1::DestroySkins()
{
    skin_.reset();
}

// The pages go where "Page Pos" marks; a skin without it shows no pages.
bool TForm1::BuildDevicePages()
{
    const TSkinButton* pagePos = skin_->FindButton(kPagePos);
    if (!pagePos)
        return true;
    // The marker's top-left is in image1_'s coordinates, so image1_'s position is added. For
    // example, image1_ at (10,20) and a marker at (100,50) give a page origin of (110,70).
    pageOrigin_ = image1_->pos() + QPoint(pagePos->main.rect.left, pagePos->main.rect.top);
    skin_->SetVisible(kPagePos, false);
    // A missing device, or one that builds zero pages, fails the whole build. Events are processed
    // before each device so the window keeps responding during a long build.
    for (int slot = 0; slot < Devices().DeviceCount(); ++slot) {
        QCoreApplication::processEvents();
        TClassDevice* device = Devices().DeviceAt(slot);
        if (!device || device->BuildPages(ProgramFolders().skins, this, pageOrigin_.x(), pageOrigin_.y()) == 0)
            return false;
    }
    return true;
}

void TForm1::FillProfileMenu()
{
    // Without a Profile Select control the menu is left untouched.
    if (!skin_->FindButton(QStringLiteral("Profile Select")))
        return;
    profileMenu_->clear();
    // One item per profile, tagged 0 to kProfileCount-1. The captions stay empty here.
    for (int profile = 0; profile < TClassDevice::kProfileCount; ++profile)
        AddMenuItem(profileMenu_.get(), QString(), profile);
}

// Returns "---" for no device or one not ready. A ready device that is not open shows "(Virtual
// Device)", unless an update is busy. Otherwise the BCD-formatted firmware version is shown when
// it is not negative, and "---" when it is.
QString TForm1::FirmwareText(const TClassDevice* device) const
{
    if (!device || !device->IsReady(false))
        return QStringLiteral("---");
    if (!device->IsOpen() && !shell_.UpdateState().UpdateBusy())
        return QStringLiteral("(Virtual Device)");
    if (device->FirmwareVersion() >= 0)
        return FormatBcdVersion(static_cast<std::uint16_t>(device->FirmwareVersion()));
    return QStringLiteral("---");
}

// Why the device cannot take what is shown: away, or with firmware this program does not support.
QString TForm1::StatusLine(const TClassDevice* device) const
{
    // A device that is not ready reports unplugged before its firmware is checked. No device, or a
    // supported one, gives an empty line.
    if (device && !device->IsReady(false))
        return DesktopTextOf(DesktopText::KeyboardUnplugged);
    return device && !device->FwSupported() ? TextById(kTextNotSupported) : QString();
}

void TForm1::RefreshDeviceCaptions()
{
    if (!skin_)
        return;
    // Counts the available slots. The page-stepping buttons and the device popup are enabled only
    // when more than one slot is available.
    int available = 0;
    for (int slot = 0; slot < Devices().DeviceCount(); ++slot)
        available += Devices().IsSlotAvailable(true, slot) ? 1 : 0;
    TClassDevice* device = CurrentDevice();
    const QString firmware = FirmwareText(device);
    const bool supported = !device || device->FwSupported();
    const QString name = device ? device->GetDisplayName() : QString();
    // A requested page wins over the shown one. With no device the page is -1, and -1 is also the
    // text id used below.
    const int page = device ? (device->RequestedPage() >= 0 ? device->RequestedPage() : device->ShownPage()) : -1;

    skin_->SetCaption(QStringLiteral("Page Caption"), TextById(device ? device->PageCaptionTextId(page) : -1));
    skin_->SetCaption(QStringLiteral("Device Caption1"), name);
    skin_->SetCaption(QStringLiteral("Device Caption"), name);
    SetLabelWithLook(*skin_, *FindMainControlLook(QStringLiteral("Device Select Popup")), name);
    // A supported device leaves the popup's text colour as SetLabelWithLook set it.
    if (!supported)
        skin_->SetTextColor(QStringLiteral("Device Select Popup"), kRed, true);
    skin_->SetCaption(
        QStringLiteral("SW/FW Version"),
        QStringLiteral("%1: %2, FW: %3")
            .arg(shell_.DemoMode() ? QStringLiteral("DEMO-SW") : QStringLiteral("SW"), FileVersionText(), firmware));
    skin_->SetCaption(QStringLiteral("HW Version"), QStringLiteral("FW: %1").arg(firmware));
    skin_->SetTextColor(QStringLiteral("HW Version"), supported ? kWhite : kRed, true);
    skin_->SetEnabled(
        {QStringLiteral("Next Device Page"), QStringLiteral("Prev Device Page"), QStringLiteral("Device Select Popup")},
        available > 1);
    skin_->SetEnabled(QStringLiteral("Light Sync"), device && device->SupportsLightSync());
    RefreshUpdateButton();
    if (device)
        skin_->ShowPicture(QStringLiteral("Device Image"), ProgramFolders().skins, device->DeviceImagePath());
    skin_->SetCaption(QStringLiteral("Not Support Caption"), StatusLine(device));
    if (device)
        RefreshModeCaption(*device);
}

void TForm1::RefreshModeCaption(TClassDevice& device)
{
    // Calls for a device other than the current one are ignored.
    if (!skin_ || &device != CurrentDevice())
        return;
    // Mode Select shows only for devices with more than one mode. The number is 1-based, so mode 0
    // shows as 1.
    const bool modes = device.ModeCount() > 1;
    if (modes)
        skin_->SetCaption(QStringLiteral("Mode Select"),
                          TextById(kTextMode) + QString::number(device.CurrentMode() + 1));
    skin_->SetVisible(QStringLiteral("Mode Select"), modes);
}

// A page button the device does not use is taken out of the skin's name
// lookups, as if renamed: it can be neither found nor clicked.
void TForm1::RebuildPageButtons()
{
    if (!skin_)
        return;
    // Every page button is hidden first, so the loop below starts from none shown.
    for (const QString& name : PageButtonNames()) {
        skin_->SetDrawHidden(name, true);
        skin_->SetVisible(name, false);
        skin_->SetDrawHidden(name, false);
    }
    const TClassDevice* device = CurrentDevice();
    // The count is the page table's size plus one when light sync is supported. For example, 4
    // pages plus light sync show buttons 0 to 4 and hide the rest.
    const int pages = device ? static_cast<int>(device->GetPageTable().size()) + (device->SupportsLightSync() ? 1 : 0)
                             : 0;
    for (int i = 0; i < kPageButtonCount; ++i) {
        // pageButtonInUse_ is what SetPageButtonCaptions, ShowPage and StepPage consult to know
        // which buttons belong to the device.
        pageButtonInUse_[static_cast<std::size_t>(i)] = i < pages;
        skin_->SetVisible(PageButtonName(i), i < pages);
    }
    SetPageButtonCaptions();
    skin_->RedrawButton(QString(), false);
}

void TForm1::SetPageButtonCaptions()
{
    const TClassDevice* device = CurrentDevice();
    // Only buttons in use get a caption. A null device gives text id -1.
    for (int i = 0; i < kPageButtonCount; ++i) {
        if (pageButtonInUse_[static_cast<std::size_t>(i)])
            skin_->SetCaption(PageButtonName(i), TextById(device ? device->PageCaptionTextId(i) : -1));
    }
}

void TForm1::HidePlacedControls()
{
    // Hides every child line edit, item view, colour field and hue bar. ShowPage does this first,
    // so the previous page's placed controls do not stay on screen.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QAbstractItemView*>(child)
            || qobject_cast<ColorField*>(child) || qobject_cast<HueBar*>(child))
            child->hide();
    }
}

void TForm1::ShowPage(int index)
{
    HidePlacedControls();
    TClassDevice* device = CurrentDevice();
    // A negative index picks the requested page if there is one, else the shown page.
    if (index < 0 && device)
        index = device->RequestedPage() >= 0 ? device->RequestedPage() : device->ShownPage();
    // Without a skin or device, or with an index outside the page buttons, nothing is selected.
    // The placed controls above are still hidden.
    if (!skin_ || !device || index < 0 || index >= kPageButtonCount)
        return;
    device->SelectPage(index);
    const QString button = PageButtonName(index);
    // The button is checked only when it is in use and not already checked.
    if (pageButtonInUse_[static_cast<std::size_t>(index)] && !skin_->IsChecked(button))
        skin_->SetChecked(button, true);
    skin_->SetCaption(QStringLiteral("Page Caption"), TextById(device->PageCaptionTextId(index)));
}

void TForm1::StepPage(int step)
{
    if (!skin_)
        return;
    // Starts from the checked page button, or from 0 when none is checked.
    const auto shown = std::find_if(PageButtonNames().begin(), PageButtonNames().end(),
                                    [this](const QString& name) { return skin_->IsChecked(name); });
    const int from = shown == PageButtonNames().end() ? 0 : static_cast<int>(shown - PageButtonNames().begin());
    for (int i = 1; i < kPageButtonCount; ++i) {
        // Walks the other buttons in the step's direction and wraps around. Adding
        // kPageButtonCount keeps the value positive for step -1, so from 0 the first candidate is
        // kPageButtonCount-1. The first in-use button that Press accepts ends the walk; if none is
        // accepted, nothing changes.
        const int page = (from + step * i + kPageButtonCount) % kPageButtonCount;
        if (pageButtonInUse_[static_cast<std::size_t>(page)] && skin_->Press(skin_->FindButton(PageButtonName(page))))
            return;
    }
}

// Ctrl+Tab and Ctrl+Page Down for the next page, with Shift or Page Up for the
// previous one, as tabbed windows take them.
void TForm1::AddPageKeys()
{
    // Ctrl+Shift+Tab is listed both with Backtab and with Tab, because Qt reports Shift+Tab as
    // Key_Backtab.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [sequence, step] : keys)
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, [this, step = step] { StepPage(step); });
}

void TForm1::RefreshUpdateButton()
{
    if (!skin_)
        return;
    const TClassDevice* device = CurrentDevice();
    const bool open = device && device->IsOpen();
    // The update summary is appended on a new line only while updates are counted and an update
    // window exists.
    const QString summary = updateCount_ > 0 && updateWindow_ ? updateWindow_->UpdateSummaryText() : QString();
    skin_->SetHint(kUpdateTool, TextById(kTextVersionUpdate) + (summary.isEmpty() ? QString() : u'\n' + summary), true,
                   false);
    skin_->SetCaption(QStringLiteral("Update Button"), TextById(kTextUpdate));
    // The Update Tool is usable when updates are counted or the device is open. The Update Button
    // is usable only for an open device that reports an update due.
    skin_->SetEnabled(kUpdateTool, updateCount_ > 0 || open);
    skin_->SetEnabled(QStringLiteral("Update Button"), open && device->UpdateDue());
}

void TForm1::SetUpdateCount(int count)
{
    updateCount_ = count;
    if (skin_) {
        // A positive count picks pictures such as Main_UpdateToolButton-1_normal.bmp. Zero picks
        // Main_UpdateToolButton_normal.bmp.
        const QString suffix = count > 0 ? QStringLiteral("-1") : QString();
        const auto image = [&suffix](const char* look) {
            return QStringLiteral("Main_UpdateToolButton%1_%2.bmp").arg(suffix, QLatin1String(look));
        };
        // The pictures are the control's own size.
        skin_->ReplaceImages(kUpdateTool, ProgramFolders().skins, image("normal"), image("over"), image("down"),
                             QString(), false);
        skin_->SetCaption(kUpdateTool, count > 0 ? QString::number(count) : QString());
        // Only a positive count enables the tool here. For zero, RefreshUpdateButton below
        // decides.
        if (count > 0)
            skin_->SetEnabled(kUpdateTool, true);
    }
    RefreshUpdateButton();
}

void TForm1::SetMainCaptions()
{
    struct Caption
    {
        const char* control;
        int text;
    };
    // Control names paired with their caption's text id in the text table.
    static constexpr Caption kCaptions[] = {
        {"Profile Management", 198},
        {"Ok", 80},
        {"Apply", 83},
        {"Cancel", 82},
        {"Reset", 84},
        {"Import", 166},
        {"Export", 167},
        {"Light Sync", 182},
        {"RESET DEFAULT", 90},
    };
    // skin_ must exist, since this method does not check it, unlike the refresh methods.
    skin_->SetCaption(QStringLiteral("Language"), TextById(kEntryMenuCaption));
    SetPageButtonCaptions();
    RefreshDeviceCaptions();
    skin_->SetCaption(
        QStringLiteral("SW Version"),
        QStringLiteral("%1\n%2").arg(shell_.DemoMode() ? QStringLiteral("DEMO") : QString(), FileVersionText()));
    for (const Caption& caption : kCaptions)
        skin_->SetCaption(QLatin1String(caption.control), TextById(caption.text));
    skin_->SetCaption(QStringLiteral("Web"), WebAddress());
}

void TForm1::MouseLeaveAll()
{
    // Sends a mouse-leave to the main skin and to the keyboard pages, whichever of them exist.
    if (skin_)
        skin_->MouseLeave();
    if (keyboardPages_)
        keyboardPages_->MouseLeave();
}

} // namespace j460
