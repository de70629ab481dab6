// The macro window: building it for a mode, showing the working record,
// the clicks of its pages and its modal run.
#include "editors/FormSetup.h"

#include "controls/CenterEdit.h"
#include "editors/MacroEditorHost.h"
#include "editors/MacroEventRows.h"
#include "editors/SkinnedListBox.h"
#include "skin/ActionDepth.h"
#include "skin/ControlFactory.h"
#include "skin/ControlPlacement.h"
#include "skin/SkinImage.h"
#include "skin/SkinnedScrollBars.h"
#include "support/WindowHelpers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace j460 {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;

// "Combo Key", "Mouse click", "Keyboard keys", "Macro manager", "Select a macro".
constexpr std::array<int, 5> kTitleOfMode = {19, 18, 17, 54, 55};
constexpr int kTextOk = 80;
constexpr int kTextCancel = 82;
constexpr int kTextSave = 83;

// Option groups of the pages: each is one radio group of the skin.
enum OptionGroup : int { kNoGroup = -1, kLoopGroup = 1, kDelayGroup = 2, kRecordModeGroup = 3 };

// A caption control and the text it shows.
struct PageText
{
    const char* control;
    int text;
};

constexpr PageText kManagerTexts[] = {
    {"Caption Macro Select", 185},
    {"Caption Macro Name", 158},
    {"Caption Macro Data", 159},
    {"BUTTON_LoopTimes", 163},
    {"Caption BUTTON_LoopTimes_Until_Press", 164},
    {"Caption BUTTON_LoopTimes_Until_Release", 165},
    {"Caption Delay Time", 186},
    {"Caption Record Mode", 187},
    {"Caption Delay On", 160},
    {"Caption Delay Off", 161},
    {"Caption Delay Fixed", 162},
    {"Caption Record Before", 142},
    {"Caption Record After", 143},
    {"Caption Key SeqEx NO", 188},
    {"Caption Key SeqEx Device", 189},
    {"Caption Key SeqEx Action", 190},
    {"Caption Key SeqEx Key", 191},
    {"Caption Insert Option", 184},
    // The options show their own captions too: a redrawn option covers its label.
    {"BUTTON_LoopTimes_Until_Press", 164},
    {"BUTTON_LoopTimes_Until_Release", 165},
    {"BUTTON_Delay_ON", 160},
    {"BUTTON_Delay_OFF", 161},
    {"BUTTON_Delay_ON_FIXED", 162},
    {"Record Before", 142},
    {"Record After", 143},
};

constexpr PageText kSelectTexts[] = {
    {"Caption Macro Select", 193}, {"Caption Repeat Times", 163}, {"Caption Repeat Always", 164},
    {"Caption Repeat Break", 165}, {"Repeat Times", 163},         {"Repeat Always", 164},
    {"Repeat Break", 165},
};

constexpr PageText kRecordPageTexts[] = {
    {"Caption Delay On", 160}, {"Caption Delay Off", 161}, {"Caption Delay Fixed", 162},
    {"BUTTON_Delay_ON", 160},  {"BUTTON_Delay_OFF", 161},  {"BUTTON_Delay_ON_FIXED", 162},
};

const QStringList kLoopButtons = {QStringLiteral("BUTTON_LoopTimes"), QStringLiteral("BUTTON_LoopTimes_Until_Press"),
                                  QStringLiteral("BUTTON_LoopTimes_Until_Release")};
const QStringList kRepeatButtons = {QStringLiteral("Repeat Times"), QStringLiteral("Repeat Always"),
                                    QStringLiteral("Repeat Break")};
const QStringList kDelayButtons = {QStringLiteral("BUTTON_Delay_ON"), QStringLiteral("BUTTON_Delay_OFF"),
                                   QStringLiteral("BUTTON_Delay_ON_FIXED")};
const QStringList kRecordModeButtons = {QStringLiteral("Record Before"), QStringLiteral("Record After")};
const QString kDelayOnOff = QStringLiteral("BUTTON_Delay_ON_OFF");
const QString kPageInsertOption = QStringLiteral("Page Insert Option");

