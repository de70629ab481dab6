#include "skin/MessageBox.h"

#include "i18n/Language.h"
#include "skin/ActionDepth.h"
#include "skin/SkinImage.h"
#include "support/WindowHelpers.h"

#include <QLineEdit>

namespace j460 {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr int kTextWarning = 136;
constexpr int kTextOk = 80;
constexpr int kTextCancel = 82;

enum class CaptionSource { Title, Message, Message1, Ok, Cancel };

// How the box sets each of its controls.
struct CaptionStyle
{
    const char* control;
    CaptionSource source;
    int alignment;
    int size;
    std::uint8_t style;
    bool multiLine;
    bool disabled;
    bool autoFit;
    ColorRef normal, over, down, disabledColour;
};

constexpr CaptionStyle kCaptions[] = {
    {"Caption Title", CaptionSource::Title, 0, 16, kStyleBold, false, true, true, kWhite, kWhite, kWhite, kWhite},
    {"Caption Message", CaptionSource::Message, -1, 12, kStyleBold, true, true, true, kWhite, kWhite, kWhite, kWhite},
    {"Caption Message1", CaptionSource::Message1, 0, 8, 0, true, true, true, kWhite, kWhite, kWhite, kWhite},
    {"Ok", CaptionSource::Ok, 0, 10, kStyleBold, false, false, false, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x4B4B4B},
    {"Cancel", CaptionSource::Cancel, 0, 10, kStyleBold, false, false, false, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x4B4B4B},
};

} // namespace

TFormHint::TFormHint(QWidget* mainWindow, QString skinFolder, const Languages& languages)
    : QDialog(nullptr, Qt::FramelessWindowHint | Qt::Dialog), mainWindow_(mainWindow),
      skinFolder_(std::move(skinFolder)), languages_(languages), image1_(new TSkinImage(this))
{
    SetDoubleBuffered(this, true);
    HideEdits();
}

TFormHint::~TFormHint() = default;

void TFormHint::HideEdits()
{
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
    skin_ = LoadSkin(source);
    if (!skin_)
        return kResultCancel;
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
        default: return languages_.TextById(kTextCancel);
        }
    };
    for (const CaptionStyle& caption : kCaptions) {
        skin_->SetLabel(caption.control, text(caption.source), caption.alignment,
                        LooksOf(caption.size, caption.style, caption.normal, caption.over, caption.down,
                                caption.disabledColour),
                        caption.disabled, caption.multiLine, caption.autoFit);
    }
}

void TFormHint::OnClick(const TSkinButton* control)
{
    if (!control)
        return;
    switch (IndexOfName(control->name, {QStringLiteral("Ok"), QStringLiteral("Cancel"), QStringLiteral("Exit")})) {
    case 0: done(kResultOk); break;
    case 1:
    case 2: done(kResultCancel); break;
    default: break;
    }
}

void TFormHint::reject()
{
    done(kResultCancel);
}

} // namespace j460
