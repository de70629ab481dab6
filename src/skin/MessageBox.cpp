/*
 * Shows a skinned, modal message box over the main window. Each call loads the named skin afresh,
 * places it, and fills the title, message, small print and button captions. The dialog then runs
 * until OnClick or reject ends it with the Ok or Cancel code. Clicks reach OnClick through the
 * skin's callback. Afterwards the skin is released and activation is handed back to the main
 * window.
 */
#include "skin/MessageBox.h"

#include "i18n/Language.h"
#include "skin/ActionDepth.h"
#include "skin/DialogCaptions.h"
#include "skin/SkinImage.h"
#include "skin/SkinnedDialog.h"
#include "support/WindowHelpers.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace j460 {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
// Ids in the language table of the default title and the button captions.
constexpr int kTextWarning = 136;
constexpr int kTextOk = 80;
constexpr int kTextCancel = 82;

enum class CaptionSource { Title, Message, Message1, Ok, Cancel };

// Which caption each control of the box shows, and in which style.
struct BoxCaption
{
    const char* control;
    CaptionSource source;
    DialogCaption style;
};

constexpr BoxCaption kCaptions[] = {
    {"Caption Title", CaptionSource::Title, DialogCaption::Title},
    {"Caption Message", CaptionSource::Message, DialogCaption::Message},
    {"Caption Message1", CaptionSource::Message1, DialogCaption::SmallPrint},
    {"Ok", CaptionSource::Ok, DialogCaption::Button},
    {"Cancel", CaptionSource::Cancel, DialogCaption::Button},
};

} // namespace

TFormHint::TFormHint(QWidget* mainWindow, QString skinFolder, const Languages& languages, const KeyState& keys)
    : QDialog(nullptr, Qt::FramelessWindowHint | Qt::Dialog), mainWindow_(mainWindow),
      skinFolder_(std::move(skinFolder)), languages_(languages), keys_(keys), image1_(new TSkinImage(this))
{
    SetDoubleBuffered(this, true);
    HideEdits();
}

TFormHint::~TFormHint() = default;

void TFormHint::HideEdits()
{
    // Any line edit among the dialog's children stays hidden, both in the constructor and before
    // each showing.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->hide();
}

int TFormHint::ShowMessageBox(const QString& skinFile, const QString& message, const QString& title,
                              const QString& message1)
{
    ScopedDepth depth(MessageBoxDepth());
    HideEdits();
    skin_.reset();
    SkinSource source;
    source.skinFolder = skinFolder_;
    source.iniName = skinFile;
    source.owner = this;
    source.image = image1_;
    source.onClick = [this](TSkin&, const TSkinButton* control) { OnClick(control); };
    source.keys = &keys_;
    skin_ = LoadSkin(source);
    // A skin that does not load shows nothing and counts as Cancel.
    if (!skin_)
        return kResultCancel;
    // Without a main window, the box is placed against an empty rectangle.
    PlaceSkinWindow(*skin_, mainWindow_ ? mainWindow_->frameGeometry() : QRect(), true, kWhite);
    SetCaptions(message, title, message1);
    skin_->RedrawButton({}, false);
    const int result = exec();
    skin_.reset();
    ReturnActivation(mainWindow_);
    return result;
}

void TFormHint::SetCaptions(const QString& message, const QString& title, const QString& message1)
{
    const auto text = [&](CaptionSource source) {
        switch (source) {
        case CaptionSource::Title: return title.isEmpty() ? languages_.TextById(kTextWarning) : title;
        case CaptionSource::Message: return message;
        case CaptionSource::Message1: return message1;
        case CaptionSource::Ok: return languages_.TextById(kTextOk);
        // The default branch gives the Cancel caption.
        default: return languages_.TextById(kTextCancel);
        }
    };
    for (const BoxCaption& caption : kCaptions)
        SetDialogCaption(*skin_, QLatin1String(caption.control), caption.style, text(caption.source));
}

void TFormHint::OnClick(const TSkinButton* control)
{
    if (!control)
        return;
    // Exit closes the box as Cancel does; any other control does nothing.
    switch (IndexOfName(control->name, {QStringLiteral("Ok"), QStringLiteral("Cancel"), QStringLiteral("Exit")})) {
    case 0: done(kResultOk); break;
    case 1:
    case 2: done(kResultCancel); break;
    default: break;
    }
}

void TFormHint::reject()
{
    // Escape and closing the window give the Cancel button's result rather than QDialog's own
    // rejection code.
    done(kResultCancel);
}

void TFormHint::keyPressEvent(QKeyEvent* event)
{
    // Enter with no focused widget presses the skin's default button; if none is pressed, QDialog
    // handles the key.
    if (IsPlainEnter(*event) && !focusWidget() && PressDefaultButton(*this))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace j460
