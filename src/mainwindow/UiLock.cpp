/*
 * Counts nested lock requests. Only the outermost disable turns off the window's direct child
 * controls, keeping their earlier enabled state, and the enable that balances it gives each
 * control its state back. Children that are windows of their own are left out.
 */
#include "mainwindow/UiLock.h"

namespace j460 {
namespace {

// The window's own controls; menus and dialogs are windows of their own.
QList<QWidget*> ControlsOf(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            controls.append(child);
    }
    return controls;
}

} // namespace

bool UiLock::Change(bool enable)
{
    if (!enable) {
        // Only the first disable, taking depth from 0 to 1, touches controls. For example, two
        // disables and one enable leave depth at 1 and everything still disabled.
        if (depth_++ > 0)
            return false;
        DisableControls();
        return true;
    }
    // An enable with no matching disable does nothing and leaves depth at 0.
    if (depth_ == 0 || --depth_ > 0)
        return false;
    RestoreControls();
    return true;
}

void UiLock::DisableControls()
{
    remembered_.clear();
    const QList<QWidget*> controls = ControlsOf(window_);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* control = controls[i];
        // Controls past kRememberedControls keep no earlier state. RestoreControls simply enables
        // them.
        if (i < kRememberedControls)
            remembered_.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
}

void UiLock::RestoreControls()
{
    const QList<QWidget*> controls = ControlsOf(window_);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* control = controls[i];
        if (i >= kRememberedControls) {
            control->setEnabled(true);
            continue;
        }
        // A control made during the lock has no earlier state: it was enabled.
        const auto found = std::find_if(remembered_.begin(), remembered_.end(),
                                        [control](const auto& entry) { return entry.first == control; });
        // A remembered control gets back the state it had when the lock began.
        control->setEnabled(found == remembered_.end() || found->second);
    }
    remembered_.clear();
}

} // namespace j460
