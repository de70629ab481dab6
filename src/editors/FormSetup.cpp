// The macro and assignment window: its fields, its modes, and each showing
// from the mode's skin to the modal result.
#include "editors/FormSetup.h"

#include "controls/CenterEdit.h"
#include "editors/CombinationMode.h"
#include "editors/FireMode.h"
#include "editors/KeyField.h"
#include "editors/MacroChooserMode.h"
#include "editors/MacroEditorHost.h"
#include "editors/MacroEventList.h"
#include "editors/MacroManagerMode.h"
#include "editors/MacroPage.h"
#include "editors/NumberField.h"
#include "editors/SkinnedListBox.h"
#include "skin/ActionDepth.h"
#include "skin/ControlFactory.h"
#include "skin/ControlPlacement.h"
#include "skin/SkinImage.h"
#include "skin/SkinnedScrollBars.h"
#include "support/WindowHelpers.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace j460 {
namespace {

// Passed as the colour argument when the main skin is placed; 0xFFFFFF reads as white whichever
// byte order the colour uses.
constexpr ColorRef kWhite = 0xFFFFFF;

// "Combo Key", "Mouse click", "Keyboard keys", "Macro manager", "Select a macro".
constexpr std::array<int, 5> kTitleOfMode = {19, 18, 17, 54, 55};
// Text ids for the Ok button, which shows kTextSave instead when the shown mode saves on Ok, and
// for the Cancel button.
constexpr int kTextOk = 80;
constexpr int kTextCancel = 82;
constexpr int kTextSave = 83;

// A field's key callback that ends its editing: Enter keeps, Escape drops.
ControlFactory::KeyCallback EndsOnEnterOrEscape(std::function<void(bool keep)> finish)
{
    // The callback receives the edit and the key. Any other key is ignored, so typing goes on.
    // finish is moved into the lambda, so the returned callback owns it.
    return [finish = std::move(finish)](QLineEdit*, int key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            finish(true);
        else if (key == Qt::Key_Escape)
            finish(false);
    };
}

} // namespace

// recorder_ is built from *capture_, which works only because capture_ is declared before
// recorder_ in the header and so is moved in first.
TFormSetup::TFormSetup(MacroEditorHost& host, std::unique_ptr<platform::KeyCapture> capture, QWidget* parent)
    : SkinnedDialog(parent, host.HeldKeys()), host_(host), capture_(std::move(capture)), recorder_(*this, *capture_),
      image1_(new TSkinImage(this)), insertImage_(new TSkinImage(this)), delayImage_(new TSkinImage(this)),
      macroList_(new SkinnedListBox(this)), eventList_(new SkinnedListBox(this))
{
    // CreateControls must come before CreateModes: the modes are handed references to the fields
    // it makes (*repeat_, *keyField_, *events_), which would still be null otherwise.
    SetDoubleBuffered(this, true);
    CreateControls();
    CreateModes();
    // Every field starts hidden. EditAssignment hides them again after placing the skin, so none
    // shows before the mode's Open.
    HidePlacedControls();
    // The recorder is told when the whole application gains or loses activation, not just this
    // window.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            recorder_.ApplicationActivated();
        else
            recorder_.ApplicationDeactivated();
    });
}

TFormSetup::~TFormSetup()
{
    // Matches the installEventFilter in RunModal in case the dialog is destroyed before exec
    // returns; in Qt, removing a filter that is not installed does nothing.
    qApp->removeEventFilter(this);
}

QString TFormSetup::Text(int n) const
{
    // Texts are looked up by id from the host at each call rather than stored.
    return host_.TextById(n);
}

// --- building the window

// In the order of the focus chain.
void TFormSetup::CreateControls()
{
    // The change callback checks manager_ because it is set by CreateModes, which runs after this.
    ControlFactory& controls = host_.Controls();
    controls.CreateUnicodeEdit(
        nameEdit_, false, this, EndsOnEnterOrEscape([this](bool keep) { manager_->FinishRename(keep); }),
        [this](QLineEdit*) {
            if (manager_)
                manager_->OnNameEdited();
        },
        AssignmentRecord::kMaxNameLength);
    // The delay edit is made inside the event list, whose coordinates OpenDelayEditor uses to lay
    // it over one row.
    controls.CreateUnicodeEdit(delayEdit_, false, eventList_,
                               EndsOnEnterOrEscape([this](bool keep) { events_->FinishDelayEdit(keep); }), {}, 16);
    repeat_ = std::make_unique<NumberField>(controls, this, 3);
    fixedDelay_ = std::make_unique<NumberField>(controls, this, 4);
    recordPageDelay_ = std::make_unique<NumberField>(controls, this, 4);
    insertDelay_ = std::make_unique<NumberField>(controls, this, 4);
    speed_ = std::make_unique<NumberField>(controls, this, 3);
    // Read-only: the key field shows the key the capture takes, never the typed text.
    TCenterEdit* keyEdit = nullptr;
    controls.CreateCenterEdit(keyEdit, true, this, {}, {}, 64);
    // KeyField pairs the read-only edit with the recorder, so captured keys fill it rather than
    // typing.
    keyField_ = std::make_unique<j460::KeyField>(keyEdit, recorder_);
    events_ = std::make_unique<MacroEventList>(eventList_, delayEdit_, AsWindow());
    events_->LoadIcons(host_.SkinFolder());
    SkinListBoxScrollBars(macroList_);
    SkinListBoxScrollBars(eventList_);
}

