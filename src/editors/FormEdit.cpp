// The profile and entry window: building it over a skin, its fields, its
// clicks and its modal run. The one-line entry dialog is its first use.
#include "editors/FormEdit.h"

#include "editors/FormEditHost.h"
#include "editors/LightSyncControls.h"
#include "skin/ActionDepth.h"
#include "skin/ControlFactory.h"
#include "skin/ControlPlacement.h"
#include "skin/DialogCaptions.h"
#include "skin/SkinImage.h"
#include "support/FileDialogRequest.h"
#include "support/WindowHelpers.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

namespace j460 {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
// A point inside a field's skin control, where the picture shows the field's own colour.
constexpr int kFieldInside = 4;
constexpr int kTextOk = 80;
constexpr int kTextCancel = 82;

const QString kNameField = QStringLiteral("Profile name");
const QString kPathField = QStringLiteral("Gaming path to executeable");

enum ClickControl : int { kBrowser, kOk, kCancel, kExit };
const QStringList kClickControls = {QStringLiteral("browser"), QStringLiteral("Ok"), QStringLiteral("Cancel"),
                                    QStringLiteral("Exit")};

} // namespace

TFormEdit::TFormEdit(FormEditHost& host, LightSyncEditorHost& lightSyncHost, QWidget* parent)
    : SkinnedDialog(parent, host.HeldKeys()), host_(host), image1_(new TSkinImage(this)), lightSyncHost_(lightSyncHost),
      lightSync_(std::make_unique<LightSyncControls>(host, lightSyncHost, this))
{
    SetDoubleBuffered(this, true);
    CreateFields();
}

TFormEdit::~TFormEdit() = default;

void TFormEdit::CreateFields()
{
    const auto onKey = [this](QLineEdit* field, int key) { OnFieldKey(field, key); };
    host_.Controls().CreateUnicodeEdit(nameEdit_, false, this, onKey, {}, kMaxNameLength);
    host_.Controls().CreateUnicodeEdit(pathEdit_, false, this, onKey, {}, kMaxTextLength);
}

void TFormEdit::HideFields()
{
    for (QLineEdit* field : {nameEdit_, pathEdit_}) {
        if (field)
            field->hide();
    }
}

// --- the one-line entry dialog

int TFormEdit::EditText(const QString& skinFile, const QString& name, const QString& text, const QString& title,
                        const QString& hint, const QString& hint1)
{
    ScopedDepth depth(MessageBoxDepth());
    HideFields();
    if (!LoadWindowSkin(skinFile)) {
        CloseWindow();
        return kResultCancel;
    }
    PlaceWindow({});
    SetEntryTexts(title, hint, hint1);
    storedName_ = name.left(kMaxNameLength);
    storedPath_ = text.left(kMaxTextLength);
    PlaceFields();
    const int result = RunModal();
    CloseWindow();
    return result;
}

QString TFormEdit::EnteredText() const
{
    return pathEdit_ ? pathEdit_->text().left(kMaxTextLength) : QString();
}

void TFormEdit::SetEntryTexts(const QString& title, const QString& hint, const QString& hint1)
{
    SetDialogCaption(*skin_, QStringLiteral("Caption Title"), DialogCaption::Title, title);
    SetDialogCaption(*skin_, QStringLiteral("Hint Caption"), DialogCaption::Message, hint);
    SetDialogCaption(*skin_, QStringLiteral("Hint1 Caption"), DialogCaption::SmallPrint, hint1);
    SetDialogCaption(*skin_, QStringLiteral("Ok"), DialogCaption::Button, host_.TextById(kTextOk));
    SetDialogCaption(*skin_, QStringLiteral("Cancel"), DialogCaption::Button, host_.TextById(kTextCancel));
}

// --- building and running the window

bool TFormEdit::LoadWindowSkin(const QString& skinFile)
{
    skin_.reset();
    skin_ = LoadDialogSkin(host_.SkinFolder(), skinFile, image1_,
                           [this](TSkin&, const TSkinButton* control) { OnClick(control); });
    return skin_ != nullptr;
}

// At the top-left corner of placement, or centred over the main window when it is empty.
void TFormEdit::PlaceWindow(const QRect& placement)
{
    const bool centre = placement.isEmpty();
    const QRect mainWindow = host_.MainWindow() ? host_.MainWindow()->frameGeometry() : QRect();
    PlaceSkinWindow(*skin_, centre ? mainWindow : placement, centre, kWhite);
}

