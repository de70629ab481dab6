// Start-up, the single-instance rule, the private messages and shutdown.
#include "mainwindow/MainWindow.h"

#include "mainwindow/KeyboardPages.h"

#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "app/SecondStart.h"
#include "device/Clock.h"
#include "mainwindow/LightSync.h"
#include "mainwindow/TrayIcon.h"
#include "mainwindow/UiLock.h"
#include "model/ClassDevice5316.h"
#include "platform/hid/HidController.h"
#include "skin/BalloonHint.h"
#include "skin/ControlFactory.h"
#include "skin/MessageBox.h"
#include "skin/PrivateMessageEvent.h"
#include "skin/SkinImage.h"
#include "skin/SkinnedPopupMenus.h"
#include "skin/SkinnedScrollBars.h"
#include "support/SystemHelpers.h"
#include "support/WindowHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

namespace j460 {

Q_LOGGING_CATEGORY(lcWindow, "j460.window", QtWarningMsg)

namespace {

constexpr char kApplicationTitle[] = "Vaskorin J460RGB-VX";

// Files of the configuration folder that only the program's own settings use.
constexpr const char* kSettingsFiles[] = {kMainSettingsFile, kLightSyncFile, "customDefineColor.txt", "macro.kol"};

std::unique_ptr<TClassDevice> MakeKeyboard(const DeviceEnvironment& environment)
{
    return std::make_unique<TClassDevice5316>(environment);
}

} // namespace

QString WebAddress()
{
    return QStringLiteral(J460_WEB_ADDRESS);
}

MainWindowSetup ProgramSetup(const QStringList& arguments)
{
    MainWindowSetup setup;
    setup.arguments = arguments;
    setup.folders = WorkOutFolders();
    setup.instanceName = QString::fromLatin1(kInstanceName);
    setup.makeHidController = [arguments] { return platform::CreateHidController(arguments); };
    setup.devices = {MakeKeyboard};
    setup.showPlainMessage = [](const QString& text) { QMessageBox::critical(nullptr, QString(), text); };
    setup.openAddress = [](const QString& address) { QDesktopServices::openUrl(QUrl::fromUserInput(address)); };
    return setup;
}

TForm1::TForm1(MainWindowSetup setup)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), setup_(std::move(setup)), folders_(setup_.folders),
      clock_(setup_.clock ? *setup_.clock : SystemClock()), macros_(folders_.config),
      image1_(new TSkinImage(this)), uiLock_(std::make_unique<UiLock>(this))
{
    if (!setup_.chooseFile)
        setup_.chooseFile = DesktopFileChooser(this);
    tray_ = std::make_unique<TrayIcon>(folders_.resources,
                                       TrayIcon::Handlers{[this] { OpenMainWindow(true, false); },
                                                          [this] { ExitProgram(); }});
    tray_->SetCheckUpdateEnabled(false);
    AllowWindowMessage(MSG_CLOSE_REQUEST, false);
    AllowWindowMessage(MSG_SHOW_REQUEST, false);
    controls_ = std::make_unique<ControlFactory>(this);
    balloonHint_ = std::make_unique<ToolTipBalloonHint>();
    UseBalloonHint(balloonHint_.get());
    PrepareMenus();
    if (!tray_->NormalIcon().isNull())
        QApplication::setWindowIcon(tray_->NormalIcon());
    if (StartInstance())
        FinishConstruction();
}

TForm1::~TForm1()
{
    Shutdown();
}

void TForm1::PrepareMenus()
{
    SetScrollBarBitmap(folders_.skins + QStringLiteral("ScrollBar.bmp"));
    SetMenuTrackingNotifier([this](int open) { popupMenuOpen_ = open != 0; });
    SkinPopupMenus(PopupMenuStyle{});
    languageMenu_ = std::make_unique<QMenu>();
    for (int id = 0; id < kLanguageCount; ++id) {
        const auto language = static_cast<LanguageId>(id);
        QAction* item = languageMenu_->addAction(Languages::Entry(language, kEntryMenuCaption));
        item->setData(id);
        languages_.EnableList(language);
    }
    profileMenu_ = std::make_unique<QMenu>();
}

void TForm1::FinishConstruction()
{
    tray_->HideCheckUpdate();
    SetDoubleBuffered(this, true);
    constructed_ = true;
}

// Another instance that runs gets the request of this start; true when this
// instance starts. With "Destroy" nothing is claimed: a start that only asks
// another instance to quit leaves no trace.
bool TForm1::HandOverOrClaim()
{
    const StartOptions options = ParseCommandLine(setup_.arguments);
    demo_ = options.demo;
    showOnFirstConnection_ = !options.hide;
    instance_ = std::make_unique<InstanceChannel>(setup_.instanceName);
    if (!options.destroy && instance_->Claim())
        return true;
    const SecondStartResult result = HandOverToRunningInstance(*instance_, options);
    qCDebug(lcWindow) << "second start:" << static_cast<int>(result);
    instance_.reset();
    return false;
}