bool IsMacroMode(int mode)
{
    return mode == AssignmentEditor::kMacroManager || mode == AssignmentEditor::kSelectMacro;
}

// The delay flags' low two bits of each delay button.
constexpr std::array<std::uint8_t, 3> kDelayButtonBits = {0x01, 0x00, 0x03};

int DelayButtonOf(std::uint8_t flags)
{
    if (flags & AssignmentRecord::kFixedDelays)
        return 2;
    return (flags & AssignmentRecord::kKeepDelays) ? 0 : 1;
}

// A field's key callback that ends its editing: Enter keeps, Escape drops.
ControlFactory::KeyCallback EndsOnEnterOrEscape(std::function<void(bool keep)> finish)
{
    return [finish = std::move(finish)](QLineEdit*, int key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            finish(true);
        else if (key == Qt::Key_Escape)
            finish(false);
    };
}

} // namespace

TFormSetup::TFormSetup(MacroEditorHost& host, std::unique_ptr<platform::KeyCapture> capture, QWidget* parent)
    : SkinnedDialog(parent), host_(host),
      session_(std::make_unique<MacroEditSession>(host.Macros(), static_cast<MacroEditorView&>(*this))),
      capture_(std::move(capture)), recorder_(*this, *capture_), image1_(new TSkinImage(this)),
      insertImage_(new TSkinImage(this)), delayImage_(new TSkinImage(this)), macroList_(new SkinnedListBox(this)),
      eventList_(new SkinnedListBox(this))
{
    SetDoubleBuffered(this, true);
    CreateControls();
    CreateMenus();
    LoadIcons();
    HidePlacedControls();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            recorder_.ApplicationActivated();
        else
            recorder_.ApplicationDeactivated();
    });
}

TFormSetup::~TFormSetup()
{
    qApp->removeEventFilter(this);
}

QString TFormSetup::Text(int n) const
{
    return host_.TextById(n);
}

bool TFormSetup::IsOpenInMacroMode() const
{
    return open_ && IsMacroMode(mode_);
}

// --- opening and closing

int TFormSetup::EditAssignment(const QString& skinFile, int mode, AssignmentRecord& record)
{
    ScopedDepth depth(MessageBoxDepth());
    open_ = true;
    mode_ = mode;
    session_->WorkingRecord() = record;
    snapshot_.reset();
    insertPage_ = InsertPage::None;
    if (IsMacroMode(mode_)) {
        session_->LoadMacroStore(false);
        RebuildMacroMenu();
    }
    const bool known = mode_ >= kShortcut && mode_ <= kSelectMacro;
    if (!known || !LoadMainSkin(skinFile)) {
        CloseEditor();
        return kResultCancel;
    }
    PlaceSkinWindow(*skin_, host_.MainWindow() ? host_.MainWindow()->frameGeometry() : QRect(), true, kWhite);
    HidePlacedControls();
    SetOkCancelCaptions();
    const bool opened = IsMacroMode(mode_) ? OpenMacroMode() : (OpenKeyMode(), true);
    if (!opened) {
        CloseEditor();
        return kResultCancel;
    }
    const int result = RunModal();
    if (result == kResultOk)
        record = session_->WorkingRecord();
    CloseEditor();
    return result;
}

// False when there is nothing to choose from: the chooser opens no window then.
bool TFormSetup::OpenMacroMode()
{
    CaptionMenus();
    if (mode_ == kMacroManager)
        SetMacroManagerTexts();
    else
        SetSelectMacroTexts();
    session_->ForgetSelection();
    session_->LoadMacroStore(true);
    const int stored = session_->WorkingRecord().Name().isEmpty()
        ? -1
        : host_.Macros().FindMacroByName(session_->WorkingRecord().Name());
    if (mode_ == kSelectMacro && host_.Macros().Count() == 0)
        return false;
    if (mode_ == kSelectMacro || stored >= 0)
        SelectStoredMacro(stored);
    ShowRecord();
    UpdateCommands();
    session_->RefreshMacroEditor(true);
    return true;
}

