/*
 * Base behaviour of a device: its connection lifecycle against the HID controller, profile and
 * page selection, and default answers for the model operations. RefreshConnection is called
 * repeatedly; it notices an unplugged device and calls Disconnect, or checks out a device the
 * model's MatchHidDevice accepts and calls Connect. Connect and Disconnect clear the profile
 * programs and reset firmware facts before handing over to the model's OnConnected or
 * OnDisconnected, and each ends by telling the host through DeviceStateChanged. The destructor
 * checks the device back in.
 */
#include "device/ClassDevice.h"

#include "device/Clock.h"
#include "device/DeviceHost.h"
#include "device/DeviceViews.h"
#include "device/FirmwareUpdateState.h"
#include "device/HidHelpers.h"
#include "platform/hid/HidController.h"

namespace j460 {

// With QtWarningMsg as default, the qCDebug lines below stay silent unless logging rules enable
// debug output for this category.
Q_LOGGING_CATEGORY(lcDevice, "j460.device", QtWarningMsg)

namespace {

// Caption and hint of the three pages every device has unless its model says otherwise.
constexpr PageTexts kBasePages[] = {{87, 87}, {88, 88}, {89, 89}};

} // namespace

TClassDevice::TClassDevice(const DeviceEnvironment& environment, std::uint16_t vendorId, std::uint16_t productId)
    : host_(environment.host), hid_(environment.hid), clock_(environment.clock), vendorId_(vendorId),
      productId_(productId)
{
    MarkTransfer();
}

TClassDevice::~TClassDevice()
{
    // A device kept checked out by a destroyed object could never be found again.
    hid_.CheckIn(hidDevice_);
}

// While the program ends no connection changes are made, and 0 is returned.
int TClassDevice::RefreshConnection()
{
    if (host_.ProgramEnding())
        return 0;
    // Gone means the device is still checked out to this object but no longer plugged in.
    const bool wentAway = hidDevice_ && hidDevice_->IsCheckedOut() && !hidDevice_->IsPluggedIn();
    if (wentAway)
        Disconnect();
    if (hidDevice_)
        return wentAway ? -1 : 0;

    // The base MatchHidDevice accepts nothing, so a model must override it for a real device to be
    // found.
    hidDevice_ = hid_.CheckOutByCallback([this](platform::HidDevice& hid) { return MatchHidDevice(hid); });
    // A demo device gets through Connect once without any HID device; connectedOnce_, set in
    // Connect, keeps it from repeating.
    const bool demoStarts = IsDemo() && !connectedOnce_;
    if (!IsOpen() && !demoStarts)
        return wentAway ? -1 : 0;
    Connect();
    return 1;
}

void TClassDevice::Disconnect()
{
    hid_.CheckIn(hidDevice_);
    firmwareVersion_ = -1;
    productName_.clear();
    settingsRead_ = false;
    busy_ = false;
    updateDue_ = false;
    builtinImageOff_ = false;
    // Back to skipped, so after the next connection the user must tick the device's row again.
    updateSkipped_ = true;
    firmwareLines_.clear();
    ResetFirmwareInfo();
    ClearProfilePrograms();
    // All state is cleared before the model's OnDisconnected runs, and the host hears of it last.
    OnDisconnected();
    MarkTransfer();
    qCDebug(lcDevice) << GetDisplayName() << "disconnected";
    host_.DeviceStateChanged(*this);
}

void TClassDevice::Connect()
{
    if (IsOpen()) {
        // Counts real connections only; a demo start without an open device leaves it unchanged.
        ++connectionSerial_;
        MarkTransfer();
        busy_ = false;
        firmwareVersion_ = hidDevice_->VersionNumber();
        productName_ = hidDevice_->ProductName();
        // With minimum 0x100 and maximum 0x1FF, version 0x150 is supported and 0x200 is not.
        fwSupported_ = MinFirmwareVersion() <= firmwareVersion_ && firmwareVersion_ <= MaxFirmwareVersion();
        ResetFirmwareInfo();
        qCDebug(lcDevice) << GetDisplayName() << "connected, version" << Qt::hex << firmwareVersion_
                          << (fwSupported_ ? "supported" : "not supported");
    }
    // A demo device always counts as supported, whatever version was read.
    if (IsDemo())
        fwSupported_ = true;
    ClearProfilePrograms();
    OnConnected();
    // The tick report goes only to an open device, after the model's OnConnected has run.
    if (IsOpen())
        WriteTickReport();
    connectedOnce_ = true;
    host_.DeviceStateChanged(*this);
}

void TClassDevice::ClearProfilePrograms()
{
    for (QString& program : profilePrograms_)
        program.clear();
}

bool TClassDevice::IsDemo() const
{
    return demoMode_ || vendorId_ < 0 || productId_ < 0;
}

void TClassDevice::SetDemo(bool on)
{
    demoMode_ = on;
    ResetFirmwareInfo();
}

bool TClassDevice::IsOpen() const
{
    return IsHidOpen(hidDevice_);
}

bool TClassDevice::IsReady(bool needSettings) const
{
    // A device that an update is running on counts as present even when not open, and while any
    // update runs settings need not have been read.
    const FirmwareUpdateState& update = host_.UpdateState();
    const bool beingUpdated = update.UpdateBusy() && update.FirmwareTarget() == this;
    if (!beingUpdated && !IsDemo() && !IsOpen())
        return false;
    return update.UpdateBusy() || !needSettings || settingsRead_;
}

int TClassDevice::SelectProfile(int index)
{
    // The model may remap the index; an out-of-range result selects nothing but is still returned.
    index = CheckProfileIndex(index);
    if (index >= 0 && index < kProfileCount) {
        currentProfile_ = index;
        OnProfileSelected(index);
    }
    return index;
}

void TClassDevice::SelectPage(int index)
{
    index = PrepareModelPage(index);
    if (index < 0)
        return;
    // The request is recorded even when the view declines to show the page; shownPage_ changes
    // only on success.
    requestedPage_ = index;
    if (!View().ShowModelPage(*this, index))
        return;
    shownPage_ = index;
    OnPageShown(index);
}

int TClassDevice::PageCaptionTextId(int page) const
{
    const std::span<const PageTexts> pages = GetPageTable();
    return page >= 0 && page < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(page)].captionTextId
                                                              : -1;
}

