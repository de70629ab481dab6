/*
 * Creates hidden, double-buffered edits, menus, timers and colour pickers on demand and routes
 * their events to callbacks. Each Create call fills the caller's pointer only when it is null,
 * refuses once its registry holds kCapacity entries, and records the widget with its callbacks.
 * The Dispatch methods later find the sender in that registry by a linear search. The KeyFilter is
 * owned by the factory; it filters key presses and is the context object of every signal
 * connection, so no callback runs after the factory is destroyed.
 */
#include "skin/ControlFactory.h"

#include "controls/CenterEdit.h"
#include "controls/ColorField.h"
#include "support/WindowHelpers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace j460 {

// Key events of created edits: digits-only edits drop other characters, and
// edits with a key callback report every key press.
class ControlFactory::KeyFilter : public QObject
{
public:
    explicit KeyFilter(ControlFactory& factory) : factory_(factory) {}

    void AddNumeric(QLineEdit* edit) { numeric_.push_back(edit); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key, so a numeric edit never receives a letter; keys with
        // empty text such as arrows, and control characters such as backspace, still pass.
        if (IsNumeric(edit) && !IsDigitOrControl(key->text()))
            return true;
        // Both registries are asked, and neither lookup consumes the key, so it still reaches the
        // edit.
        return factory_.DispatchEditKey(factory_.unicodeEdits_, edit, key->key())
            || factory_.DispatchEditKey(factory_.centerEdits_, edit, key->key());
    }

private:
    bool IsNumeric(const QLineEdit* edit) const
    {
        return std::find(numeric_.begin(), numeric_.end(), edit) != numeric_.end();
    }
    static bool IsDigitOrControl(const QString& text)
    {
        return text.isEmpty() || std::all_of(text.begin(), text.end(), [](QChar c) {
                   return (c >= u'0' && c <= u'9') || c.category() == QChar::Other_Control;
               });
    }

    ControlFactory& factory_;
    // QPointer makes the entries of destroyed edits turn null instead of dangling.
    std::vector<QPointer<QLineEdit>> numeric_;
};

// Example: "abc" and "-5" give "0", "300" gives "255", and "42" or "042" comes back unchanged.
QString ClampedColourText(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < 0)
        return QStringLiteral("0");
    if (value >= 256)
        return QStringLiteral("255");
    return text;
}

ControlFactory::ControlFactory(QWidget* mainWindow)
    : mainWindow_(mainWindow), keyFilter_(std::make_unique<KeyFilter>(*this))
{
}

ControlFactory::~ControlFactory() = default;

QWidget* ControlFactory::OwnerOr(QWidget* owner) const
{
    return owner ? owner : mainWindow_;
}

bool ControlFactory::CreatePopupMenu(QMenu*& target, QWidget* owner)
{
    // An existing menu counts as success and is left as it is; every Create method works this way.
    if (target)
        return true;
    // At capacity the target stays null and the caller gets false.
    if (menus_.size() >= kCapacity)
        return false;
    // Accelerator letters only where captions write them; the left button picks.
    target = new QMenu(OwnerOr(owner));
    menus_.emplace_back(target);
    return true;
}

void ControlFactory::PrepareEdit(QLineEdit* edit, bool readOnly, int maxLength) const
{
    edit->hide();
    SetDoubleBuffered(edit, true);
    edit->setFrame(false);
    edit->setReadOnly(readOnly);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    // A zero or negative length keeps the edit's own limit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
}

void ControlFactory::RouteEditEvents(std::vector<EditEntry>& registry, QLineEdit* edit, bool changes)
{
    edit->installEventFilter(keyFilter_.get());
    if (changes)
        QObject::connect(edit, &QLineEdit::textChanged, keyFilter_.get(),
                         [this, &registry, edit] { DispatchEditChange(registry, edit); });
}

bool ControlFactory::CreateUnicodeEdit(QLineEdit*& target, bool readOnly, QWidget* owner, KeyCallback onKey,
                                       EditCallback onChange, int maxLength)
{
    if (target)
        return true;
    if (unicodeEdits_.size() >= kCapacity)
        return false;
    target = new QLineEdit(OwnerOr(owner));
    PrepareEdit(target, readOnly, maxLength);
    // Read before onChange is moved into the registry, because the moved-from callback would test
    // as empty.
    const bool changes = static_cast<bool>(onChange);
    unicodeEdits_.push_back({target, std::move(onKey), std::move(onChange)});
    RouteEditEvents(unicodeEdits_, target, changes);
    return true;
}

TCenterEdit* ControlFactory::MakeCenterEdit(bool readOnly, QWidget* owner, int maxLength) const
{
    auto* edit = new TCenterEdit(OwnerOr(owner));
    PrepareEdit(edit, readOnly, maxLength);
    return edit;
}

bool ControlFactory::CreateCenterEdit(TCenterEdit*& target, bool readOnly, QWidget* owner, KeyCallback onKey,
                                      EditCallback onChange, int maxLength)
{
    if (target)
        return true;
    if (centerEdits_.size() >= kCapacity)
        return false;
    target = MakeCenterEdit(readOnly, owner, maxLength);
    const bool changes = static_cast<bool>(onChange);
    centerEdits_.push_back({target, std::move(onKey), std::move(onChange)});
    RouteEditEvents(centerEdits_, target, changes);
    return true;
}