int TFormSetup::RunModal()
{
    qApp->installEventFilter(this);
    const int result = exec();
    qApp->removeEventFilter(this);
    ReturnActivation(host_.MainWindow());
    return result;
}

void TFormSetup::CloseEditor()
{
    if (recording_)
        ToggleRecording(false, false);
    StopKeyField();
    FinishDelayEdit(false);
    renaming_ = false;
    HidePlacedControls();
    delaySkin_.reset();
    insertSkin_.reset();
    skin_.reset();
    open_ = false;
}

// --- building the window

void TFormSetup::CreateControls()
{
    ControlFactory& controls = host_.Controls();
    controls.CreateUnicodeEdit(
        nameEdit_, false, this, EndsOnEnterOrEscape([this](bool keep) { FinishRename(keep); }),
        [this](QLineEdit*) { OnNameEdited(); }, AssignmentRecord::kMaxNameLength);
    controls.CreateUnicodeEdit(delayEdit_, false, eventList_,
                               EndsOnEnterOrEscape([this](bool keep) { FinishDelayEdit(keep); }), {}, 16);
    const auto onNumber = [this](QLineEdit* edit) { OnNumberField(edit); };
    controls.CreateNumericEdit(repeatEdit_, false, this, onNumber, 3);
    controls.CreateNumericEdit(fixedDelayEdit_, false, this, onNumber, 4);
    controls.CreateNumericEdit(fixedDelay1Edit_, false, this, onNumber, 4);
    controls.CreateNumericEdit(insertDelayEdit_, false, this, onNumber, 4);
    controls.CreateNumericEdit(speedEdit_, false, this, onNumber, 3);
    // Read-only: the key field shows the key the capture takes, never the typed text.
    controls.CreateCenterEdit(keyEdit_, true, this, {}, {}, 64);
    if (insertDelayEdit_)
        insertDelayEdit_->setText(QStringLiteral("20"));

    macroList_->SetRowPainter([this](QPainter& p, const QSize& s, const QListWidgetItem& i) { PaintNameRow(p, s, i); });
    connect(macroList_, &QListWidget::currentRowChanged, this, [this](int row) { SelectMacroRow(row); });
    macroList_->OnDoubleClick([this](int row, QPoint) {
        SelectMacroRow(row);
        StartRename(true, row);
    });
    eventList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    eventList_->SetRowPainter(
        [this](QPainter& p, const QSize& s, const QListWidgetItem& i) { PaintEventRow(p, s, i); });
    connect(eventList_, &QListWidget::itemSelectionChanged, this, [this] { UpdateEventCommands(); });
    eventList_->OnRightClick([this](int row, QPoint at) { OnEventRightClick(row, at); });
    eventList_->OnDoubleClick([this](int row, QPoint) {
        if (RowAt(row).IsDelay())
            OpenDelayEditor(row);
    });
    SkinListBoxScrollBars(macroList_);
    SkinListBoxScrollBars(eventList_);
}

void TFormSetup::HidePlacedControls()
{
    for (QWidget* control : std::initializer_list<QWidget*>{macroList_, eventList_, nameEdit_, delayEdit_, repeatEdit_,
                                                            fixedDelayEdit_, fixedDelay1Edit_, insertDelayEdit_,
                                                            speedEdit_, keyEdit_, insertImage_, delayImage_}) {
        if (control)
            control->hide();
    }
}

bool TFormSetup::LoadMainSkin(const QString& skinFile)
{
    delaySkin_.reset();
    insertSkin_.reset();
    skin_.reset();
    skin_ = LoadDialogSkin(host_.SkinFolder(), skinFile, image1_, [this](TSkin&, const TSkinButton* control) {
        if (mode_ == kMacroManager)
            OnMainClick(control);
        else if (mode_ == kSelectMacro)
            OnSelectMacroClick(control);
        else
            OnKeyModeClick(control);
    });
    return skin_ != nullptr;
}

