#pragma once

// A walk through every screen of the program as a user opens it: the main
// window's pages, every menu they open, the "Default" message box, the import
// and export dialogs, the macro windows and the tray menu, each shot from the
// X server and closed with Escape. The end-to-end test checks each shot;
// j460-screen-tour writes them out for scripts/gallery.
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace j460::test {

// The skins whose controls the tour and the end-to-end tests click.
enum class SkinPart {
    kMain,
    kPerformance,
    kBacklight,
    kAssignment,
    kKeyboardPicture,
    kMacroManager,
    kUpdateList, // the update window's pages
    kUpdateProgress,
    kQuestionBox,   // the message box with OK and Cancel
    kNoticeBox,     // the message box with OK
    kLaunchProgram, // the entries of a macro key's program, text and key combination
    kSendString,
    kShortcut,
    kSynchronize, // the light-sync dialog
    kProfileManager,
    kCount
};

// The controls of the program's skins in the coordinates of their window.
// For the main window's skins: the pages lie at the main skin's "Page Pos",
// the keyboard picture at the backlight skin's "Keyboard Pos" within a page.
class SkinMap
{
public:
    // Nothing when a main window's skin file or one of those positions is missing.
    static std::optional<SkinMap> Load(const QString& skinFolder);
    std::optional<QRect> Area(SkinPart part, const QString& control) const;
    std::optional<QPoint> Centre(SkinPart part, const QString& control) const;
    // The size of the window a skin of its own draws; empty for the main window's pages.
    QSize WindowSize(SkinPart part) const;

private:
    QHash<QString, QRect>& Controls(SkinPart part) { return controls_[static_cast<std::size_t>(part)]; }

    std::array<QHash<QString, QRect>, static_cast<std::size_t>(SkinPart::kCount)> controls_;
    std::array<QSize, static_cast<std::size_t>(SkinPart::kCount)> windowSizes_;
};

// What a step of opening a screen brings up, and how many lines of text it shows.
struct Opens
{
    // A passing menu is one the next step chooses from: waited for, but gone
    // when the screen is shot.
    enum Kind { kNothing, kMenu, kPassingMenu, kWindow };
    Kind kind = kNothing;
    int textLines = 0; // a menu: exactly one per item; a window: at least this many
};

struct Step
{
    enum Action { kClick, kRightClickTrayIcon, kKeys };
    Action action = kClick;
    SkinPart part = SkinPart::kMain; // of the control clicked
    const char* target = "";         // the control clicked, or the keys pressed (xdotool names)
    Opens opens{};
};

struct Screen
{
    const char* name; // the end of its picture's file name, "04-profile-menu"
    std::vector<Step> steps;
    bool needsStoredMacro = false; // opens nothing while the macro store is empty
};

// In the order they are taken; each starts and ends with the main window alone.
const std::vector<Screen>& TourScreens();
// The macro manager of G1, from the assignment page: a stop of the tour, and
// where the macro editor's end-to-end test starts.
const Screen& MacroManagerScreen();

// A window the screen opened (for a page, the main window), where it lies
// and what it should show.
struct ShownWindow
{
    QString id;
    QString what; // "the menu of \"Profile Select\""
    QRect area;
    Opens opens{};
};

struct Shot
{
    QImage screen;
    std::vector<ShownWindow> windows; // the one in front last
    QStringList failures;             // what did not open or close

    // The whole screen; for a menu only the part around its menus.
    QImage Picture() const;
    // Windows that are one flat colour or miss lines of text.
    QStringList Faults() const;
};

// The program's windows on $DISPLAY, visible ones only.
QStringList ProgramWindows();
// Where a window lies on the screen.
QRect WindowArea(const QString& id);
// The whole screen, by ImageMagick's "import" (grim's on a Wayland desktop).
QImage ScreenShot();
// The whole screen once the area is painted: a window just mapped or a
// control just changed may not be yet.
QImage SettledScreen(const QRect& area);

// Drives the program on $DISPLAY with xdotool and shoots the screen.
class ScreenTour
{
public:
    explicit ScreenTour(SkinMap skins) : skins_(std::move(skins)) {}

    // Waits for the main window to show and take the focus.
    bool FindMainWindow();
    // Opens the screen from the main window, shoots it, and closes what it opened.
    Shot Take(const Screen& screen);
    // Opens the screen and leaves it open: the windows it opened (the one in
    // front last) and what did not open; no picture.
    Shot Open(const Screen& screen);

private:
    bool Perform(const Step& step);
    std::optional<ShownWindow> WaitForNewWindow(const QStringList& before, const Step& step) const;
    void CloseOpened(Shot& shot) const;
    ShownWindow MainWindow() const;

    SkinMap skins_;
    QString mainWindow_;
};

} // namespace j460::test