bool ControlFactory::CreateNumericEdit(TCenterEdit*& target, bool readOnly, QWidget* owner, EditCallback onChange,
                                       int maxLength)
{
    // Only a newly made edit joins the numeric list, so a second call does not add it twice; the
    // result is true whenever an edit exists.
    const bool made = !target && CreateCenterEdit(target, readOnly, owner, {}, std::move(onChange), maxLength);
    if (made)
        keyFilter_->AddNumeric(target);
    return target != nullptr;
}

bool ControlFactory::CreateTimer(QTimer*& target, int intervalMs, QObject* owner, TickCallback onTick, bool enabled)
{
    if (target)
        return true;
    if (timers_.size() >= kCapacity)
        return false;
    target = new QTimer(owner ? owner : mainWindow_);
    target->setInterval(intervalMs);
    timers_.push_back({target, std::move(onTick)});
    // The lambda takes the timer's own pointer, not the reference to the caller's variable,
    // because that variable may change later.
    QTimer* timer = target;
    QObject::connect(timer, &QTimer::timeout, keyFilter_.get(), [this, timer] { DispatchTick(timer); });
    if (enabled)
        timer->start();
    return true;
}

bool ControlFactory::CreateColorPanelSet(ColorPanelSet& target, ColourCallback onColour, QWidget* owner,
                                         EditCallback onEdit)
{
    if (target.panel)
        return true;
    if (colourSets_.size() >= kCapacity)
        return false;
    QWidget* parent = OwnerOr(owner);
    ColorPanelSet parts;
    // Three digits hold every channel value from 0 to 255. These edits join no edit registry, so
    // no key callback reaches them and only the numeric filter applies.
    parts.red = MakeCenterEdit(false, parent, 3);
    parts.green = MakeCenterEdit(false, parent, 3);
    parts.blue = MakeCenterEdit(false, parent, 3);
    for (QLineEdit* edit : {parts.red, parts.green, parts.blue}) {
        edit->installEventFilter(keyFilter_.get());
        keyFilter_->AddNumeric(edit);
    }
    parts.panel = new ColorField(parent);
    parts.hueBar = new HueBar(parent);
    for (QWidget* widget : std::initializer_list<QWidget*>{parts.panel, parts.hueBar}) {
        widget->hide();
        SetDoubleBuffered(widget, true);
        widget->setFocusPolicy(Qt::NoFocus);
        QPalette palette = widget->palette();
        // The field and the bar get black backgrounds, and their cross and arrow markers are
        // white.
        palette.setColor(QPalette::Window, Qt::black);
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    parts.panel->SetCrossColor(Qt::white);
    parts.hueBar->SetArrowColor(Qt::white);
    parts.panel->LinkHueBar(parts.hueBar);
    const bool edits = static_cast<bool>(onEdit);
    colourSets_.push_back({parts, std::move(onColour), std::move(onEdit)});
    QObject::connect(parts.panel, &ColorField::ColorChanged, keyFilter_.get(),
                     [this, panel = parts.panel] { DispatchColour(panel); });
    QObject::connect(parts.hueBar, &HueBar::HueChanged, keyFilter_.get(),
                     [this, bar = parts.hueBar] { DispatchColour(bar); });
    if (edits) {
        for (QLineEdit* edit : {parts.red, parts.green, parts.blue})
            QObject::connect(edit, &QLineEdit::textChanged, keyFilter_.get(),
                             [this, edit] { DispatchColourEdit(edit); });
    }
    // The caller's set is filled only after every part exists and is registered.
    target = parts;
    return true;
}

void ControlFactory::DispatchEditChange(const std::vector<EditEntry>& registry, QLineEdit* sender) const
{
    for (const EditEntry& entry : registry) {
        if (entry.edit == sender) {
            if (entry.onChange)
                entry.onChange(sender);
            return;
        }
    }
}

bool ControlFactory::DispatchEditKey(const std::vector<EditEntry>& registry, QLineEdit* sender, int key) const
{
    for (const EditEntry& entry : registry) {
        if (entry.edit == sender) {
            if (entry.onKey)
                entry.onKey(sender, key);
            // Returns false in every case: the callback sees the key but never consumes it.
            return false;
        }
    }
    return false;
}

void ControlFactory::DispatchTick(QTimer* sender) const
{
    for (const TimerEntry& entry : timers_) {
        if (entry.timer == sender) {
            if (entry.onTick)
                entry.onTick(sender);
            return;
        }
    }
}

void ControlFactory::DispatchColour(QObject* sender) const
{
    for (const ColourEntry& entry : colourSets_) {
        if (entry.parts.panel == sender || entry.parts.hueBar == sender) {
            if (entry.onColour)
                entry.onColour(sender);
            return;
        }
    }
}

void ControlFactory::DispatchColourEdit(QLineEdit* sender)
{
    // The setText below emits textChanged again, and this flag makes that nested call return.
    // Example: typing "300" sets "255", and onEdit runs once and sees "255".
    if (clamping_)
        return;
    for (const ColourEntry& entry : colourSets_) {
        const ColorPanelSet& parts = entry.parts;
        if (sender != parts.red && sender != parts.green && sender != parts.blue)
            continue;
        const QString clamped = ClampedColourText(sender->text());
        if (clamped != sender->text()) {
            clamping_ = true;
            sender->setText(clamped);
            clamping_ = false;
        }
        if (entry.onEdit)
            entry.onEdit(sender);
        return;
    }
}

} // namespace j460