void TFormSetup::LoadInsertPages()
{
    const TSkinButton* place = skin_->FindButton(kPageInsertOption);
    if (!place)
        return;
    // The marker only tells where the pages go; it takes no clicks.
    skin_->SetVisible(kPageInsertOption, false);
    const QPoint at = image1_->pos() + QPoint(place->main.rect.left, place->main.rect.top);
    const auto load = [&](const char* file, TSkinImage* image) {
        std::unique_ptr<TSkin> skin = LoadDialogSkin(
            host_.SkinFolder(), QLatin1String(file), image,
            [this](TSkin& page, const TSkinButton* control) { OnInsertPageClick(page, control); }, at);
        image->hide();
        return skin;
    };
    insertSkin_ = load("skin_macro_insert.ini", insertImage_);
    delaySkin_ = load("skin_macro_insert_delay.ini", delayImage_);
}

void TFormSetup::PlaceControl(TSkin* skin, const QString& name, QWidget* control)
{
    // The field's own inside colour, so an edit reads as part of the field it lies in.
    constexpr int kInside = 4;
    ControlPlacer(host_.MainFontFace()).PlaceControlAtPixelColor(skin, name, control, kInside, kInside, false);
}

void TFormSetup::PlaceLists()
{
    PlaceControl(skin_.get(), QStringLiteral("BUTTON_List_MacroName"), macroList_);
    PlaceControl(skin_.get(), QStringLiteral("BUTTON_List_key_sequence_ex"), eventList_);
    const auto heightOf = [this](const char* name) {
        const TSkinButton* control = skin_->FindButton(QLatin1String(name));
        return control ? control->main.rect.Height() : 0;
    };
    macroList_->SetRowHeight(heightOf("BUTTON_List_MacroName ItemHeight"));
    eventList_->SetRowHeight(heightOf("BUTTON_List_key_sequence_ex_No"));
    const auto rowsOrigin = [this](const SkinnedListBox* list) {
        return list->geometry().topLeft() + list->viewport()->pos() - image1_->pos();
    };
    macroList_->SetBackground(skin_->NormalBitmap(), rowsOrigin(macroList_));
    eventList_->SetBackground(skin_->NormalBitmap(), rowsOrigin(eventList_));
    const int listLeft = rowsOrigin(eventList_).x();
    const char* const columns[] = {"BUTTON_List_key_sequence_ex_No", "BUTTON_List_key_sequence_ex_Device",
                                   "BUTTON_List_key_sequence_ex_Action", "BUTTON_List_key_sequence_ex_Key"};
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        const TSkinButton* column = skin_->FindButton(QLatin1String(columns[i]));
        columns_[2 * i] = column ? column->main.rect.left - listLeft : 0;
        columns_[2 * i + 1] = column ? column->main.rect.right - listLeft : 0;
    }
}

void TFormSetup::SetLabel(TSkin* skin, const QString& name, int text)
{
    SetTextCaption(skin, name, Text(text));
}

void TFormSetup::SetTextCaption(TSkin* skin, const QString& name, const QString& text)
{
    if (skin)
        skin->SetCaption(name, text);
}

void TFormSetup::SetOkCancelCaptions()
{
    SetLabel(skin_.get(), QStringLiteral("Ok"), mode_ == kMacroManager ? kTextSave : kTextOk);
    SetLabel(skin_.get(), QStringLiteral("Cancel"), kTextCancel);
    SetLabel(skin_.get(), QStringLiteral("Caption Title"), kTitleOfMode[static_cast<std::size_t>(mode_)]);
    setWindowTitle(Text(kTitleOfMode[static_cast<std::size_t>(mode_)]));
}