// Both fields over their skin controls, showing their stored entries.
void TFormEdit::PlaceFields()
{
    PlaceField(kNameField, nameEdit_, storedName_);
    PlaceField(kPathField, pathEdit_, storedPath_);
}

// A skin without the field's control leaves the field hidden.
void TFormEdit::PlaceField(const QString& control, QLineEdit* field, const QString& text)
{
    if (!field)
        return;
    field->setText(text);
    ControlPlacer(host_.MainFontFace())
        .PlaceControlAtPixelColor(skin_.get(), control, field, kFieldInside, kFieldInside, false);
}

int TFormEdit::RunModal()
{
    const int result = exec();
    ReturnActivation(host_.MainWindow());
    return result;
}

void TFormEdit::CloseWindow()
{
    HideFields();
    skin_.reset();
}

// The first field shown takes the focus with its text selected. Presses
// reach the window first and its controls after: the window's own sees each
// press once.
void TFormEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    windowHandle()->installEventFilter(this);
    for (QLineEdit* field : {nameEdit_, pathEdit_}) {
        if (field && field->isVisible()) {
            field->setFocus();
            field->selectAll();
            break;
        }
    }
}

void TFormEdit::OnClick(const TSkinButton* control)
{
    if (!control || (callerTable_ && OnProfileClick(control->name)))
        return;
    if (lightSync_->OnClick(*control))
        return;
    switch (IndexOfName(control->name, kClickControls)) {
    case kBrowser: ChooseProgram(); break;
    case kOk: done(kResultOk); break;
    case kCancel:
    case kExit: done(kResultCancel); break;
    default: break;
    }
}

// --- the program file dialog

void TFormEdit::ChooseProgram()
{
    const QString chosen = host_.ChooseFile(ProgramDialogRequest());
    if (chosen.isEmpty() || !pathEdit_)
        return;
    pathEdit_->setText(chosen);
    StoreField(pathEdit_);
}

// A key launches executable files of any name or the desktop's launchers. A
// profile is bound to what a game's process runs: an executable, or a
// Windows game's ".exe" (a launcher names no process, so it is not offered).
FileDialogRequest TFormEdit::ProgramDialogRequest() const
{
    FileDialogRequest request;
    request.filter = callerTable_
        ? tr("Programs") + QStringLiteral("|*|") + tr("Windows games") + QStringLiteral("|*.exe")
        : tr("Programs and launchers") + QStringLiteral("|*|") + tr("Desktop launchers") + QStringLiteral("|*.desktop");
    const QFileInfo current(storedPath_);
    if (current.isAbsolute()) {
        request.folder = current.absolutePath() + u'/';
        request.fileName = current.fileName();
    }
    return request;
}

// --- the fields and their stored entry

QString& TFormEdit::StoredText(const QLineEdit* field)
{
    return field == nameEdit_ ? storedName_ : storedPath_;
}

void TFormEdit::StoreField(QLineEdit* field)
{
    StoredText(field) = field->text().left(field->maxLength());
    ShowStored(field);
    if (callerTable_)
        StoreProfileEntry();
}

void TFormEdit::ShowStored(QLineEdit* field)
{
    field->setText(StoredText(field));
}

void TFormEdit::OnFieldKey(QLineEdit* field, int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        StoreField(field);
    } else if (key == Qt::Key_Escape && field->text() != StoredText(field)) {
        // Escape undoes the typing; with nothing to undo it closes the window, as Escape does.
        ShowStored(field);
        SetEscapeTaken(true);
    }
}

bool TFormEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == windowHandle() && isActiveWindow()) {
        const auto* press = static_cast<const QMouseEvent*>(event);
        OnClickOutsideFields(press->globalPosition().toPoint(), press->button());
    }
    return false;
}

void TFormEdit::OnClickOutsideFields(const QPoint& globalPos, Qt::MouseButton button)
{
    for (QLineEdit* field : {nameEdit_, pathEdit_}) {
        if (!field || !field->isVisible() || field->rect().contains(field->mapFromGlobal(globalPos)))
            continue;
        if (button == Qt::LeftButton)
            StoreField(field);
        else if (button == Qt::RightButton)
            ShowStored(field);
    }
}

} // namespace j460
