#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QMenu;
class QObject;
class QTimer;
class QWidget;

namespace j460 {

class ColorField;
class HueBar;
class TCenterEdit;

// The parts of one colour panel set.
struct ColorPanelSet
{
    ColorField* panel = nullptr;
    HueBar* hueBar = nullptr;
    TCenterEdit* red = nullptr;
    TCenterEdit* green = nullptr;
    TCenterEdit* blue = nullptr;
};

// Makes the controls the main window creates for the device pages and the
// dialogs, and keeps each kind in a registry of fixed capacity. A factory whose
// target is already set succeeds without making anything; a full registry fails.
// Objects belong to the owner passed in, or to the main window.
class ControlFactory
{
public:
    static constexpr int kCapacity = 256;

    using EditCallback = std::function<void(QLineEdit* sender)>;
    using KeyCallback = std::function<void(QLineEdit* sender, int key)>;
    using TickCallback = std::function<void(QTimer* sender)>;
    using ColourCallback = std::function<void(QObject* sender)>;

    explicit ControlFactory(QWidget* mainWindow);
    ~ControlFactory();
    ControlFactory(const ControlFactory&) = delete;
    ControlFactory& operator=(const ControlFactory&) = delete;

    bool CreatePopupMenu(QMenu*& target, QWidget* owner);
    bool CreateUnicodeEdit(QLineEdit*& target, bool readOnly, QWidget* owner, KeyCallback onKey, EditCallback onChange,
                           int maxLength);
    bool CreateCenterEdit(TCenterEdit*& target, bool readOnly, QWidget* owner, KeyCallback onKey, EditCallback onChange,
                          int maxLength);
    // A centred edit that takes only decimal digits and control characters.
    bool CreateNumericEdit(TCenterEdit*& target, bool readOnly, QWidget* owner, EditCallback onChange, int maxLength);
    bool CreateTimer(QTimer*& target, int intervalMs, QObject* owner, TickCallback onTick, bool enabled);
    // Red, green and blue edits (0..255, clamped as typed), a colour field and its hue bar.
    bool CreateColorPanelSet(ColorPanelSet& target, ColourCallback onColour, QWidget* owner, EditCallback onEdit);

private:
    struct EditEntry
    {
        QPointer<QLineEdit> edit;
        KeyCallback onKey;
        EditCallback onChange;
    };
    struct TimerEntry
    {
        QPointer<QTimer> timer;
        TickCallback onTick;
    };
    struct ColourEntry
    {
        ColorPanelSet parts;
        ColourCallback onColour;
        EditCallback onEdit;
    };
    class KeyFilter;

    QWidget* OwnerOr(QWidget* owner) const;
    void PrepareEdit(QLineEdit* edit, bool readOnly, int maxLength) const;
    void RouteEditEvents(std::vector<EditEntry>& registry, QLineEdit* edit, bool changes);
    TCenterEdit* MakeCenterEdit(bool readOnly, QWidget* owner, int maxLength) const;
    void DispatchEditChange(const std::vector<EditEntry>& registry, QLineEdit* sender) const;
    bool DispatchEditKey(const std::vector<EditEntry>& registry, QLineEdit* sender, int key) const;
    void DispatchTick(QTimer* sender) const;
    void DispatchColour(QObject* sender) const;
    void DispatchColourEdit(QLineEdit* sender);

    QWidget* mainWindow_;
    std::vector<QPointer<QMenu>> menus_;
    std::vector<EditEntry> unicodeEdits_;
    std::vector<EditEntry> centerEdits_;
    std::vector<TimerEntry> timers_;
    std::vector<ColourEntry> colourSets_;
    bool clamping_ = false;
    std::unique_ptr<KeyFilter> keyFilter_;
};

// A colour edit's text as the colour sets take it: "0" for anything that is
// not a number or is negative, "255" from 256 up, else unchanged.
QString ClampedColourText(const QString& text);

} // namespace j460