void TFormSetup::CreateModes()
{
    AssignmentWindow& window = AsWindow();
    // The page owns the working record. Every mode below is built over that same record, which
    // EditAssignment copies in before a showing and out after Ok.
    page_ = std::make_unique<MacroPage>(host_, window, *this, macroList_, nameEdit_, *repeat_, *events_);
    AssignmentRecord& record = page_->WorkingRecord();
    auto manager = std::make_unique<MacroManagerMode>(
        host_, window, *this, *page_, *events_, recorder_, *capture_,
        MacroManagerMode::Fields{macroList_, nameEdit_, *repeat_, *fixedDelay_, *recordPageDelay_, *insertDelay_,
                                 image1_, insertImage_, delayImage_});
    // A raw pointer is kept before ownership moves into modes_, for the methods below that need
    // the manager's own interface, such as its recording and pages.
    manager_ = manager.get();
    // The indices kShortcut to kSelectMacro are the mode numbers EditAssignment receives. The two
    // fire modes share one class and differ only in what is fired.
    modes_[kShortcut] = std::make_unique<CombinationMode>(window, record, *keyField_);
    modes_[kFireButton] = std::make_unique<FireMode>(FireMode::Fired::MouseButton, window, record, *keyField_, *speed_,
                                                     *repeat_);
    modes_[kFireKeyboard] = std::make_unique<FireMode>(FireMode::Fired::Key, window, record, *keyField_, *speed_,
                                                       *repeat_);
    modes_[kMacroManager] = std::move(manager);
    modes_[kSelectMacro] = std::make_unique<MacroChooserMode>(window, *page_, *repeat_);
}

void TFormSetup::HidePlacedControls()
{
    // image1_ is left out of the list because it carries the main skin's image.
    for (QWidget* control :
         std::initializer_list<QWidget*>{macroList_, eventList_, nameEdit_, delayEdit_, repeat_->Edit(),
                                         fixedDelay_->Edit(), recordPageDelay_->Edit(), insertDelay_->Edit(),
                                         speed_->Edit(), keyField_->Edit(), insertImage_, delayImage_}) {
        // Guards against a null entry, such as a field whose Edit() returns null.
        if (control)
            control->hide();
    }
}

void TFormSetup::PlaceControl(TSkin* skin, const QString& control, QWidget* field)
{
    // The field's own inside colour, so an edit reads as part of the field it lies in.
    constexpr int kInside = 4;
    ControlPlacer(host_.MainFontFace()).PlaceControlAtPixelColor(skin, control, field, kInside, kInside, false);
}

std::unique_ptr<TSkin> TFormSetup::LoadPage(const QString& skinFile, TSkinImage* image, QPoint at,
                                            SkinClickHandler onClick)
{
    // The modes' extra pages load from the same skin folder as the main skin, at the point given
    // and with their own click handler.
    return LoadDialogSkin(host_.SkinFolder(), skinFile, image, std::move(onClick), at);
}

// --- a showing

int TFormSetup::EditAssignment(const QString& skinFile, int mode, AssignmentRecord& record)
{
    // The depth is held for the whole call, including the modal loop.
    ScopedDepth depth(MessageBoxDepth());
    // The modes work on a copy. The caller's record is written back only on Ok, so Cancel, a
    // failed load or a refused Open leaves it untouched.
    page_->WorkingRecord() = record;
    // An unknown mode, such as 5 or -1, returns Cancel before modes_ is indexed; the check must
    // come first, and || stops before the index is used.
    const bool known = mode >= kShortcut && mode <= kSelectMacro;
    if (!known || !LoadMainSkin(skinFile, *modes_[static_cast<std::size_t>(mode)])) {
        CloseEditor();
        return kResultCancel;
    }
    // shown_ is set only once the skin has loaded, so CloseEditor after a failed load closes no
    // mode.
    shown_ = modes_[static_cast<std::size_t>(mode)].get();
    // Placed relative to the main window's frame, or with an empty rectangle when there is no main
    // window.
    PlaceSkinWindow(*skin_, host_.MainWindow() ? host_.MainWindow()->frameGeometry() : QRect(), true, kWhite);
    HidePlacedControls();
    SetOkCancelCaptions(*shown_, mode);
    // A mode that refuses to open ends the showing as Cancel, and CloseEditor then drops the skin.
    if (!shown_->Open()) {
        CloseEditor();
        return kResultCancel;
    }
    const int result = RunModal();
    if (result == kResultOk)
        record = page_->WorkingRecord();
    CloseEditor();
    return result;
}

