// The update window: its two pages, the rows of due devices and its clicks.
#include "update/FormUpdate.h"

#include "device/ClassDevice.h"
#include "skin/ActionDepth.h"
#include "skin/ControlLook.h"
#include "skin/ControlPlacement.h"
#include "skin/ControlFactory.h"
#include "skin/SkinImage.h"
#include "support/WindowHelpers.h"
#include "update/UpdateWindowHost.h"

#include <QCloseEvent>
#include <QLineEdit>

namespace j460 {
namespace {

using L = ControlLook;
using namespace colour;

// Marks a control that keeps an empty text instead of one looked up by id.
constexpr int kNoText = -1;
// Text id for the window title, also used for the title caption of both pages.
constexpr int kTextUpdateTitle = 209;

// A control's look and the text it shows (kNoText: none).
struct PageControl
{
    ControlLook look;
    int text;
};

// List page controls; SetListPage gives each its look and text every time the skins load.
constexpr PageControl kListControls[] = {
    {{"Caption Title", 0, 16, true, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kAutoFit}, kTextUpdateTitle},
    {{"Cancel", 0, 10, true, kGrey, kLight, kWhite, kDark, 0}, 82},
    {{"Update", 0, 10, true, kGrey, kLight, kWhite, kDark, 0}, 216},
    {{"Download", 0, 10, true, kGrey, kLight, kWhite, kDark, 0}, 217},
};

// Progress page controls; the title's text is set later, in PreparePage.
constexpr PageControl kProgressControls[] = {
    {{"Caption Title", 0, 16, true, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kAutoFit}, kNoText},
    {{"Caption Path", -1, 10, true, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kAutoFit}, 212},
    {{"Close", 0, 10, true, kGrey, kLight, kWhite, kDark, 0}, 213},
    {{"local file name", -1, 9, true, kWhite, kWhite, kWhite, kWhite, 0}, kNoText},
    {{"ProgressBar", 0, 8, false, kWhite, kWhite, kWhite, kWhite, 0}, kNoText},
    {{"Caption State", -1, 12, true, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kAutoFit}, kNoText},
    {{"Caption Download FileName", 0, 10, true, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kAutoFit}, kNoText},
    {{"Caption Hint", 0, 14, true, kRed, kRed, kRed, kRed, L::kStatic | L::kMultiLine | L::kAutoFit}, 264},
};

// The rows' look; each row has a name of its own.
constexpr ControlLook kRowLook = {"DeviceSel", -1, 12, true, kGrey, kLight, kWhite, kDark, L::kAutoFit};

const QString kProgressBar = QStringLiteral("ProgressBar");
const QString kCaptionHint = QStringLiteral("Caption Hint");
const QString kLocalFileName = QStringLiteral("local file name");
// Must match the control name the skin gives, letter for letter.
const QString kBrowse = QStringLiteral("Borwse");
const QString kClose = QStringLiteral("Close");
const QString kExit = QStringLiteral("Exit");

QString RowName(int row)
{
    // Rows are named from 1: row 0 is "DeviceSel1" and row 9 is "DeviceSel10".
    return QLatin1String(kRowLook.name) + QString::number(row + 1);
}

// The row of a control name, -1 for another control.
int RowIndex(const QString& name)
{
    // Exact comparison, so "DeviceSel1" never matches "DeviceSel10".
    for (int row = 0; row < TFormUpdate::kRowCount; ++row) {
        if (name == RowName(row))
            return row;
    }
    return -1;
}

} // namespace

QString UpdateCaption(const TClassDevice& device)
{
    // The version is shown as BCD, so a built-in version of 0x0210 reads "V: 2.10".
    return device.GetDisplayName()
        + QStringLiteral("(%1, V: %2)")
              .arg(device.FirmwareFileTitle(),
                   FormatBcdVersion(static_cast<std::uint16_t>(device.BuiltinFirmwareVersion())));
}

TFormUpdate::TFormUpdate(UpdateWindowHost& host, QWidget* parent)
    : SkinnedDialog(parent, host.HeldKeys()), host_(host), image1_(new TSkinImage(this)), image2_(new TSkinImage(this)),
      progress_([this](int n) { return Text(n); })
{
    // Both page images start hidden; PreparePage shows the one for the page in use.
    SetDoubleBuffered(this, true);
    image1_->hide();
    image2_->hide();
    // The file-name field is made once here and is placed onto the progress page each time that
    // page is prepared.
    host_.Controls().CreateUnicodeEdit(fileNameField_, true, this, {}, {}, 0);
    startTimer_.setSingleShot(true);
    startTimer_.setInterval(kStartDelayMs);
    connect(&startTimer_, &QTimer::timeout, this, [this] { StartBuiltinUpdate(); });
    // -1 marks every row empty until FillRows maps it to a device.
    rowMap_.fill(-1);
}

TFormUpdate::~TFormUpdate() = default;

QString TFormUpdate::Text(int n) const
{
    return host_.TextById(n);
}

int TFormUpdate::ShowUpdateWindow(bool builtin)
{
    // Stops any start left over from an earlier showing before anything loads.
    startTimer_.stop();
    ScopedDepth depth(MessageBoxDepth());
    fileNameField_->hide();
    // Profile switching stays off for the whole showing and is turned back on along every path,
    // including when a skin fails to load.
    host_.SuspendProfileSwitching(true);
    int result = kResultCancel;
    if (LoadSkins()) {
        builtinMode_ = builtin;
        // Without a due device there is no list to show, so the progress page stands alone, as it
        // does in built-in mode.
        standAlone_ = builtin || DueCount() == 0;
        SetProgressPage();
        PreparePage(standAlone_ ? progressSkin_.get() : listSkin_.get());
        if (builtinMode_)
            startTimer_.start();
        result = exec();
        ReturnActivation(host_.MainWindow());
    }
    startTimer_.stop();
    // The skins are freed after each showing and loaded anew by the next one.
    progress_.Detach();
    listSkin_.reset();
    progressSkin_.reset();
    host_.SuspendProfileSwitching(false);
    return result;
}

bool TFormUpdate::LoadSkins()
{
    listSkin_.reset();
    progressSkin_.reset();
    // The row mapping is cleared before loading, so a failed load leaves no stale devices behind.
    rowMap_.fill(-1);
    listSkin_ = LoadPage("skin_update_hint.ini", image1_);
    progressSkin_ = LoadPage("skin_update_exe.ini", image2_);
    // Both pages are needed; if either is missing, the window is not shown.
    if (!listSkin_ || !progressSkin_)
        return false;
    // The window is placed using the list page's skin, against the main window's frame when there
    // is one.
    PlaceSkinWindow(*listSkin_, host_.MainWindow() ? host_.MainWindow()->frameGeometry() : QRect(), true, kWhite);
    SetListPage();
    return true;
}

std::unique_ptr<TSkin> TFormUpdate::LoadPage(const char* iniName, TSkinImage* image)
{
    std::unique_ptr<TSkin> skin = LoadDialogSkin(host_.SkinFolder(), QLatin1String(iniName), image,
                                                 [this](TSkin&, const TSkinButton* control) { OnClick(control); });
    image->hide();
    return skin;
}

void TFormUpdate::SetListPage()
{
    setWindowTitle(Text(kTextUpdateTitle));
    for (const PageControl& control : kListControls)
        SetLabelWithLook(*listSkin_, control.look, control.text == kNoText ? QString() : Text(control.text));
    for (int row = 0; row < kRowCount; ++row) {
        // Each row starts hidden as a check button with the row look and no text; FillRows shows
        // the rows it fills.
        const QString name = RowName(row);
        listSkin_->SetDrawHidden(name, true);
        listSkin_->SetVisible(name, false);
        listSkin_->SetDrawHidden(name, false);
        listSkin_->MakeCheckButton(name, -1, false);
        SetLabelWithLook(*listSkin_, name, kRowLook, QString());
        listSkin_->SetDrawHidden(name, true);
    }
    FillRows();
    UpdateCommandButtons();
}

// The due devices in device order, as many as there are rows.
void TFormUpdate::FillRows()
{
    int row = 0;
    // Stops once all rows are filled, so due devices past the tenth are not listed.
    for (int slot = 0; slot < host_.DeviceCount() && row < kRowCount; ++slot) {
        const TClassDevice* device = host_.DeviceAt(slot);
        if (!device || !device->UpdateDue())
            continue;
        const QString name = RowName(row);
        listSkin_->SetCaption(name, UpdateCaption(*device));
        // An empty hint shown: no balloon, even for a clipped caption.
        listSkin_->SetHint(name, QString(), true, false);
        listSkin_->SetVisible(name, true);
        // A row is ticked unless the device's update is marked skipped.
        listSkin_->SetChecked(name, !device->UpdateSkipped());
        // Stores slot + 1: due devices at slots 1 and 3 give rowMap_ values 2 and 4 for rows 0 and
        // 1.
        rowMap_[static_cast<std::size_t>(row++)] = slot + 1;
    }
}

void TFormUpdate::UpdateCommandButtons()
{
    // Each command button is enabled only while AnyTickedDue answers true for its flag.
    listSkin_->SetEnabled(QStringLiteral("Update"), AnyTickedDue(false));
    listSkin_->SetEnabled(QStringLiteral("Download"), AnyTickedDue(true));
    listSkin_->RedrawButton(QString(), false);
}

void TFormUpdate::SetProgressPage()
{
    for (const PageControl& control : kProgressControls)
        SetLabelWithLook(*progressSkin_, control.look, control.text == kNoText ? QString() : Text(control.text));
    progressSkin_->SetPercentBar(kProgressBar, 0, 100, 0, 100, true, false);
    progressSkin_->SetEnabled(kProgressBar, false);
    // The hint stays undrawn until PreparePage shows it on the progress page.
    progressSkin_->SetDrawHidden(kCaptionHint, true);
    progressSkin_->RedrawButton(QString(), false);
}

void TFormUpdate::PreparePage(TSkin* page)
{
    progressShown_ = page == progressSkin_.get();
    if (progressShown_) {
        progressSkin_->SetCaption(QStringLiteral("Caption Title"), Text(kTextUpdateTitle));
        progressSkin_->SetCaption(QStringLiteral("Caption Download FileName"), QString());
        // Close and Exit are enabled only when the progress page stands alone; browsing for a file
        // is also enabled only outside built-in mode.
        progressSkin_->SetEnabled({kClose, kExit}, standAlone_);
        progressSkin_->SetEnabled(kBrowse, standAlone_ && !builtinMode_);
    }
    (progressShown_ ? image1_ : image2_)->hide();
    page->Image()->show();
    page->BringToFront();
    if (!progressShown_)
        return;
    progressSkin_->SetVisible(kCaptionHint, true);
    progressSkin_->SetTextColor(kCaptionHint, kRed, true);
    fileNameField_->clear();
    fileNameField_->end(false);
    // The field's own inside colour, so the name reads as part of the field it lies in.
    constexpr int kInside = 4;
    ControlPlacer(host_.MainFontFace())
        .PlaceControlAtPixelColor(progressSkin_.get(), kLocalFileName, fileNameField_, kInside, kInside, false);
}

void TFormUpdate::OnClick(const TSkinButton* control)
{
    if (!control)
        return;
    const QString& name = control->name;
    // Row names are checked first. Update acts only while a ticked due device remains, whatever
    // the button's drawn state.
    if (const int row = RowIndex(name); row >= 0)
        RowClicked(row, control->checked);
    else if (name == QStringLiteral("Update") && AnyTickedDue(false))
        RunUpdates();
    else if (name == kBrowse)
        BrowseClicked();
    else if (name == QStringLiteral("Cancel") || name == kExit || name == kClose)
        CloseWindow();
}

void TFormUpdate::RowClicked(int row, bool checked)
{
    const int entry = rowMap_[static_cast<std::size_t>(row)];
    // Empty rows hold -1 and find no device. Ticking a row clears the skip mark, and unticking
    // sets it.
    if (TClassDevice* device = entry > 0 ? host_.DeviceAt(entry - 1) : nullptr)
        device->SetUpdateSkipped(!checked);
    UpdateCommandButtons();
}

void TFormUpdate::CloseWindow()
{
    // Calls the base reject directly, so unlike reject below it does not check Busy.
    SkinnedDialog::reject();
}

void TFormUpdate::reject()
{
    // Escape and other rejects are dropped while an update runs.
    if (!Busy())
        CloseWindow();
}

void TFormUpdate::closeEvent(QCloseEvent* event)
{
    // A close request while busy is ignored, so the window stays open until the run ends.
    if (Busy()) {
        event->ignore();
        return;
    }
    SkinnedDialog::closeEvent(event);
}

} // namespace j460
