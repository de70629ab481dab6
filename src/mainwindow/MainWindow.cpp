// Start-up, the single-instance rule, the private messages and shutdown.
#include "mainwindow/MainWindow.h"

#include "mainwindow/KeyboardPages.h"

#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "app/LightSync.h"
#include "app/SecondStart.h"
#include "mainwindow/KeyActions.h"
#include "mainwindow/AutostartItem.h"
#include "mainwindow/TrayIcon.h"
#include "mainwindow/UiLock.h"
#include "platform/WindowWatcher.h"
#include "skin/BalloonHint.h"
#include "skin/ControlFactory.h"
#include "skin/MessageBox.h"
#include "skin/PrivateMessageEvent.h"
#include "skin/SkinImage.h"
#include "skin/SkinnedPopupMenus.h"
#include "skin/SkinnedScrollBars.h"
#include "support/IniFile.h"
#include "support/SystemHelpers.h"
#include "support/WindowHelpers.h"
#include "update/FormUpdate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QUrl>

namespace j460 {

Q_LOGGING_CATEGORY(lcWindow, "j460.window", QtWarningMsg)

namespace {

constexpr char kApplicationTitle[] = "Vaskorin J460RGB-VX";
// Task bars and window switchers show it followed by the application title.
constexpr char kWindowTitle[] = "J460 Config";

} // namespace

QString WebAddress()
{
    return QStringLiteral(J460_WEB_ADDRESS);
}

ShellSetup DesktopShellSetup(const QStringList& arguments)
{
    ShellSetup setup;
    setup.folders = WorkOutFolders();
    setup.hidArguments = arguments;
    setup.showPlainMessage = [](const QString& text) { QMessageBox::critical(nullptr, QString(), text); };
    setup.makeWindowWatcher = platform::MakeWindowWatcher;
    return setup;
}

MainWindowSetup ProgramSetup(const QStringList& arguments)
{
    MainWindowSetup setup;
    setup.arguments = arguments;
    setup.instanceName = QString::fromLatin1(kInstanceName);
    setup.openAddress = [](const QString& address) { return QDesktopServices::openUrl(QUrl::fromUserInput(address)); };
    setup.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    return setup;
}

TForm1::TForm1(ProgramShell& shell, MainWindowSetup setup)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), shell_(shell), setup_(std::move(setup)),
      image1_(new TSkinImage(this)), uiLock_(std::make_unique<UiLock>(this))
{
    if (!setup_.chooseFile)
        setup_.chooseFile = DesktopFileChooser(this, shell_.HeldKeys());
    shell_.AttachViews(this, this);
    SetSkinLanguages(&shell_.Language());
    tray_ = std::make_unique<TrayIcon>(
        ProgramFolders().resources,
        TrayIcon::Handlers{[this] { OpenMainWindow(true, false); }, [this] { ExitProgram(); }},
        setup_.notifier ? std::move(setup_.notifier)
                        : platform::MakeDesktopNotifier(QLatin1String(kWindowTitle), QLatin1String(kProgramName)));
    // A damaged macro library, kept aside before an empty one replaced it, is said in the tray.
    shell_.Macros().SetDamageNotice([this](const QString& text) { tray_->ShowMessage(text); });
    autostart_ = new AutostartItem(
        *tray_, platform::DesktopAutostart(ProgramFolders().autostart, QCoreApplication::applicationFilePath()));
    keyActions_ = std::make_unique<KeyActions>(
        setup_.launcher ? std::move(setup_.launcher) : platform::MakeProgramLauncher(),
        setup_.typer ? std::move(setup_.typer)
                     : platform::MakeTextTyper(PortalTokens(), [this] { keyActions_->SayCannotType(); }),
        [this](const QString& message) { tray_->ShowMessage(message); });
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
    shell_.Macros().SetDamageNotice({});
    SetSkinLanguages(nullptr);
}

// The desktop portal's permission to type into native Wayland windows, kept
// with the main settings so that the user is asked once.
platform::PortalTokenStore TForm1::PortalTokens() const
{
    const QString settings = ProgramFolders().config + QLatin1String(kMainSettingsFile);
    const QString section = QStringLiteral("Wayland");
    const QString key = QStringLiteral("PortalRestoreToken");
    return {[=] { return IniFile::Load(settings).ReadString(section, key, QString()); },
            [=](const QString& token) { WriteIniString(settings, section, key, token); }};
}

void TForm1::PrepareMenus()
{
    SetScrollBarBitmap(SkinFolder() + QStringLiteral("ScrollBar.bmp"));
    SetMenuTrackingNotifier([this](int open) { popupMenuOpen_ = open != 0; });
    SkinPopupMenus(PopupMenuStyle{});
    languageMenu_ = std::make_unique<QMenu>();
    for (int id = 0; id < kLanguageCount; ++id) {
        const auto language = static_cast<LanguageId>(id);
        QAction* item = languageMenu_->addAction(Languages::Entry(language, kEntryMenuCaption));
        item->setData(id);
    }
    profileMenu_ = std::make_unique<QMenu>();
}