bool TFormSetup::LoadMainSkin(const QString& skinFile, AssignmentMode& mode)
{
    // The handler captures mode by reference. The mode lives in modes_ for the dialog's whole
    // life, so the reference outlasts the skin. A click that hits no control arrives as null and
    // is ignored.
    skin_ = LoadDialogSkin(host_.SkinFolder(), skinFile, image1_, [&mode](TSkin&, const TSkinButton* control) {
        if (control)
            mode.Click(control->name);
    });
    return skin_ != nullptr;
}

void TFormSetup::SetOkCancelCaptions(const AssignmentMode& mode, int modeIndex)
{
    // modeIndex must already lie in 0..4, which EditAssignment checks before calling.
    const int title = kTitleOfMode[static_cast<std::size_t>(modeIndex)];
    SetLabel(skin_.get(), QStringLiteral("Ok"), mode.SavesOnOk() ? kTextSave : kTextOk);
    SetLabel(skin_.get(), QStringLiteral("Cancel"), kTextCancel);
    SetLabel(skin_.get(), QStringLiteral("Caption Title"), title);
    // The same title text also names the window, e.g. for the task bar.
    setWindowTitle(Text(title));
}

int TFormSetup::RunModal()
{
    // The filter is installed on the whole application only for the modal loop, so mouse presses
    // on any widget reach eventFilter while the dialog runs.
    qApp->installEventFilter(this);
    const int result = exec();
    qApp->removeEventFilter(this);
    // After the loop ends, activation is handed back to the main window.
    ReturnActivation(host_.MainWindow());
    return result;
}

void TFormSetup::CloseEditor()
{
    // std::exchange clears shown_ before Close runs, so anything Close triggers sees no shown
    // mode, and a second CloseEditor closes nothing.
    if (shown_)
        std::exchange(shown_, nullptr)->Close();
    HidePlacedControls();
    // Reset after Close, so the mode closes while the skin still exists.
    skin_.reset();
}

bool TFormSetup::eventFilter(QObject* watched, QEvent* event)
{
    // Presses are passed on only while this dialog is active and a mode is shown. The event then
    // still goes to the base filter, whose result decides whether it is consumed.
    if (event->type() == QEvent::MouseButtonPress && isActiveWindow() && shown_) {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            shown_->MousePressed(widget, static_cast<QMouseEvent*>(event)->button());
    }
    return QDialog::eventFilter(watched, event);
}

// --- what tests look at

const MacroEditSession& TFormSetup::Session() const
{
    // These getters forward to the page, manager and fields built in the constructor, so they need
    // construction to have finished.
    return page_->Session();
}

TSkin* TFormSetup::InsertSkin() const
{
    return manager_->Pages().RecordSkin();
}

TSkin* TFormSetup::DelayInsertSkin() const
{
    return manager_->Pages().DelaySkin();
}

QMenu* TFormSetup::EventMenu() const
{
    return manager_->EventMenu();
}

QMenu* TFormSetup::MacroMenu() const
{
    return page_->MacroMenu();
}

TCenterEdit* TFormSetup::KeyField() const
{
    return keyField_->Edit();
}

TCenterEdit* TFormSetup::SpeedField() const
{
    return speed_->Edit();
}

TCenterEdit* TFormSetup::RepeatField() const
{
    return repeat_->Edit();
}

bool TFormSetup::IsRecording() const
{
    return manager_->Recording().IsRecording();
}

// --- the recorder's view

bool TFormSetup::KeyFieldFocused() const
{
    return keyField_->TakesKeys();
}

void TFormSetup::KeyFieldTaken(const QString& name, std::uint16_t word)
{
    keyField_->Take(name, word);
}

bool TFormSetup::KeyFieldHoldsKey() const
{
    return keyField_->HoldsKey();
}

std::uint8_t TFormSetup::DelayFlags() const
{
    // Read from the session's working record, so the recorder follows the delay settings as they
    // are being edited.
    return page_->Session().WorkingRecord().DelayFlags();
}

int TFormSetup::FixedDelay() const
{
    return page_->Session().WorkingRecord().FixedDelay();
}

int TFormSetup::RowCount() const
{
    return events_->Count();
}

bool TFormSetup::InsertRecordedKey(const QString& name, std::uint16_t word)
{
    // Recorded input goes to the macro manager's recording, whichever mode is shown.
    return manager_->Recording().InsertKey(name, word);
}

void TFormSetup::InsertRecordedDelay(int milliseconds)
{
    manager_->Recording().InsertDelay(milliseconds);
}

void TFormSetup::StopRecording()
{
    manager_->Recording().Toggle(false, true);
}

} // namespace j460
