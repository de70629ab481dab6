#pragma once

#include <QAccessible>
#include <QString>

#include <unordered_map>

class QAccessibleInterface;

namespace j460 {

class TSkinImage;
struct TSkinButton;

// The accessible objects of one image control's skin controls: made the first
// time a screen reader asks for one, kept while the skin lasts, and told what
// changed on them so that they can tell the screen reader.
class SkinControlInterfaces
{
public:
    explicit SkinControlInterfaces(TSkinImage& image) : image_(image) {}
    ~SkinControlInterfaces();
    SkinControlInterfaces(const SkinControlInterfaces&) = delete;
    SkinControlInterfaces& operator=(const SkinControlInterfaces&) = delete;

    // The control's object, registered with Qt; none for no control.
    QAccessibleInterface* Of(const TSkinButton* control);
    // The skin went: its objects go with it.
    void Clear();
    // Tells the screen reader what changed of what the control shows.
    void Changed(const TSkinButton& control);
    void AnnounceFocus(const TSkinButton* control);

    // What a screen reader was last told of a control.
    struct Shown
    {
        QString name;
        QAccessible::State state;
        int value = 0;
    };

private:
    struct Entry
    {
        QAccessible::Id id = 0;
        Shown shown;
    };
    TSkinImage& image_;
    std::unordered_map<const TSkinButton*, Entry> entries_;
};

// Installs (once) the factory that gives every skin image control its
// accessible object, listing its skin's controls as children.
void InstallSkinAccessibility();

} // namespace j460