void TFormSetup::SetMacroManagerTexts()
{
    for (const PageText& text : kManagerTexts)
        SetLabel(skin_.get(), QLatin1String(text.control), text.text);
    SetTextCaption(skin_.get(), QStringLiteral("Caption Edit Delay"), QStringLiteral("ms"));
    SetTextCaption(skin_.get(), QStringLiteral("Insert Mode Select"),
                   insertMenu_->actions().value(insertMode_)->text());
    nameInSkin_ = skin_->FindButton(QStringLiteral("Edit_Macro_Name")) != nullptr;
    PlaceLists();
    if (nameInSkin_)
        PlaceControl(skin_.get(), QStringLiteral("Edit_Macro_Name"), nameEdit_);
    nameColour_ = nameEdit_->palette().color(QPalette::Text);
    PlaceControl(skin_.get(), QStringLiteral("Edit_Times"), repeatEdit_);
    PlaceControl(skin_.get(), QStringLiteral("Edit_Fixed_Delay"), fixedDelayEdit_);
    LoadInsertPages();
    SetInsertPageTexts();
    MakeOptionGroups();
    ShowRecordingButtons();
}

void TFormSetup::SetSelectMacroTexts()
{
    for (const PageText& text : kSelectTexts)
        SetLabel(skin_.get(), QLatin1String(text.control), text.text);
    skin_->MakeCheckButton(kRepeatButtons, kLoopGroup, false);
}

void TFormSetup::SetInsertPageTexts()
{
    if (insertSkin_) {
        for (const PageText& text : kRecordPageTexts)
            SetLabel(insertSkin_.get(), QLatin1String(text.control), text.text);
        PlaceControl(insertSkin_.get(), QStringLiteral("Edit_Fixed_Delay"), fixedDelay1Edit_);
        fixedDelay1Edit_->hide();
    }
    if (delaySkin_) {
        SetLabel(delaySkin_.get(), QStringLiteral("Caption Delay Fixed"), 144);
        PlaceControl(delaySkin_.get(), QStringLiteral("Edit_Fixed_Delay"), insertDelayEdit_);
        insertDelayEdit_->hide();
    }
    for (TSkin* page : {insertSkin_.get(), delaySkin_.get()}) {
        if (!page)
            continue;
        SetLabel(page, QStringLiteral("Ok"), kTextSave);
        SetLabel(page, QStringLiteral("Cancel"), kTextCancel);
    }
}

void TFormSetup::MakeOptionGroups()
{
    skin_->MakeCheckButton(kLoopButtons, kLoopGroup, false);
    skin_->MakeCheckButton(kDelayButtons, kDelayGroup, false);
    skin_->MakeCheckButton(kRecordModeButtons, kRecordModeGroup, false);
    skin_->MakeCheckButton(kDelayOnOff, kNoGroup, false);
    skin_->MakeCheckButton(QStringLiteral("BUTTON_Start_Record"), kNoGroup, false);
    if (insertSkin_) {
        insertSkin_->MakeCheckButton(kDelayButtons, kDelayGroup, false);
        insertSkin_->MakeCheckButton(kDelayOnOff, kNoGroup, false);
    }
}

// --- showing the working record

void TFormSetup::ShowRecord()
{
    AssignmentRecord& record = session_->WorkingRecord();
    eventList_->clear();
    const ShownBlock shown = RowsOfBlock(record.Block());
    for (const EventRow& row : shown.rows)
        AddRow(row);
    if (shown.hasDelay)
        record.SetDelayFlags(record.DelayFlags() | AssignmentRecord::kKeepDelays);
    eventList_->scrollToBottom();
    ShowName(record.Name());
    ShowNumber(repeatEdit_, record.RepeatCount());
    ShowNumber(fixedDelayEdit_, record.FixedDelay());
    ShowOptionButtons();
    ShowInsertPageOptions();
}

void TFormSetup::ShowName(const QString& name)
{
    nameEdit_->blockSignals(true);
    nameEdit_->setText(name);
    nameEdit_->blockSignals(false);
    OnNameEdited();
    SetTextCaption(skin_.get(), QStringLiteral("Macro_Select"), name);
    if (mode_ == kSelectMacro)
        SetTextCaption(skin_.get(), QStringLiteral("Macro Select"), name);
}

