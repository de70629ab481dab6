/*
 * Exposes the controls drawn by a skin image widget to Qt accessibility as if each were a widget
 * of its own. A factory, installed once, gives each TSkinImage a SkinImageAccessible that lists
 * the skin's accessible controls as its children. Each child is a SkinControlAccessible that
 * SkinControlInterfaces::Of creates on first request, registers with Qt and later finds again by
 * its id. The child reads its role, state, name and value from its TSkinButton on every call, and
 * sends actions and new values back through the TSkin. Changed compares each control with a
 * snapshot of what was last reported and raises events only for the differences.
 */
#include "skin/SkinAccessible.h"

#include "skin/Skin.h"
#include "skin/SkinImage.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace j460 {
namespace {

// Track bars and spins are the kinds a screen reader may step or set; percent bars only report a
// value.
bool IsSlider(const TSkinButton& control)
{
    return control.kind == SkinKind::TrackBar || control.kind == SkinKind::Spin;
}

bool HasValue(const TSkinButton& control)
{
    return IsSlider(control) || control.kind == SkinKind::PercentBar;
}

// Kinds without a value give 0, which Changed still stores but never announces, because it checks
// HasValue first.
int ValueOf(const TSkinButton& control)
{
    switch (control.kind) {
    case SkinKind::TrackBar: return control.trackPos;
    case SkinKind::Spin: return control.spinValue;
    case SkinKind::PercentBar: return control.percentValue;
    default: return 0;
    }
}

// Every kind that is not a track bar or a spin falls to the percent range; callers reach this
// through the value interface, which interface_cast offers only for kinds that have a value.
std::pair<int, int> RangeOf(const TSkinButton& control)
{
    switch (control.kind) {
    case SkinKind::TrackBar: return {control.trackMin, control.trackMax};
    case SkinKind::Spin: return {control.spinMin, control.spinMax};
    default: return {control.percentMin, control.percentMax};
    }
}

// Order matters: a check button that is a page tab is a PageTab even inside a radio group.
// Otherwise radioGroup 2 gives RadioButton and -1 gives CheckBox. Push buttons fall through: in a
// focus group each one is a ListItem, and outside one a non-interactive control (a label) is
// StaticText.
QAccessible::Role RoleOf(const TSkin& skin, const TSkinButton& control)
{
    switch (control.kind) {
    case SkinKind::CheckButton:
        if (skin.IsPageTab(control))
            return QAccessible::PageTab;
        return control.radioGroup >= 0 ? QAccessible::RadioButton : QAccessible::CheckBox;
    case SkinKind::TrackBar: return QAccessible::Slider;
    case SkinKind::Spin: return QAccessible::SpinBox;
    case SkinKind::PercentBar: return QAccessible::ProgressBar;
    case SkinKind::Picture: return QAccessible::Graphic;
    default: break;
    }
    if (skin.IsFocusGroup())
        return QAccessible::ListItem;
    return skin.IsInteractive(control) ? QAccessible::Button : QAccessible::StaticText;
}

// Example: an interactive once-control that has fired (once true, onceArmed false) is not usable,
// so it is disabled and not focusable. Focus needs both the widget's keyboard focus and the skin's
// focused pointer being this very control.
QAccessible::State StateOf(const TSkinImage& image, const TSkin& skin, const TSkinButton& control)
{
    QAccessible::State state;
    const bool usable = IsUsable(control);
    state.invisible = !control.visible;
    // A text is drawn disabled so that it takes no click; it is not a dimmed control.
    state.disabled = !usable && skin.IsInteractive(control);
    state.focusable = control.visible && usable && skin.IsInteractive(control);
    state.focused = image.hasFocus() && skin.FocusedControl() == &control;
    state.checkable = control.kind == SkinKind::CheckButton;
    state.checked = control.checked;
    // A press that was dragged off the control (pressed but not hot) is not reported as pressed.
    state.pressed = control.main.pressed && control.main.hot;
    state.selectable = skin.IsFocusGroup();
    state.selected = state.selectable && skin.FocusedControl() == &control;
    return state;
}

// One control of a skin as a screen reader sees it.
class SkinControlAccessible final : public QAccessibleInterface,
                                    public QAccessibleActionInterface,
                                    public QAccessibleValueInterface
{
public:
    // image_ is a QPointer, so it becomes null when the widget is destroyed; control_ is a raw
    // pointer into the skin, which Forget clears.
    SkinControlAccessible(TSkinImage& image, const TSkinButton& control) : image_(&image), control_(&control) {}

    void Forget() { control_ = nullptr; }

    // Every reading method checks this first, so a destroyed widget, an unloaded skin or a
    // forgotten control gives empty answers instead of dereferencing.
    bool isValid() const override { return image_ && image_->Skin() && control_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return image_ ? image_->window()->windowHandle() : nullptr; }
    // Goes through the installed factory, so the parent is the widget's SkinImageAccessible.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(image_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: return Skin().AccessibleName(*control_);
        // Only kinds with a value report one, as a decimal string.
        case QAccessible::Value: return HasValue(*control_) ? QString::number(ValueOf(*control_)) : QString();
        case QAccessible::Help: return control_->hint;
        default: return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // The control rectangle is in widget coordinates: the top-left corner is mapped to the
        // screen and the size is kept.
        const QRect local = control_->main.rect.ToQRect();
        return QRect(image_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return isValid() ? RoleOf(Skin(), *control_) : QAccessible::NoRole; }

    QAccessible::State state() const override
    {
        if (!isValid()) {
            QAccessible::State gone;
            gone.invalid = true;
            return gone;
        }
        return StateOf(*image_, Skin(), *control_);
    }

    // The action interface is offered even when invalid, because actionNames then returns nothing.
    // The value interface is offered only while the control is valid and its kind holds a value.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface && isValid() && HasValue(*control_))
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    // --- actions
    QStringList actionNames() const override
    {
        // Non-interactive controls offer no action; sliders offer increase and decrease, check
        // buttons toggle, and every other kind press.
        if (!isValid() || !Skin().IsInteractive(*control_))
            return {};
        if (IsSlider(*control_))
            return {increaseAction(), decreaseAction()};
        if (control_->kind == SkinKind::CheckButton)
            return {toggleAction()};
        return {pressAction()};
    }

    // Names are compared with Qt's standard action names; any other name is ignored. Steps of one
    // match minimumStepSize.
    void doAction(const QString& name) override
    {
        if (!isValid())
            return;
        TSkin& skin = Skin();
        if (name == increaseAction())
            skin.Step(control_, 1);
        else if (name == decreaseAction())
            skin.Step(control_, -1);
        else if (name == pressAction() || name == toggleAction())
            skin.Press(control_);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // --- value
    QVariant currentValue() const override { return isValid() ? ValueOf(*control_) : 0; }
    // Percent bars expose the value interface but stay read-only here; a QVariant that is not a
    // number gives 0 from toInt.
    void setCurrentValue(const QVariant& value) override
    {
        if (isValid() && IsSlider(*control_))
            Skin().SetValue(control_, value.toInt());
    }
    QVariant maximumValue() const override { return isValid() ? RangeOf(*control_).second : 0; }
    QVariant minimumValue() const override { return isValid() ? RangeOf(*control_).first : 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // Dereferences without checking, so it may only be called after isValid has passed.
    TSkin& Skin() const { return *image_->Skin(); }

    QPointer<TSkinImage> image_;
    const TSkinButton* control_;
};

// The image control: its skin's controls are its children, in reading order.
class SkinImageAccessible final : public QAccessibleWidget
{
public:
    explicit SkinImageAccessible(TSkinImage* image) : QAccessibleWidget(image, QAccessible::Pane) {}

    QAccessible::Role role() const override
    {
        // Role depends on the current skin: a focus-group skin reads as a list whose controls are
        // ListItems (see RoleOf).
        return Skin() && Skin()->IsFocusGroup() ? QAccessible::List : QAccessible::Pane;
    }

    int childCount() const override { return static_cast<int>(Controls().size()); }

    QAccessibleInterface* child(int index) const override
    {
        // The control list is rebuilt on each call, so indices follow whatever AccessibleControls
        // returns at that moment.
        const std::vector<const TSkinButton*> controls = Controls();
        if (index < 0 || index >= static_cast<int>(controls.size()))
            return nullptr;
        return Image()->Interfaces().Of(controls[static_cast<std::size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<const TSkinButton*> controls = Controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // A linear search; calling Of here may create interfaces for controls that have not
            // been asked for yet.
            if (Image()->Interfaces().Of(controls[i]) == child)
                return static_cast<int>(i);
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!Skin())
            return nullptr;
        // Qt passes screen coordinates; with no control at the point, ControlAt's null makes Of
        // return null.
        return Image()->Interfaces().Of(Skin()->ControlAt(Image()->mapFromGlobal(QPoint(x, y))));
    }

    QAccessibleInterface* focusChild() const override
    {
        if (!Skin() || !Image()->hasFocus())
            return nullptr;
        return Image()->Interfaces().Of(Skin()->FocusedControl());
    }

private:
    TSkinImage* Image() const { return static_cast<TSkinImage*>(widget()); }
    TSkin* Skin() const { return Image()->Skin(); }
    std::vector<const TSkinButton*> Controls() const
    {
        return Skin() ? Skin()->AccessibleControls() : std::vector<const TSkinButton*>{};
    }
};

QAccessibleInterface* SkinImageFactory(const QString& className, QObject* object)
{
    // The image control has no meta-object of its own: Qt asks by its base's name.
    if (className != QLatin1String("QWidget"))
        return nullptr;
    // Other plain QWidget objects fail the cast and get Qt's default interface.
    auto* image = dynamic_cast<TSkinImage*>(object);
    return image ? new SkinImageAccessible(image) : nullptr;
}

void Announce(QAccessibleEvent& event)
{
    QAccessible::updateAccessibility(&event);
}

} // namespace

SkinControlInterfaces::~SkinControlInterfaces()
{
    Clear();
}

// There is one interface per control pointer, created at most once; later requests look it up by
// its registered id.
QAccessibleInterface* SkinControlInterfaces::Of(const TSkinButton* control)
{
    if (!control)
        return nullptr;
    const auto found = entries_.find(control);
    if (found != entries_.end())
        return QAccessible::accessibleInterface(found->second.id);
    auto* made = new SkinControlAccessible(image_, *control);
    Entry entry;
    entry.id = QAccessible::registerAccessibleInterface(made);
    // The snapshot is seeded at creation, so the first Changed reports only what differs from what
    // the reader first saw.
    entry.shown = {made->text(QAccessible::Name), made->state(), ValueOf(*control)};
    entries_.emplace(control, entry);
    return made;
}

void SkinControlInterfaces::Clear()
{
    for (const auto& [control, entry] : entries_) {
        // Clears the control pointer before Qt deletes the interface; the map keys are raw
        // pointers into the skin.
        if (auto* made = static_cast<SkinControlAccessible*>(QAccessible::accessibleInterface(entry.id)))
            made->Forget();
        QAccessible::deleteAccessibleInterface(entry.id);
    }
    entries_.clear();
}

void SkinControlInterfaces::Changed(const TSkinButton& control)
{
    const auto found = entries_.find(&control);
    // The snapshot is not updated while accessibility is inactive, so the first change after it
    // becomes active is compared with the older snapshot.
    if (found == entries_.end() || !QAccessible::isActive())
        return;
    QAccessibleInterface* made = QAccessible::accessibleInterface(found->second.id);
    Shown& shown = found->second.shown;
    const Shown now{made->text(QAccessible::Name), made->state(), ValueOf(control)};
    if (now.name != shown.name) {
        QAccessibleEvent event(made, QAccessible::NameChanged);
        Announce(event);
    }
    if (now.value != shown.value && HasValue(control)) {
        QAccessibleValueChangeEvent event(made, now.value);
        Announce(event);
    }
    // Only these five flags are compared; focus is reported through AnnounceFocus instead.
    // Example: checked going from false to true sets only changed.checked and sends one event.
    QAccessible::State changed;
    changed.checked = now.state.checked != shown.state.checked;
    changed.disabled = now.state.disabled != shown.state.disabled;
    changed.invisible = now.state.invisible != shown.state.invisible;
    changed.pressed = now.state.pressed != shown.state.pressed;
    changed.focusable = now.state.focusable != shown.state.focusable;
    if (changed.checked || changed.disabled || changed.invisible || changed.pressed || changed.focusable) {
        QAccessibleStateChangeEvent event(made, changed);
        Announce(event);
    }
    // Updated even when nothing was sent, so the same difference is never announced twice.
    shown = now;
}

// singleShot(0) waits for the event loop, after Qt's own focus event. Using the widget as context
// drops the call if the widget is gone, and the lambda checks again that the same control still
// holds focus, so a focus that has already moved on is not announced.
void SkinControlInterfaces::AnnounceFocus(const TSkinButton* control)
{
    if (!control || !QAccessible::isActive())
        return;
    // After Qt's own word that the image control took the focus.
    QTimer::singleShot(0, &image_, [image = QPointer<TSkinImage>(&image_), control] {
        if (!image || !image->Skin() || image->Skin()->FocusedControl() != control || !image->hasFocus())
            return;
        QAccessibleEvent event(image->Interfaces().Of(control), QAccessible::Focus);
        Announce(event);
    });
}

void InstallSkinAccessibility()
{
    // A function-local static is initialised exactly once, even with concurrent callers, so the
    // factory is never installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(&SkinImageFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace j460
