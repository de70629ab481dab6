#include "e2e/ScreenTour.h"

#include "common/WaitUntil.h"
#include "e2e/ScreenLook.h"
#include "e2e/Xdotool.h"
#include "skin/SkinControlLine.h"
#include "support/IniFile.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace j460::test {
namespace {

constexpr Opens Menu(int items)
{
    return {Opens::kMenu, items};
}

constexpr Opens PassingMenu()
{
    return {Opens::kPassingMenu, 0};
}

constexpr Opens Window(int textLines)
{
    return {Opens::kWindow, textLines};
}

Step Click(SkinPart part, const char* control, Opens opens = {})
{
    return {Step::kClick, part, control, opens};
}

Step Keys(const char* keys, Opens opens)
{
    return {Step::kKeys, SkinPart::kMain, keys, opens};
}

Step RightClickTrayIcon(Opens opens)
{
    return {Step::kRightClickTrayIcon, SkinPart::kMain, "", opens};
}

// Lines of text a window shows at least: the main window its captions, page
// texts and key labels; the message box its title, question, advice and
// buttons; a file dialog its labels, buttons and the folder's list.
constexpr int kMainWindowLines = 12;
constexpr int kMessageBoxLines = 3;
constexpr int kFileDialogLines = 3;
// The macro windows: their title, captions, options and buttons.
constexpr int kMacroManagerLines = 14;
constexpr int kSelectMacroLines = 7;
// Title, list and item headings, five profiles, the field captions, the buttons.
constexpr int kProfileManagerLines = 8;
// Title, effect, speed and brightness captions, colour captions, the buttons.
constexpr int kLightSyncLines = 6;
constexpr int kUpdateWindowLines = 3;

// The program's menus and dialogs are larger; its one-line tool tips, which
// come and go with the pointer, are lower.
constexpr int kLeastWindowSide = 30;
// Context kept around the menus of a menu shot.
constexpr int kMenuMargin = 60;
constexpr int kOpenWaitMs = 10000;
constexpr int kCloseWaitMs = 5000;
constexpr int kSettleWaitMs = 2000;

const char* const kSkinFiles[] = {
    "skin_main.ini",          "J460/skin_performance.ini", "J460/skin_backlight.ini",  "J460/skin_assignment.ini",
    "J460/skin_keyboard.ini", "skin_macro_manager.ini",    "skin_update_hint.ini",     "skin_update_exe.ini",
    "skin_message.ini",       "skin_message_hint.ini",     "skin_lanuch_program.ini",  "skin_send_string.ini",
    "skin_shortcut.ini",      "skin_synchronize.ini",      "skin_profile_manager.ini",
};

QHash<QString, QRect> ControlsOf(const QString& path, QPoint origin)
{
    QHash<QString, QRect> controls;
    for (const auto& [key, value] : IniFile::Load(path).Entries(QStringLiteral("BUTTONPOS"))) {
        if (const std::optional<ControlLine> line = ParseControlLine(value.toUtf8()))
            controls.insert(line->name, QRect(origin.x() + line->x, origin.y() + line->y, line->width, line->height));
    }
    return controls;
}

// The size of the skin's "Normal" picture, the window a skin of its own fills.
QSize PictureSize(const QString& path)
{
    const QString normal = IniFile::Load(path).ReadString(QStringLiteral("SCREEN"), QStringLiteral("Normal"), {});
    return QImageReader(QFileInfo(path).dir().filePath(normal)).size();
}

// The first icon of trayer's panel: a square as high as the panel, at its start.
std::optional<QPoint> TrayIconCentre()
{
    const QString panel = Xdotool({"search", "--onlyvisible", "--class", "^trayer$"}).section(u'\n', 0, 0);
    if (panel.isEmpty())
        return std::nullopt;
    const QRect area = WindowArea(panel);
    return area.topLeft() + QPoint(area.height() / 2, area.height() / 2);
}

// G1's "Assign Macro" opens its submenu on "Select a macro", "Macro manager"
// below it; the keys choose from there.
Screen FromAssignMacroMenu(const char* name, const char* keys, Opens opens, bool needsStoredMacro = false)
{
    using enum SkinPart;
    return {name,
            {Click(kMain, "Page3"), Click(kAssignment, "Macro Button1", PassingMenu()),
             Keys("Down Right", PassingMenu()), Keys(keys, opens)},
            needsStoredMacro};
}

QString Describe(const Step& step)
{
    switch (step.action) {
    case Step::kClick: return QStringLiteral("\"%1\"").arg(QLatin1String(step.target));
    case Step::kRightClickTrayIcon: return QStringLiteral("the tray icon");
    case Step::kKeys: break;
    }
    return QStringLiteral("the keys %1").arg(QLatin1String(step.target));
}

QString DescribeWindow(const Step& step)
{
    return (step.opens.kind == Opens::kWindow ? QStringLiteral("the window of ") : QStringLiteral("the menu of "))
        + Describe(step);
}

// What is wrong with a window in the shot, or nothing.
QString FaultOf(const ShownWindow& window, const QImage& screen)
{
    const AreaLook look = LookAt(screen, window.area);
    const QString lines = QString::number(look.textLines);
    const QString expected = QString::number(window.opens.textLines);
    if (look.flat)
        return QStringLiteral("%1 is one flat colour, %2").arg(window.what, QColor(look.flatColour).name());
    if (window.opens.kind == Opens::kMenu && look.textLines != window.opens.textLines)
        return QStringLiteral("%1 shows %2 lines of text for its %3 items").arg(window.what, lines, expected);
    if (look.textLines < window.opens.textLines)
        return QStringLiteral("%1 shows %2 lines of text, fewer than %3").arg(window.what, lines, expected);
    return {};
}

} // namespace