void TFormSetup::ShowOptionButtons()
{
    if (!skin_)
        return;
    const AssignmentRecord& record = session_->WorkingRecord();
    const std::uint8_t flags = record.DelayFlags();
    skin_->SetChecked(kDelayOnOff, (flags & 0x03) == AssignmentRecord::kKeepDelays);
    skin_->SetChecked(kDelayButtons[DelayButtonOf(flags)], true);
    skin_->SetChecked(kRecordModeButtons[(flags & AssignmentRecord::kInsertAfter) ? 1 : 0], true);
    const QStringList& loop = mode_ == kSelectMacro ? kRepeatButtons : kLoopButtons;
    const int repeat = record.RepeatUntilPress() ? 1 : record.RepeatUntilRelease() ? 2 : 0;
    skin_->SetChecked(loop[repeat], true);
}

void TFormSetup::ShowInsertPageOptions()
{
    if (!insertSkin_)
        return;
    const std::uint8_t flags = insertSettings_.DelayFlags();
    insertSkin_->SetChecked(kDelayOnOff, (flags & 0x03) == AssignmentRecord::kKeepDelays);
    insertSkin_->SetChecked(kDelayButtons[DelayButtonOf(flags)], true);
    ShowNumber(fixedDelay1Edit_, insertSettings_.FixedDelay());
}

bool TFormSetup::BuildBlock()
{
    const int selected = session_->Selected();
    if (eventList_->count() > ActionBlock::kMaxEvents || selected < 0)
        return false;
    AssignmentRecord& record = session_->WorkingRecord();
    ActionBlock block = record.Block();
    for (int i = 0; i < eventList_->count(); ++i)
        block.SetEvent(i, EventWord(RowAt(i).Word()));
    block.SetEventCount(eventList_->count());
    block.SetKindByte(block.KindWithoutRepeatFlag());
    const int repeatCount = ClampedFieldValue(repeatEdit_->text(), 1, 255);
    record.SetRepeatCount(static_cast<std::uint8_t>(repeatCount));
    if (record.RepeatTimes())
        block.SetRepeatByte(static_cast<std::uint8_t>(repeatCount));
    else if (record.RepeatUntilPress())
        block.SetKindByte(block.KindByte() | ActionBlock::kRepeatUntilPressedBit);
    else
        block.SetRepeatByte(0);
    record.SetBlock(block);
    return session_->StoreWorkingRecord(selected);
}

// --- clicks

