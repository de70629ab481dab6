/*
 * Lays the program's own widgets over named skin controls. PlaceControl finds the control and
 * takes its text rectangle, shifted by the skin image's position. It picks the text and fill
 * colours from the call or from the skin, disables the skin control and gives the widget the
 * caption's font. LayOut then sets the widget's geometry, palette and font and shows it on top.
 * PlaceControlAtPixelColor only adds a background sampled from the skin's working picture.
 */
#include "skin/ControlPlacement.h"

#include "controls/ColorField.h"
#include "skin/Skin.h"
#include "skin/SkinBitmap.h"
#include "support/WindowHelpers.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLineEdit>

namespace j460 {
namespace {

// Only these kinds get the fill colour and an auto-filled background; any other control gets just
// the text colours.
bool TakesBackground(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractItemView*>(control)
        || qobject_cast<const ColorField*>(control) || qobject_cast<const HueBar*>(control);
}

void ApplyLookFont(QWidget* control, const QString& face, const SkinLook& look)
{
    // An empty face keeps the control's own family, and the font is set only when it differs, so
    // an unchanged font causes no font change.
    const QFont wanted = SkinLookFont(face.isEmpty() ? control->font().family() : face, look);
    if (control->font() != wanted)
        control->setFont(wanted);
}

} // namespace

void ControlPlacer::LayOut(const QRect& rect, QWidget* control, bool focus, ColorRef textColour, ColorRef background)
{
    control->setGeometry(rect);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Text, ToQColor(textColour));
    palette.setColor(QPalette::WindowText, ToQColor(textColour));
    if (TakesBackground(control)) {
        palette.setColor(QPalette::Base, ToQColor(background));
        palette.setColor(QPalette::Window, ToQColor(background));
        control->setAutoFillBackground(true);
    }
    control->setPalette(palette);
    QFont font = control->font();
    font.setStyleStrategy(QFont::PreferAntialias);
    control->setFont(font);
    control->show();
    // Raised so it is drawn above its siblings; focus comes last, once the control is visible.
    control->raise();
    if (focus)
        FocusControl(control);
}

bool ControlPlacer::PlaceControl(TSkin* skin, const QString& name, QWidget* control, bool focus,
                                 std::uint32_t textColour, std::uint32_t background) const
{
    if (!control)
        return false;
    const TSkinButton* button = skin ? skin->FindButton(name) : nullptr;
    if (!button) {
        control->hide();
        return false;
    }
    const QPoint imagePos = skin->Image() ? skin->Image()->pos() : QPoint();
    QRect rect = button->textRect.ToQRect().translated(imagePos);
    const SkinLook& look = button->looks[kLookNormal];
    const ColorRef text = textColour == kFromSkin ? look.colour : textColour;
    // The top byte of the skin's fill colour is dropped.
    const ColorRef fill = background == kFromSkin ? (button->fillColour & 0xFFFFFF) : background;
    skin->SetEnabled(name, false);
    // The font is set before an edit's height is measured from it.
    ApplyLookFont(control, mainFace_, look);
    if (qobject_cast<QLineEdit*>(control)) {
        const int height = QFontMetrics(control->font()).boundingRect(QStringLiteral("jqglih")).height();
        const QRect home = button->main.rect.ToQRect().translated(imagePos);
        // For example, a home rectangle at top 100 and 30 high, with text 16 high, puts the edit's
        // top at 100 + (30 - 16) / 2 = 107.
        rect.setTop(home.top() + (home.height() - height) / 2);
        rect.setHeight(height);
    }
    LayOut(rect, control, focus, text, fill);
    return true;
}

bool ControlPlacer::PlaceControlAtPixelColor(TSkin* skin, const QString& name, QWidget* control, int x, int y,
                                             bool focus) const
{
    const TSkinButton* button = skin ? skin->FindButton(name) : nullptr;
    // x and y are relative to the control's main rectangle; without a button, PlaceControl hides
    // the control and fails anyway.
    const ColorRef background = button
        ? PixelColor(skin->Working(), button->main.rect.left + x, button->main.rect.top + y)
        : 0;
    return PlaceControl(skin, name, control, focus, kFromSkin, background);
}

} // namespace j460