int TClassDevice::PageHintTextId(int page) const
{
    const std::span<const PageTexts> pages = GetPageTable();
    return page >= 0 && page < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(page)].hintTextId : -1;
}

const QString& TClassDevice::ProfileProgram(int index) const
{
    // A static empty string lets an out-of-range index still be answered by reference.
    static const QString none;
    return index >= 0 && index < kProfileCount ? profilePrograms_[static_cast<std::size_t>(index)] : none;
}

void TClassDevice::SetProfileProgram(int index, const QString& path)
{
    // Paths are cut to 520 characters; an out-of-range index is ignored.
    if (index >= 0 && index < kProfileCount)
        profilePrograms_[static_cast<std::size_t>(index)] = path.left(kProgramPathChars);
}

void TClassDevice::SetBuiltinFirmware(QString fileName, int version, std::span<const std::uint8_t> image)
{
    firmwareFileName_ = std::move(fileName);
    builtinFirmwareVersion_ = version;
    builtinImage_ = image;
}

bool TClassDevice::ParseInputReport(std::uint8_t /*reportId*/, const std::uint8_t* /*data*/, std::uint16_t /*size*/)
{
    return false;
}

void TClassDevice::ResetFirmwareInfo()
{
    // Clears the built-in file name, sets version -1 and leaves an empty image.
    SetBuiltinFirmware({}, -1, {});
}

bool TClassDevice::MatchHidDevice(const platform::HidDevice& /*hid*/) const
{
    return false;
}

void TClassDevice::Resume(bool /*visible*/)
{
    // Sends the active profile again to a demo or open device.
    if (IsDemo() || IsOpen())
        SelectProfile(activeProfile_);
}

void TClassDevice::CommitProfile(bool makeApplied)
{
    if (makeApplied)
        appliedProfile_ = currentProfile_;
}

ProfileRecord* TClassDevice::GetProfileRecord(int /*index*/, QString* programPath)
{
    if (programPath)
        programPath->clear();
    return nullptr;
}

std::span<const PageTexts> TClassDevice::GetPageTable() const
{
    return kBasePages;
}

int TClassDevice::MatchProfileProgram(int index, const QString& path) const
{
    if (index < 0 || index >= kProfileCount)
        return -1;
    // Case-insensitive; an empty path matches a profile with no program, as both strings are
    // empty.
    return ProfileProgram(index).compare(path, Qt::CaseInsensitive) == 0 ? appliedProfile_ : -1;
}

int TClassDevice::BuildPages(const QString& /*skinFolder*/, QWidget* /*mainWindow*/, int /*x*/, int /*y*/)
{
    // The base builds only page 0, so the mask returned is 1.
    shownPage_ = 0;
    return 1;
}

void TClassDevice::SetPageFont(const QString& fontName, Charset charset)
{
    View().SetModelPageFont(*this, fontName, charset);
}

DeviceModelView& TClassDevice::View() const
{
    return host_.ModelView();
}

} // namespace j460