QStringList ProgramWindows()
{
    return Xdotool({"search", "--onlyvisible", "--classname", "^j460-config$"}).split(u'\n', Qt::SkipEmptyParts);
}

QRect WindowArea(const QString& id)
{
    const QString shell = Xdotool({"getwindowgeometry", "--shell", id});
    const auto field = [&shell](const char* name) {
        const QRegularExpression pattern(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(name)),
                                         QRegularExpression::MultilineOption);
        return pattern.match(shell).captured(1).toInt();
    };
    return {field("X"), field("Y"), field("WIDTH"), field("HEIGHT")};
}

// On a Wayland desktop the compositor's picture, by grim: XWayland's root
// window holds none of it.
QImage ScreenShot()
{
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    QProcess shooter;
    shooter.start(wayland ? QStringLiteral("grim") : QStringLiteral("import"),
                  wayland ? QStringList{"-"} : QStringList{"-window", "root", "png:-"});
    shooter.waitForFinished(10000);
    return QImage::fromData(shooter.readAllStandardOutput(), "PNG");
}

// The area looks the same twice in a row, or keeps changing (the keyboard
// picture's live colours) and is taken after a while all the same.
QImage SettledScreen(const QRect& area)
{
    QImage shot = ScreenShot();
    WaitUntil(
        [&] {
            QImage next = ScreenShot();
            const bool same = next.copy(area) == shot.copy(area);
            shot = std::move(next);
            return same;
        },
        kSettleWaitMs);
    return shot;
}

std::optional<SkinMap> SkinMap::Load(const QString& skinFolder)
{
    const auto path = [&](SkinPart part) {
        return skinFolder + u'/' + QLatin1String(kSkinFiles[static_cast<std::size_t>(part)]);
    };
    SkinMap map;
    map.Controls(SkinPart::kMain) = ControlsOf(path(SkinPart::kMain), {});
    map.windowSizes_[static_cast<std::size_t>(SkinPart::kMain)] = PictureSize(path(SkinPart::kMain));
    const QRect page = map.Controls(SkinPart::kMain).value(QStringLiteral("Page Pos"));
    const QRect keyboard = ControlsOf(path(SkinPart::kBacklight), {}).value(QStringLiteral("Keyboard Pos"));
    if (page.isEmpty() || keyboard.isEmpty())
        return std::nullopt;
    for (SkinPart part : {SkinPart::kPerformance, SkinPart::kBacklight, SkinPart::kAssignment})
        map.Controls(part) = ControlsOf(path(part), page.topLeft());
    map.Controls(SkinPart::kKeyboardPicture) = ControlsOf(path(SkinPart::kKeyboardPicture),
                                                          page.topLeft() + keyboard.topLeft());
    // Windows of their own.
    for (SkinPart part : {SkinPart::kMacroManager, SkinPart::kUpdateList, SkinPart::kUpdateProgress,
                          SkinPart::kQuestionBox, SkinPart::kNoticeBox, SkinPart::kLaunchProgram, SkinPart::kSendString,
                          SkinPart::kShortcut, SkinPart::kSynchronize, SkinPart::kProfileManager}) {
        map.Controls(part) = ControlsOf(path(part), {});
        map.windowSizes_[static_cast<std::size_t>(part)] = PictureSize(path(part));
    }
    return map;
}

