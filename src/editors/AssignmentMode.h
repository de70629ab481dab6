#pragma once

#include "skin/Skin.h"

#include <QString>

#include <memory>

class QWidget;

namespace j460 {

class TSkinImage;

// One use of the assignment window (a key combination, a fire action, the
// macro chooser, the macro manager), as the window drives it. The window
// loads the skin the caller named, titles it and asks the mode to open on
// it; each click of a skin control goes to Click; Enter presses the skin's
// "Ok", Escape and closing the window cancel; Close follows every showing
// however it ended.
class AssignmentMode
{
public:
    virtual ~AssignmentMode() = default;

    // "Ok" of this mode shows "SAVE" instead of "OK".
    virtual bool SavesOnOk() const { return false; }
    // Shows the mode's texts, fields and the working record on the loaded
    // skin; false when there is nothing to show (the window then does not open).
    virtual bool Open() = 0;
    // A control of the mode's skin was clicked; its table decides what happens.
    virtual void Click(const QString& control) = 0;
    // A mouse button went down on a widget of the program while the window is active.
    virtual void MousePressed(QWidget* /*target*/, Qt::MouseButton /*button*/) {}
    // The window closed: ends what the mode started (a capture, an edit).
    virtual void Close() = 0;
};

// What a mode asks of the window it shows in.
class AssignmentWindow
{
public:
    // The skin loaded for the showing.
    virtual TSkin& Skin() = 0;
    virtual QString Text(int n) const = 0;
    // Puts one of the window's fields over a skin control, drawn in the control's inside colour.
    virtual void PlaceControl(TSkin* skin, const QString& control, QWidget* field) = 0;
    // A further page of the window's skin, drawn into image at the point.
    virtual std::unique_ptr<TSkin> LoadPage(const QString& skinFile, TSkinImage* image, QPoint at,
                                            SkinClickHandler onClick) = 0;
    // The Escape being handled ended an edit in a field; it does not close the window.
    virtual void TakeEscape(bool taken) = 0;
    // Closes the window with the result (1 confirmed, 2 cancelled).
    virtual void Finish(int result) = 0;

    void SetLabel(TSkin* skin, const QString& control, int text)
    {
        if (skin)
            skin->SetCaption(control, Text(text));
    }

protected:
    ~AssignmentWindow() = default;
};

// One row of a mode's click table: the control's name and its handler,
// with the choice the handler is given (which of a group of options).
template <class Mode>
struct ControlClick
{
    const char* control;
    void (Mode::*handler)(int choice);
    int choice = 0;
};

// Runs the handler of the clicked control; a control the table lacks does nothing.
template <class Mode, std::size_t N>
void DispatchClick(Mode& mode, const ControlClick<Mode> (&table)[N], const QString& control)
{
    for (const ControlClick<Mode>& click : table) {
        if (control == QLatin1String(click.control)) {
            (mode.*click.handler)(click.choice);
            return;
        }
    }
}

} // namespace j460