void TForm1::FinishConstruction()
{
    tray_->HideCheckUpdate();
    SetDoubleBuffered(this, true);
    AddPageKeys();
    constructed_ = true;
}

// Another instance that runs gets the request of this start; true when this
// instance starts. With "Destroy" nothing is claimed: a start that only asks
// another instance to quit leaves no trace.
bool TForm1::HandOverOrClaim()
{
    const StartOptions options = ParseCommandLine(setup_.arguments);
    shell_.SetDemoMode(options.demo);
    shell_.SetShowOnFirstConnection(!options.hide);
    instance_ = std::make_unique<InstanceChannel>(setup_.instanceName);
    if (!options.destroy && instance_->Claim())
        return true;
    // No private folder for the channel (another user took its name): the
    // program starts without one rather than not at all.
    if (!options.destroy && instance_->SocketPath().isEmpty())
        return true;
    const SecondStartResult result = HandOverToRunningInstance(*instance_, options);
    qCDebug(lcWindow) << "second start:" << static_cast<int>(result);
    ReportSecondStart(result);
    instance_.reset();
    return false;
}

bool TForm1::StartInstance()
{
    setWindowTitle(QString());
    if (!HandOverOrClaim()) {
        shell_.SetProgramEnding();
        return false;
    }
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    if (!shell_.InitialiseSettings())
        return false;
    connect(instance_.get(), &InstanceChannel::MessageReceived, this,
            [this](const PrivateMessage& message) { OnPrivateMessage(message); });
    // A second start neither shows nor ends the program while firmware is written.
    instance_->SetBusy([this] { return shell_.UpdateState().UpdateBusy(); });
    tray_->SetHint(QString::fromLatin1(kApplicationTitle));
    tray_->Show();
    SetTrayState(0);
    if (!BuildMainWindow()) {
        shell_.ShowPlainMessage(QStringLiteral("Application Init Fail!!"));
        shell_.SetProgramEnding();
        return false;
    }
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    instance_->SetFindable(true);
    return true;
}

void TForm1::SetOtherWindows(std::vector<QWidget*> windows, TFormHint* messageBox)
{
    otherWindows_.assign(windows.begin(), windows.end());
    messageBox_ = messageBox;
}

void TForm1::MainInitialisation()
{
    if (Terminating() || !constructed_)
        return;
    ApplyLanguage();
    ApplyFonts();
    tray_->AttachMenu();
    shell_.StartDevices();
    // No keyboard was found: without a tray the window is all the program has to show.
    if (shell_.ShowOnFirstConnection())
        OpenMainWindow(true, false);
    tray_->SetCheckUpdateEnabled(true);
    tray_->SetEnabled(true);
    shell_.Ticks().Start();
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
        if (CarriesMarker(message) && shell_.DevicesReady() && constructed_)
            OpenMainWindow(true, false);
        break;
    case MSG_SELECT_PROFILE: OnSelectProfile(message); break;
    case MSG_KEY_ACTION: keyActions_->OnMessage(message, static_cast<std::intptr_t>(winId()), shell_); break;
    case MSG_WINDOW_MOVED:
        if (CarriesMarker(message))
            shell_.ForEachDevice([](TClassDevice& device) { device.RestartPollTimer(); });
        break;
    default:
        if (unhandledMessages_.insert(message.number).second)
            qCWarning(lcWindow, "private message 0x%04X has no handler; it is dropped, now and later", message.number);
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

// A window in sight stays, in its unplugged state, with the dialogs open over
// it: nothing the user typed or recorded is lost, and what they save waits in
// the files for the keyboard. A firmware update cannot wait: its window closes.
void TForm1::LastKeyboardGone()
{
    if (!isVisible()) {
        close();
        return;
    }
    if (updateWindow_)
        updateWindow_->close();
    RefreshDeviceCaptions();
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
    shell_.ForEachDevice([this](TClassDevice& device) { device.OnClosing(exiting_); });
    if (!exiting_)
        return;
    event->accept();
    shell_.SetProgramEnding();
    shell_.Ticks().Stop();
    QCoreApplication::quit();
}

// The key colour poll pauses while the window is out of sight; it goes on
// when the window shows again or comes back from the task bar.
void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    shell_.ForEachDevice([](TClassDevice& device) { device.ResumePollTimer(); });
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        shell_.ForEachDevice([](TClassDevice& device) { device.ResumePollTimer(); });
}

// The destroy handler: what the program gives back before it ends.
void TForm1::Shutdown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    shell_.SetProgramEnding();
    ApplyFonts();
    AllowWindowMessage(MSG_CLOSE_REQUEST, true);
    AllowWindowMessage(MSG_SHOW_REQUEST, true);
    DestroySkins();
    // The pages and their skins go before the devices they show.
    keyboardPages_.reset();
    shell_.Shutdown(deleteOnExit_);
    UseBalloonHint(nullptr);
    SetMenuTrackingNotifier({});
    instance_.reset();
    shell_.AttachViews(nullptr, nullptr);
}

} // namespace j460