QSize SkinMap::WindowSize(SkinPart part) const
{
    return windowSizes_[static_cast<std::size_t>(part)];
}

std::optional<QRect> SkinMap::Area(SkinPart part, const QString& control) const
{
    const auto& controls = controls_[static_cast<std::size_t>(part)];
    const auto found = controls.constFind(control);
    return found == controls.cend() ? std::nullopt : std::optional<QRect>(*found);
}

std::optional<QPoint> SkinMap::Centre(SkinPart part, const QString& control) const
{
    const std::optional<QRect> area = Area(part, control);
    return area ? std::optional<QPoint>(area->center()) : std::nullopt;
}

const Screen& MacroManagerScreen()
{
    static const Screen screen = FromAssignMacroMenu("14-macro-manager", "Down Return", Window(kMacroManagerLines));
    return screen;
}

const std::vector<Screen>& TourScreens()
{
    using enum SkinPart;
    static const std::vector<Screen> screens = {
        {"01-performance-page", {Click(kMain, "Page1")}},
        {"02-backlight-page", {Click(kMain, "Page2")}},
        {"03-assignment-page", {Click(kMain, "Page3")}},
        {"04-profile-menu", {Click(kMain, "Profile Select", Menu(5))}},
        {"05-mode-menu", {Click(kMain, "Mode Select", Menu(4))}},
        {"06-language-menu", {Click(kMain, "Language", Menu(3))}},
        {"07-backlight-effect-menu", {Click(kMain, "Page2"), Click(kBacklight, "Backlight Effect", Menu(16))}},
        // A macro key's menu without the mouse actions and hidden items of the keyboard.
        {"08-macro-key-menu", {Click(kMain, "Page3"), Click(kAssignment, "Macro Button1", Menu(10))}},
        // An ordinary key's menu of key usages; its first group holds the media and web keys.
        {"09-key-menu-multimedia",
         {Click(kMain, "Page3"), Click(kKeyboardPicture, "KEY_F1", Menu(7)), Keys("Down Right", Menu(18))}},
        {"10-default-message-box", {Click(kMain, "RESET DEFAULT", Window(kMessageBoxLines))}},
        {"11-import-dialog", {Click(kMain, "Import", Window(kFileDialogLines))}},
        {"12-export-dialog", {Click(kMain, "Export", Window(kFileDialogLines))}},
        // "Configuration", "Start with the desktop" and "Exit"; checking for updates is hidden.
        {"13-tray-menu", {RightClickTrayIcon(Menu(3))}},
        MacroManagerScreen(),
        FromAssignMacroMenu("15-select-macro", "Return", Window(kSelectMacroLines), true),
        {"16-profile-manager", {Click(kMain, "Profile Management", Window(kProfileManagerLines))}},
        {"17-light-sync", {Click(kMain, "Light Sync", Window(kLightSyncLines))}},
        // Nothing is due: the page that flashes a chosen HEX file.
        {"18-update-window", {Click(kMain, "Update Tool", Window(kUpdateWindowLines))}},
    };
    return screens;
}

