/*
 * Widget helpers standing in for Windows window calls: bringing a window forward, handing
 * activation back, painting through a back buffer, guarded focus moves, and restacking a control
 * next to a sibling. Each acts only on the widgets passed in. PlaceControlBehind alone keeps
 * state, a flag that stops it from being entered again.
 */
#include "support/WindowHelpers.h"

#include <QApplication>
#include <QWidget>

namespace j460 {
namespace {

QList<QWidget*> SiblingWidgets(QWidget* parent)
{
    QList<QWidget*> widgets;
    // Top-level windows among the children are skipped: they do not stack with the parent's child
    // widgets.
    for (QObject* child : parent->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widgets.append(widget);
    }
    return widgets;
}

} // namespace

bool ForceForegroundWindow(QWidget* window)
{
    if (!window)
        return false;
    // A minimised window can still be the active one: it comes back all the same.
    if (window->isActiveWindow() && !window->isMinimized())
        return true;
    // showNormal clears the minimised state before the window is raised.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void ReturnActivation(QWidget* window)
{
    if (window && window->isVisible() && !window->isActiveWindow())
        window->activateWindow();
}

void SetDoubleBuffered(QWidget* widget, bool on)
{
    if (!widget)
        return;
    // Qt paints through a back buffer unless a widget paints on screen.
    widget->setAttribute(Qt::WA_PaintOnScreen, !on);
    // findChildren searches all descendants, not only direct children.
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_PaintOnScreen, !on);
}

bool FocusControl(QWidget* control)
{
    if (!control || QCoreApplication::closingDown())
        return false;
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    if (control->focusPolicy() == Qt::NoFocus)
        return false;
    QWidget* outermost = control;
    // Walks up to the top-level window and fails on any hidden or disabled ancestor.
    for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (!widget->isVisible() || !widget->isEnabled())
            return false;
        outermost = widget;
    }
    if (outermost != QApplication::activeWindow())
        return false;
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

void PlaceControlBehind(QWidget* control, QWidget* reference, bool above)
{
    // Set while restacking, so a call made during it returns without acting.
    static bool placing = false;
    if (placing || !control || !reference || control == reference)
        return;
    QWidget* parent = control->parentWidget();
    if (!parent || parent != reference->parentWidget())
        return;
    placing = true;

    if (!above) {
        control->stackUnder(reference);
    } else {
        // Children are kept bottom first: the next sibling is the one above.
        const QList<QWidget*> siblings = SiblingWidgets(parent);
        // With siblings A, R, B and R as the reference, next is B and the control is stacked under
        // B, just above R. With R last, raise puts the control on top.
        const qsizetype next = siblings.indexOf(reference) + 1;
        if (next >= siblings.size())
            control->raise();
        else if (siblings[next] != control)
            control->stackUnder(siblings[next]);
    }
    placing = false;
}

} // namespace j460