bool TForm1::StartInstance()
{
    setWindowTitle(QString());
    if (!HandOverOrClaim()) {
        terminating_ = true;
        return false;
    }
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    if (!InitialiseSettings())
        return false;
    connect(instance_.get(), &InstanceChannel::MessageReceived, this,
            [this](const PrivateMessage& message) { OnPrivateMessage(message); });
    tray_->SetHint(QString::fromLatin1(kApplicationTitle));
    tray_->Show();
    SetTrayState(0);
    if (!BuildMainWindow()) {
        ShowPlainMessage(QStringLiteral("Application Init Fail!!"));
        terminating_ = true;
        return false;
    }
    setWindowTitle(QString::fromLatin1(kInstanceName));
    instance_->SetFindable(true);
    return true;
}

bool TForm1::InitialiseSettings()
{
    QDir().mkdir(folders_.config);
    lightSync_ = std::make_unique<LightSyncStore>(folders_.config);
    lightSync_->LoadLightSync();
    languages_.SetConfiguredLanguage(LoadLanguageSetting(folders_.config));
    languages_.ChooseLanguageList();

    hid_ = setup_.makeHidController ? setup_.makeHidController() : platform::CreateHidController(setup_.arguments);
    devices_ = std::make_unique<DeviceTable>(DeviceEnvironment{*this, *hid_, clock_}, setup_.devices);
    devices_->ListenTo(*hid_, this);
    ticks_ = std::make_unique<TickTimer>(*devices_, [this] { return UpdateBusy() || !uiEnabled_ || ClickHandlerRunning(); },
                                         this);
    if (!devices_->CreateDevices()) {
        ShowPlainMessage(QStringLiteral("CreateClassDevice...Fail!!"));
        terminating_ = true;
        return false;
    }
    return true;
}

void TForm1::SetOtherWindows(std::vector<QWidget*> windows, TFormHint* messageBox)
{
    otherWindows_.assign(windows.begin(), windows.end());
    messageBox_ = messageBox;
}

void TForm1::MainInitialisation()
{
    if (terminating_ || !constructed_)
        return;
    ApplyLanguage();
    ApplyFonts();
    tray_->AttachMenu();
    devicesReady_ = true;
    hid_->Enumerate();
    devices_->OnDeviceChange();
    tray_->SetCheckUpdateEnabled(true);
    tray_->SetEnabled(true);
    ticks_->Start();
    CheckForUpdates();
}

void TForm1::OnPrivateMessage(const PrivateMessage& message)
{
    switch (message.number) {
    case MSG_CLOSE_REQUEST:
        if (!CarriesMarker(message) && !CarriesDeleteMarker(message))
            return;
        deleteOnExit_ = CarriesDeleteMarker(message);
        exiting_ = true;
        close();
        break;
    case MSG_SHOW_REQUEST:
        if (CarriesMarker(message) && devicesReady_ && constructed_)
            OpenMainWindow(true, false);
        break;
    case MSG_WINDOW_MOVED:
        if (CarriesMarker(message))
            ForEachDevice([](TClassDevice& device) { device.RestartPollTimer(); });
        break;
    default:
        break;
    }
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == PrivateMessageEvent::EventType()) {
        OnPrivateMessage(static_cast<PrivateMessageEvent*>(event)->Message());
        return true;
    }
    return QWidget::event(event);
}

void TForm1::ExitProgram()
{
    exiting_ = true;
    close();
}

void TForm1::CloseMainWindow()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    for (const QPointer<QWidget>& window : otherWindows_) {
        if (window)
            window->close();
    }
    if (!exiting_) {
        hide();
        event->ignore();
    }
    ForEachDevice([this](TClassDevice& device) { device.OnClosing(exiting_); });
    if (!exiting_)
        return;
    event->accept();
    terminating_ = true;
    ticks_->Stop();
    QCoreApplication::quit();
}

// The destroy handler: what the program gives back before it ends.
void TForm1::Shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    terminating_ = true;
    ApplyFonts();
    AllowWindowMessage(MSG_CLOSE_REQUEST, true);
    AllowWindowMessage(MSG_SHOW_REQUEST, true);
    SetAutoSwitch(false, true);
    DestroySkins();
    if (deleteOnExit_)
        DeleteAllSettings();
    if (devices_)
        devices_->DestroyDevices();
    UseBalloonHint(nullptr);
    SetMenuTrackingNotifier({});
    instance_.reset();
}

void TForm1::DeleteAllSettings()
{
    const QDir config(folders_.config);
    for (const char* file : kSettingsFiles)
        QFile::remove(config.filePath(QString::fromLatin1(file)));
    ForEachDevice([](TClassDevice& device) { device.DeleteSettingsFiles(); });
    QDir().rmdir(folders_.config);
}

void TForm1::ShowPlainMessage(const QString& text)
{
    if (setup_.showPlainMessage)
        setup_.showPlainMessage(text);
}

void TForm1::ForEachDevice(const std::function<void(TClassDevice&)>& action) const
{
    if (!devices_)
        return;
    for (int slot = 0; slot < devices_->DeviceCount(); ++slot) {
        if (TClassDevice* device = devices_->DeviceAt(slot))
            action(*device);
    }
}

TClassDevice* TForm1::DeviceAt(int slot) const
{
    return devices_ ? devices_->DeviceAt(slot) : nullptr;
}

int TForm1::DeviceCount() const
{
    return devices_ ? devices_->DeviceCount() : 0;
}

TClassDevice* TForm1::CurrentDevice() const
{
    return devices_ ? devices_->CurrentDevice() : nullptr;
}

} // namespace j460
