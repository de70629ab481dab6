// The text typer on a real X server, typing into a window of its own process:
// the hardest case, since the typing and the reading share one thread. It
// says whether the typer found no focus before it had a window, then types
// its argument into its focused line edit and prints what arrived.
#include "common/WaitUntil.h"

#include "platform/TextTyper.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextStream>

#include <X11/Xlib.h>

using namespace j460;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QString text = QApplication::arguments().value(1);
    const std::unique_ptr<platform::TextTyper> typer = platform::MakeX11TextTyper();
    QTextStream out(stdout);
    // Whatever window had the focus loses it.
    Display* display = XOpenDisplay(nullptr);
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XCloseDisplay(display);
    const bool noFocus = typer->Type(text) == platform::TextTyper::Result::NoFocus;
    out << "without a window: " << (noFocus ? "no focus" : "typed") << '\n';

    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    if (!test::WaitUntil([&] { return edit.hasFocus(); }, 10000)) {
        out << "the line edit got no focus\n";
        return 1;
    }
    const bool typed = typer->Type(text) == platform::TextTyper::Result::Typed;
    test::WaitUntil([&] { return edit.text() == text; }, 10000);
    out << "typed: " << (typed ? edit.text() : QStringLiteral("nothing")) << '\n';
    return 0;
}