void TFormSetup::OnMainClick(const TSkinButton* control)
{
    if (!control)
        return;
    FinishDelayEdit(true);
    const QString& name = control->name;
    AssignmentRecord& record = session_->WorkingRecord();
    if (name == QLatin1String("Ok")) {
        const bool built = BuildBlock();
        session_->NameUnnamedMacros(true);
        host_.Macros().SaveMacroStore();
        done(built ? kResultOk : kResultCancel);
    } else if (name == QLatin1String("Cancel") || name == QLatin1String("Exit")) {
        done(kResultCancel);
    } else if (name == QLatin1String("BUTTON_New")) {
        NewMacro();
    } else if (name == QLatin1String("BUTTON_Delete")) {
        DeleteSelectedMacro();
    } else if (name == QLatin1String("BUTTON_Copy")) {
        CopyMacro();
    } else if (name == QLatin1String("BUTTON_ExportMacro")) {
        ExportMacro();
    } else if (name == QLatin1String("BUTTON_ImportMacro")) {
        ImportMacro();
    } else if (name == QLatin1String("BUTTON_Start_Record") || name == QLatin1String("BUTTON_Record_Start")
               || name == QLatin1String("BUTTON_Record_Stop")) {
        RecordButtonClicked();
    } else if (name == kDelayOnOff) {
        record.SetDelayFlags((record.DelayFlags() & ~AssignmentRecord::kKeepDelays)
                             | (skin_->IsChecked(kDelayOnOff) ? AssignmentRecord::kKeepDelays : 0));
        ShowOptionButtons();
    } else if (const int delay = kDelayButtons.indexOf(name); delay >= 0) {
        SetDelayFlags(record, kDelayButtonBits[static_cast<std::size_t>(delay)]);
        ShowOptionButtons();
    } else if (const int recordMode = kRecordModeButtons.indexOf(name); recordMode >= 0) {
        record.SetDelayFlags((record.DelayFlags() & ~AssignmentRecord::kInsertAfter)
                             | (recordMode == 1 ? AssignmentRecord::kInsertAfter : 0));
    } else if (const int loop = kLoopButtons.indexOf(name); loop >= 0) {
        SetRepeatMode(loop);
    } else if (name == QLatin1String("Macro_Select")) {
        ChooseFromMacroMenu(*skin_, name);
    } else if (name == QLatin1String("Insert_Delay")) {
        InsertDelayRow(eventList_->currentRow(), 20, true);
    } else if (name == QLatin1String("Macro_Item_Delete")) {
        DeleteSelectedRows();
    } else if (name == QLatin1String("Macro_Item_Delete_All")) {
        DeleteAllRows();
    } else if (name == QLatin1String("Macro_Item_Insert")) {
        snapshot_.reset();
        if (skin_->IsChecked(name))
            OpenInsertPage(insertMode_);
        else
            CloseInsertPage();
    } else if (name == QLatin1String("Insert Mode Select")) {
        ChooseInsertMode();
    } else if (name == QLatin1String("Macro_Item_Up")) {
        MoveSelectedRows(-1);
    } else if (name == QLatin1String("Macro_Item_Down")) {
        MoveSelectedRows(1);
    }
}

void TFormSetup::OnSelectMacroClick(const TSkinButton* control)
{
    if (!control)
        return;
    const QString& name = control->name;
    if (name == QLatin1String("Ok"))
        done(BuildBlock() ? kResultOk : kResultCancel);
    else if (name == QLatin1String("Cancel") || name == QLatin1String("Exit"))
        done(kResultCancel);
    else if (name == QLatin1String("Macro Select"))
        ChooseFromMacroMenu(*skin_, name);
    else if (const int repeat = kRepeatButtons.indexOf(name); repeat >= 0)
        SetRepeatMode(repeat);
}

void TFormSetup::SetDelayFlags(AssignmentRecord& record, std::uint8_t low)
{
    record.SetDelayFlags(static_cast<std::uint8_t>((record.DelayFlags() & ~0x03) | low));
}

void TFormSetup::SetRepeatMode(int choice)
{
    session_->WorkingRecord().SetRepeatMode(choice == 0, choice == 1, choice == 2);
    ShowOptionButtons();
}

// A value shown in a number field goes through the field's clamp like a typed one.
void TFormSetup::ShowNumber(QLineEdit* edit, int value)
{
    settingFields_ = true;
    edit->setText(QString::number(value));
    settingFields_ = false;
    OnNumberField(edit);
}

// Number fields: digits only (the factory filters keys), clamped as typed.
void TFormSetup::OnNumberField(QLineEdit* edit)
{
    if (settingFields_ || edit->text().isEmpty())
        return;
    const bool manager = mode_ == kMacroManager;
    int minimum = 0;
    int maximum = 255;
    if (edit == repeatEdit_) {
        minimum = manager ? 1 : 0;
    } else if (edit == speedEdit_) {
        minimum = 1;
        MarkSpeedField(false);
    } else if (manager) {
        minimum = 1;
        maximum = 1000;
    }
    const int value = ClampedFieldValue(edit->text(), minimum, maximum);
    if (QString::number(value) != edit->text().trimmed()) {
        settingFields_ = true;
        edit->setText(QString::number(value));
        settingFields_ = false;
    }
    if (edit == fixedDelayEdit_ && manager)
        session_->WorkingRecord().SetFixedDelay(value);
    else if (edit == fixedDelay1Edit_ && manager)
        insertSettings_.SetFixedDelay(value);
}

} // namespace j460
