// The macro manager's insert pages: opening and closing them, what their
// controls do, and taking back a recording on "Cancel".
#include "editors/InsertPages.h"

#include "controls/CenterEdit.h"
#include "editors/AssignmentMode.h"
#include "editors/DelayOptions.h"
#include "editors/MacroEventList.h"
#include "editors/MacroPage.h"
#include "editors/MacroRecording.h"
#include "editors/NumberField.h"
#include "editors/SkinnedListBox.h"
#include "skin/SkinImage.h"
#include "skin/SkinnedPopupMenus.h"

#include <QMenu>

#include <algorithm>

namespace j460 {
namespace {

constexpr int kTextCancel = 82;
constexpr int kTextSave = 83;
constexpr int kTextInsertDelay = 144;
constexpr int kTextInsert = 183;
constexpr int kTextPlaybackOption = 184;
constexpr int kTextStart = 194;
constexpr int kTextStop = 195;
// Group number that MakeDelayOptions gives the record page's delay options.
constexpr int kDelayGroup = 2;

// The insert menu's items in the order of their modes, with their texts.
constexpr std::array<int, 4> kModeTexts = {142, 143, 196, 197};

// The record page's captions; its options show their own captions too, as a redrawn option covers its label.
constexpr std::pair<const char*, int> kRecordPageTexts[] = {
    {"Caption Delay On", 160}, {"Caption Delay Off", 161}, {"Caption Delay Fixed", 162},
    {"BUTTON_Delay_ON", 160},  {"BUTTON_Delay_OFF", 161},  {"BUTTON_Delay_ON_FIXED", 162},
};

const QString kInsertModeSelect = QStringLiteral("Insert Mode Select");
const QString kStartRecord = QStringLiteral("BUTTON_Start_Record");
const QString kFixedDelayField = QStringLiteral("Edit_Fixed_Delay");

} // namespace

InsertPages::InsertPages(AssignmentWindow& window, MacroPage& page, MacroEventList& events, MacroRecording& recording,
                         const Parts& parts, std::function<void()> changed, InsertDelay insertDelay)
    : window_(window), page_(page), events_(events), recording_(recording), parts_(parts), changed_(std::move(changed)),
      insertDelay_(std::move(insertDelay)), menu_(std::make_unique<QMenu>())
{
    // The actions start without text (CaptionMenu fills it in later). Each action's data is the
    // mode index that ChooseMode reads.
    for (std::size_t mode = 0; mode < kModeTexts.size(); ++mode)
        menu_->addAction(QString())->setData(static_cast<int>(mode));
    // The fixed delay accepts 1 to 1000, and each accepted value goes into settings_.
    parts_.fixedDelay.SetRange(1, 1000, [this](int value) { settings_.SetFixedDelay(value); });
    parts_.insertDelay.SetRange(1, 1000);
    // The delay page starts at 20 ms.
    parts_.insertDelay.Edit()->setText(QStringLiteral("20"));
}

InsertPages::~InsertPages() = default;

QString InsertPages::ModeText() const
{
    // The text of the action at index mode_ is the current mode's caption.
    return menu_->actions().value(mode_)->text();
}

void InsertPages::CaptionMenu()
{
    const QList<QAction*> modes = menu_->actions();
    for (std::size_t mode = 0; mode < kModeTexts.size(); ++mode)
        modes[static_cast<qsizetype>(mode)]->setText(window_.Text(kModeTexts[mode]));
}

// --- loading

void InsertPages::Load()
{
    open_ = Page::None;
    // Loading leaves no page open and no snapshot to take back.
    snapshot_.reset();
    TSkin& main = window_.Skin();
    const TSkinButton* place = main.FindButton(QStringLiteral("Page Insert Option"));
    if (!place)
        return;
    // The marker only tells where the pages go; it takes no clicks.
    main.SetVisible(QStringLiteral("Page Insert Option"), false);
    // Both pages are placed at the marker's offset within the main image.
    const QPoint at = parts_.mainImage->pos() + QPoint(place->main.rect.left, place->main.rect.top);
    // Clicks without a control are dropped, and the rest are routed by name to the page's handler.
    recordSkin_ = window_.LoadPage(QStringLiteral("skin_macro_insert.ini"), parts_.recordImage, at,
                                   [this](TSkin&, const TSkinButton* control) {
                                       if (control)
                                           RecordPageClick(control->name);
                                   });
    parts_.recordImage->hide();
    delaySkin_ = window_.LoadPage(QStringLiteral("skin_macro_insert_delay.ini"), parts_.delayImage, at,
                                  [this](TSkin&, const TSkinButton* control) {
                                      if (control)
                                          DelayPageClick(control->name);
                                  });
    parts_.delayImage->hide();
    if (recordSkin_) {
        for (const auto& [control, text] : kRecordPageTexts)
            window_.SetLabel(recordSkin_.get(), QLatin1String(control), text);
        // Each number field sits at its page's "Edit_Fixed_Delay" place and stays hidden until
        // Open.
        window_.PlaceControl(recordSkin_.get(), kFixedDelayField, parts_.fixedDelay.Edit());
        parts_.fixedDelay.Edit()->hide();
    }
    if (delaySkin_) {
        window_.SetLabel(delaySkin_.get(), QStringLiteral("Caption Delay Fixed"), kTextInsertDelay);
        window_.PlaceControl(delaySkin_.get(), kFixedDelayField, parts_.insertDelay.Edit());
        parts_.insertDelay.Edit()->hide();
    }
    for (TSkin* page : {recordSkin_.get(), delaySkin_.get()}) {
        window_.SetLabel(page, QStringLiteral("Ok"), kTextSave);
        window_.SetLabel(page, QStringLiteral("Cancel"), kTextCancel);
    }
    if (recordSkin_)
        MakeDelayOptions(*recordSkin_, kDelayGroup);
}

void InsertPages::Unload()
{
    delaySkin_.reset();
    recordSkin_.reset();
}

// --- what the pages show

void InsertPages::ShowOptions()
{
    if (!recordSkin_)
        return;
    ShowDelayOptions(*recordSkin_, settings_.DelayFlags());
    parts_.fixedDelay.Show(settings_.FixedDelay());
}

void InsertPages::ShowRecordingButton(bool insertRecording)
{
    if (!recordSkin_)
        return;
    recordSkin_->SetChecked(kStartRecord, insertRecording);
    recordSkin_->SetCaption(kStartRecord, window_.Text(insertRecording ? kTextStop : kTextStart));
}

// Recording is offered while the list has room and the insert mode records.
void InsertPages::UpdateRecordButton(int rowCount, bool recording)
{
    // Example: with the list at kMaxRows, the button is disabled unless a recording runs, so a
    // running recording can still be stopped. Modes after kRecordAfter never record.
    if (recordSkin_)
        recordSkin_->SetEnabled(kStartRecord,
                                (rowCount < MacroEventList::kMaxRows || recording) && mode_ <= kRecordAfter);
}

void InsertPages::UpdateOk()
{
    // Ok needs a running recording or a row count that differs from the snapshot's, which means
    // something was inserted.
    if (recordSkin_)
        recordSkin_->SetEnabled(QStringLiteral("Ok"),
                                recording_.IsRecording() || (snapshot_ && snapshot_->rowCount != events_.Count()));
}

// --- opening and closing

void InsertPages::ChooseMode()
{
    TSkin& main = window_.Skin();
    const TSkinButton* anchor = main.FindButton(kInsertModeSelect);
    const QAction* chosen = anchor ? OpenPopupAtControl(menu_.get(), main, *anchor, false) : nullptr;
    if (!chosen)
        return;
    mode_ = chosen->data().toInt();
    main.SetCaption(kInsertModeSelect, chosen->text());
    main.SetChecked(QStringLiteral("Macro_Item_Insert"), true);
    // Changing the mode drops the snapshot, so a later Cancel takes nothing back from before.
    snapshot_.reset();
    Open(mode_);
}

void InsertPages::Toggle(bool down)
{
    snapshot_.reset();
    if (down)
        Open(mode_);
    else
        Close();
}

void InsertPages::Open(int mode)
{
    // Both pages must be loaded and a macro selected.
    if (!Exist() || page_.Session().Selected() < 0)
        return;
    // Any pending delay edit is accepted before the page covers the list.
    events_.FinishDelayEdit(true);
    // Modes from kDelayBefore on lay the delay page over the record page, which is shown in both
    // cases.
    const bool delayPage = mode >= kDelayBefore;
    open_ = delayPage ? Page::Delay : Page::Record;
    // The playback fields stay hidden while a page is open; Close shows them again.
    for (QWidget* field : parts_.playbackFields)
        field->hide();
    TSkin& main = window_.Skin();
    window_.SetLabel(&main, QStringLiteral("Caption Insert Option"), kTextInsert);
    const QString modeText = window_.Text(kModeTexts[static_cast<std::size_t>(mode)]);
    for (TSkin* skin : {&main, recordSkin_.get(), delaySkin_.get()})
        skin->SetCaption(kInsertModeSelect, modeText);
    ShowOptions();
    parts_.recordImage->show();
    parts_.recordImage->raise();
    parts_.fixedDelay.Edit()->show();
    parts_.fixedDelay.Edit()->raise();
    // Record Ok stays disabled until something is recorded, while the delay page can insert at
    // once.
    recordSkin_->SetEnabled(QStringLiteral("Ok"), false);
    if (delayPage) {
        parts_.delayImage->show();
        parts_.delayImage->raise();
        parts_.insertDelay.Edit()->show();
        parts_.insertDelay.Edit()->raise();
        delaySkin_->SetEnabled(QStringLiteral("Ok"), true);
    } else {
        parts_.delayImage->hide();
        parts_.insertDelay.Edit()->hide();
    }
    changed_();
}

// Closing stops a recording the page started.
void InsertPages::Close()
{
    if (open_ == Page::None)
        return;
    // A recording still running is stopped before the page hides.
    if (recording_.IsRecording())
        recording_.Toggle(false, false);
    open_ = Page::None;
    parts_.recordImage->hide();
    parts_.delayImage->hide();
    parts_.fixedDelay.Edit()->hide();
    parts_.insertDelay.Edit()->hide();
    for (QWidget* field : parts_.playbackFields)
        field->show();
    TSkin& main = window_.Skin();
    window_.SetLabel(&main, QStringLiteral("Caption Insert Option"), kTextPlaybackOption);
    main.SetChecked(QStringLiteral("Macro_Item_Insert"), false);
    changed_();
}

// --- clicks

void InsertPages::RecordPageClick(const QString& control)
{
    // Each control name maps to a handler, and a third value, when given, is the argument passed
    // to it (0, 1 or 2 for the delay choices).
    static constexpr ControlClick<InsertPages> kClicks[] = {
        {"Ok", &InsertPages::OkClicked},
        {"Cancel", &InsertPages::CancelClicked},
        {"Insert Mode Select", &InsertPages::ModeClicked},
        {"BUTTON_Start_Record", &InsertPages::RecordClicked},
        {"BUTTON_Delay_ON_OFF", &InsertPages::KeepDelaysClicked},
        {"BUTTON_Delay_ON", &InsertPages::DelayChoiceClicked, 0},
        {"BUTTON_Delay_OFF", &InsertPages::DelayChoiceClicked, 1},
        {"BUTTON_Delay_ON_FIXED", &InsertPages::DelayChoiceClicked, 2},
    };
    // A pending delay edit is accepted before any page control acts.
    events_.FinishDelayEdit(true);
    DispatchClick(*this, kClicks, control);
}

void InsertPages::DelayPageClick(const QString& control)
{
    static constexpr ControlClick<InsertPages> kClicks[] = {
        {"Ok", &InsertPages::OkClicked},
        {"Cancel", &InsertPages::CancelClicked},
        {"Insert Mode Select", &InsertPages::ModeClicked},
    };
    events_.FinishDelayEdit(true);
    DispatchClick(*this, kClicks, control);
}

// Stops the recording and keeps what the page inserted; the delay page inserts its delay first.
void InsertPages::OkClicked(int)
{
    if (recording_.IsRecording())
        recording_.Toggle(false, false);
    if (open_ == Page::Delay) {
        const int current = events_.CurrentRow();
        const int milliseconds = ClampedFieldValue(parts_.insertDelay.Text(), 1, 1000);
        // With current row 3, "after" inserts at 4 and "before" at 3. With no current row, "after"
        // passes -1 and "before" 0.
        const int at = mode_ == kDelayAfter ? (current < 0 ? -1 : current + 1) : std::max(current, 0);
        insertDelay_(at, milliseconds);
    }
    // The block is built before the snapshot is dropped, so a later Cancel cannot take the insert
    // back.
    page_.BuildBlock();
    snapshot_.reset();
    Close();
}

// Stops the recording and takes back what it recorded.
void InsertPages::CancelClicked(int)
{
    if (recording_.IsRecording())
        recording_.Toggle(false, false);
    if (snapshot_) {
        AssignmentRecord& record = page_.WorkingRecord();
        const QString name = record.Name();
        // The snapshot replaces the record, but a name changed since then is kept.
        record = snapshot_->record;
        record.SetName(name);
        page_.ShowRecord();
        // The list's scroll position and current row are put back as they were at the snapshot.
        events_.List()->SetTopRow(snapshot_->topRow);
        events_.List()->SelectOnly(snapshot_->currentRow);
        page_.BuildBlock();
        snapshot_.reset();
    }
    Close();
}

void InsertPages::ModeClicked(int)
{
    ChooseMode();
}

// The first recording on the page keeps a snapshot to take back, and records
// with the page's delay choice as it stands then.
void InsertPages::RecordClicked(int)
{
    // Modes after kRecordAfter do not record.
    if (mode_ > kRecordAfter)
        return;
    // A second click stops the recording and only refreshes Ok.
    if (recording_.IsRecording()) {
        recording_.Toggle(false, false);
        UpdateOk();
        return;
    }
    const int count = events_.Count();
    if (count >= MacroEventList::kMaxRows)
        return;
    // Only the first recording after opening saves a snapshot. At that moment the record takes its
    // playback settings from the page's settings.
    if (!snapshot_) {
        AssignmentRecord& record = page_.WorkingRecord();
        snapshot_ = Snapshot{record, events_.List()->TopRow(), events_.CurrentRow(), count};
        record.CopyPlaybackFrom(settings_);
    }
    const int current = events_.CurrentRow();
    const bool after = mode_ == kRecordAfter;
    int position = -1;
    // Example: 5 rows with no current row gives 5 after and 0 before; current row 2 gives 3 after
    // and 2 before. An empty list gives -1.
    if (count > 0)
        position = current < 0 ? (after ? count : 0) : (after ? current + 1 : current);
    recording_.Aim(position, true);
    recording_.Toggle(true, false);
    UpdateOk();
}

void InsertPages::KeepDelaysClicked(int)
{
    // The checked state of the keep-delays button decides whether the settings keep recorded
    // delays.
    KeepDelays(settings_, recordSkin_->IsChecked(DelayOnOffButton()));
    ShowOptions();
}

void InsertPages::DelayChoiceClicked(int button)
{
    ChooseDelays(settings_, button);
    ShowOptions();
}

} // namespace j460
