// What the controls of the main skin do when clicked.
#include "mainwindow/MainWindow.h"

#include "i18n/DesktopTexts.h"
#include "mainwindow/MainSkinLooks.h"
#include "mainwindow/PopupMenus.h"
#include "skin/MessageBox.h"
#include "skin/Skin.h"

#include <QMenu>

namespace j460 {
namespace {

// Ids looked up with TextById; the reset dialog in ResetDefaultClicked uses three of them, and the
// mode menu in ModeSelectClicked uses the last.
constexpr int kTextDefault = 90;
constexpr int kTextResetQuestion = 138;
constexpr int kTextResetAdvice = 139;
constexpr int kTextMode = 285;

} // namespace

// In the order of MainClickTable(); no action: nothing happens (yet).
const std::array<TForm1::ClickAction, 22> TForm1::kClickActions = {
    &TForm1::MinimiseClicked,          // "Min"
    &TForm1::CloseClicked,             // "Exit"
    &TForm1::OkClicked,                // "Ok"
    &TForm1::ApplyClicked,             // "Apply"
    &TForm1::CloseClicked,             // "Cancel"
    &TForm1::HelpClicked,              // "Help"
    &TForm1::HelpClicked,              // "Web"
    nullptr,                           // "Page Pos"
    &TForm1::LanguageClicked,          // "Language"
    &TForm1::PreviousDeviceClicked,    // "Prev Device Page"
    &TForm1::NextDeviceClicked,        // "Next Device Page"
    &TForm1::ProfileSelectClicked,     // "Profile Select"
    &TForm1::ProfileManagementClicked, // "Profile Management"
    &TForm1::UpdateToolClicked,        // "Update Tool"
    &TForm1::DeviceSelectClicked,      // "Device Select Popup"
    &TForm1::ResetDefaultClicked,      // "RESET DEFAULT"
    &TForm1::ResetClicked,             // "Reset"
    &TForm1::ImportClicked,            // "Import"
    &TForm1::ExportClicked,            // "Export"
    &TForm1::LightSyncClicked,         // "Light Sync"
    &TForm1::UpdateButtonClicked,      // "Update Button"
    &TForm1::ModeSelectClicked,        // "Mode Select"
};

// The control's name is looked up in MainClickTable(), and a hit runs the handler at the same
// index of kClickActions. For example, "Ok" is third in both, so OkClicked runs. A name found
// there never falls through to the page buttons. Other names are looked up among
// PageButtonNames(), and a page opens only if pageButtonInUse_ marks it.
void TForm1::OnMainSkinClick(TSkin& /*skin*/, const TSkinButton* control)
{
    // A click that reports no control is ignored.
    if (!control)
        return;
    const int action = IndexOfName(control->name, MainClickTable());
    if (action >= 0) {
        // Here action is non-negative, so the cast keeps its value. A null entry such as "Page
        // Pos" swallows the click.
        if (const ClickAction handler = kClickActions[static_cast<std::size_t>(action)])
            (this->*handler)();
        return;
    }
    const int page = IndexOfName(control->name, PageButtonNames());
    if (page >= 0 && pageButtonInUse_[static_cast<std::size_t>(page)])
        ShowPage(page);
}

void TForm1::MinimiseClicked()
{
    showMinimized();
}

void TForm1::CloseClicked()
{
    close();
}

// "Ok" and "Apply" share this step: every device commits its profile, then tick reports restart
// with -1, the value the light-sync code names for all slots.
void TForm1::CommitAll()
{
    shell_.ForEachDevice([](TClassDevice& device) { device.CommitProfile(true); });
    shell_.RestartTickReports(-1);
}

void TForm1::OkClicked()
{
    CommitAll();
    close();
}

void TForm1::ApplyClicked()
{
    CommitAll();
}

// Without a browser the desktop only complains on the terminal; the user is told here.
void TForm1::HelpClicked()
{
    // Opening the address is tried before the message box is checked. The hint appears only when
    // an opener exists, it fails, and a message box is present.
    if (!setup_.openAddress || setup_.openAddress(WebAddress()) || !messageBox_)
        return;
    messageBox_->ShowMessageBox(QStringLiteral("skin_message_hint.ini"),
                                DesktopTextOf(DesktopText::NoProgramOpensAddress).arg(WebAddress()), QString(),
                                QString());
}

void TForm1::LanguageClicked()
{
    // The chosen item's tag is handed to SetLanguage as the language id.
    OpenPopupWithCallback(languageMenu_.get(), *skin_, QStringLiteral("Language"), false,
                          [this](QAction*, MenuTag tag) { SetLanguage(tag); });
    MouseLeaveAll();
}

void TForm1::PreviousDeviceClicked()
{
    Devices().PreviousDevice();
}

void TForm1::NextDeviceClicked()
{
    Devices().NextDevice();
}

void TForm1::ProfileSelectClicked()
{
    // The slot is read when an item is chosen, not when the menu opens.
    OpenPopupWithCallback(profileMenu_.get(), *skin_, QStringLiteral("Profile Select"), false,
                          [this](QAction*, MenuTag tag) { SelectProfileOnSlot(tag, Devices().CurrentSlot()); });
}

// The manager opens beside the button, level with the window's top.
void TForm1::ProfileManagementClicked()
{
    const TSkinButton* button = skin_->FindButton(QStringLiteral("Profile Management"));
    // Without the button the offset is 0, so the manager takes the window frame's own place. Mode
    // 0 is the interactive edit in ManageProfiles.
    ManageProfiles(0, frameGeometry().translated(button ? button->homeRect.right : 0, 0));
}

void TForm1::DeviceSelectClicked()
{
    // The menu is rebuilt on each click, so it lists only the slots available now. Each item's tag
    // is its slot index.
    deviceSelectMenu_->clear();
    for (int slot = 0; slot < Devices().DeviceCount(); ++slot) {
        if (Devices().IsSlotAvailable(true, slot))
            AddMenuItem(deviceSelectMenu_, Devices().DeviceAt(slot)->GetDisplayName(), slot);
    }
    OpenPopupWithCallback(deviceSelectMenu_, *skin_, QStringLiteral("Device Select Popup"), false,
                          [this](QAction*, MenuTag slot) {
                              // If the slot can no longer be selected, the table moves on to the
                              // next device instead.
                              if (!Devices().SelectDevice(slot, false))
                                  Devices().NextDevice();
                          });
}

void TForm1::ResetDefaultClicked()
{
    TClassDevice* device = CurrentDevice();
    if (!device || !messageBox_)
        return;
    // Any answer other than kResultOk leaves the device untouched.
    if (messageBox_->ShowMessageBox(QStringLiteral("skin_message.ini"), TextById(kTextResetQuestion),
                                    TextById(kTextDefault), TextById(kTextResetAdvice))
        != TFormHint::kResultOk)
        return;
    device->RestoreDefaults();
    // The caption is redrawn because the restored defaults can change the current profile's shown
    // name.
    RefreshProfileCaption();
}

void TForm1::ResetClicked()
{
    shell_.ForEachDevice([](TClassDevice& device) { device.OnClosing(false); });
    // The current slot is selected again only after every device has had OnClosing(false).
    Devices().SelectDevice(Devices().CurrentSlot(), true);
}

void TForm1::ImportClicked()
{
    // Import and export work on the current profile of the current device. With no device the
    // click does nothing.
    if (const TClassDevice* device = CurrentDevice())
        ImportProfile(device->CurrentProfile());
}

void TForm1::ExportClicked()
{
    if (const TClassDevice* device = CurrentDevice())
        ExportProfile(device->CurrentProfile());
}

void TForm1::ModeSelectClicked()
{
    TClassDevice* device = CurrentDevice();
    // A device with zero or one mode gets no menu.
    if (!device || device->ModeCount() < 2)
        return;
    QMenu menu;
    for (int mode = 0; mode < device->ModeCount(); ++mode) {
        // Labels count from 1 while tags count from 0. Mode 0 shows the text followed by "1" and
        // hands 0 to SelectMode.
        QAction* item = AddMenuItem(&menu, TextById(kTextMode) + QString::number(mode + 1), mode);
        // The current mode is made the menu's default action, which Qt draws in bold.
        if (mode == device->CurrentMode())
            menu.setDefaultAction(item);
    }
    OpenPopupWithCallback(&menu, *skin_, QStringLiteral("Mode Select"), false,
                          [device](QAction*, MenuTag mode) { device->SelectMode(mode); });
}

} // namespace j460