QImage Shot::Picture() const
{
    QRect menus;
    for (const ShownWindow& window : windows) {
        if (window.opens.kind == Opens::kMenu)
            menus |= window.area;
    }
    if (menus.isEmpty())
        return screen;
    return screen.copy(menus.adjusted(-kMenuMargin, -kMenuMargin, kMenuMargin, kMenuMargin) & screen.rect());
}

QStringList Shot::Faults() const
{
    QStringList faults;
    for (const ShownWindow& window : windows) {
        if (const QString fault = FaultOf(window, screen); !fault.isEmpty())
            faults << fault;
    }
    return faults;
}

bool ScreenTour::FindMainWindow()
{
    if (!WaitUntil([this] {
            mainWindow_ = Xdotool({"search", "--onlyvisible", "--name", kWindowName}).section(u'\n', 0, 0);
            return !mainWindow_.isEmpty();
        }))
        return false;
    return WaitUntil([this] { return Xdotool({"getwindowfocus"}) == mainWindow_; });
}

ShownWindow ScreenTour::MainWindow() const
{
    return {mainWindow_, QStringLiteral("the main window"), WindowArea(mainWindow_), Window(kMainWindowLines)};
}

Shot ScreenTour::Take(const Screen& screen)
{
    Shot shot = Open(screen);
    const bool opened = !shot.windows.empty();
    shot.screen = SettledScreen(opened ? shot.windows.back().area : MainWindow().area);
    CloseOpened(shot);
    if (!opened)
        shot.windows.push_back(MainWindow());
    return shot;
}

Shot ScreenTour::Open(const Screen& screen)
{
    Shot shot;
    for (const Step& step : screen.steps) {
        const QStringList before = ProgramWindows();
        if (!Perform(step)) {
            shot.failures << QStringLiteral("%1 is not on the screen").arg(Describe(step));
            break;
        }
        if (step.opens.kind == Opens::kNothing)
            continue;
        const std::optional<ShownWindow> opened = WaitForNewWindow(before, step);
        if (!opened) {
            shot.failures << QStringLiteral("%1 opened nothing").arg(Describe(step));
            break;
        }
        if (step.opens.kind != Opens::kPassingMenu)
            shot.windows.push_back(*opened);
    }
    // Where they lie once the window manager, if any, has placed them.
    for (ShownWindow& window : shot.windows)
        window.area = WindowArea(window.id);
    return shot;
}

bool ScreenTour::Perform(const Step& step)
{
    if (step.action == Step::kKeys) {
        Xdotool(QStringList{"key"} + QString::fromLatin1(step.target).split(u' '));
        return true;
    }
    const std::optional<QPoint> at = step.action == Step::kClick
        ? skins_.Centre(step.part, QString::fromLatin1(step.target))
        : TrayIconCentre();
    if (!at)
        return false;
    QStringList move{"mousemove"};
    if (step.action == Step::kClick)
        move << "--window" << mainWindow_;
    const char* button = step.action == Step::kClick ? "1" : "3";
    Xdotool(move + QStringList{QString::number(at->x()), QString::number(at->y()), "click", button});
    return true;
}

std::optional<ShownWindow> ScreenTour::WaitForNewWindow(const QStringList& before, const Step& step) const
{
    std::optional<ShownWindow> found;
    WaitUntil(
        [&] {
            for (const QString& id : ProgramWindows()) {
                if (before.contains(id))
                    continue;
                const QRect area = WindowArea(id);
                const bool large = area.width() >= kLeastWindowSide && area.height() >= kLeastWindowSide;
                if (large && (!found || area.width() * area.height() > found->area.width() * found->area.height()))
                    found = ShownWindow{id, DescribeWindow(step), area, step.opens};
            }
            return found.has_value();
        },
        kOpenWaitMs);
    return found;
}

// Newest first, as Escape closes a submenu before its menu.
void ScreenTour::CloseOpened(Shot& shot) const
{
    for (auto window = shot.windows.rbegin(); window != shot.windows.rend(); ++window) {
        Xdotool({"key", "Escape"});
        if (!WaitUntil([&] { return !ProgramWindows().contains(window->id); }, kCloseWaitMs))
            shot.failures << QStringLiteral("Escape left %1 open").arg(window->what);
    }
}

} // namespace j460::test
