// The key-combination and fire modes of the assignment window: a combination
// of modifiers and one key, a mouse button or a key struck repeatedly.
#include "editors/FormSetup.h"

#include "controls/CenterEdit.h"
#include "editors/MacroEditorHost.h"
#include "macro/AssignmentDescription.h"
#include "skin/SkinnedPopupMenus.h"

#include <QMenu>

#include <algorithm>
#include <array>

namespace j460 {
namespace {

// Text ids handed to SetLabel for the "None" toggle and the single-key caption.
constexpr int kTextNone = 181;
constexpr int kTextSingleKey = 177;
// An event word keeps its kind in the top bits and its value in the low 14 bits that kTypeMask
// keeps. Example: a key word 0x0041 gives the release word (0x0041 & 0x3FFF) | 0x4000 = 0x4041.
constexpr std::uint16_t kMouseDown = 0x2000;
constexpr std::uint16_t kMouseUp = 0x6000;
constexpr std::uint16_t kDelayWord = 0xC000;
constexpr std::uint16_t kReleaseBits = 0x4000;
constexpr std::uint16_t kTypeMask = 0x3FFF;
// A combination block holds four modifier words followed by the key word, so the key sits at index
// 4. A fire block holds press, pause, release and pause.
constexpr int kCombinationWords = 5;
constexpr int kFireWords = 4;
constexpr int kMinimumSpeed = 1;
// Base colour of the speed field while SpeedGiven refuses it.
const QColor kRefusedField(160, 32, 32);

const QString kNone = QStringLiteral("None");
// The skin's modifier toggles, in the order of the record's modifier flags.
const std::array<QString, 4> kModifierToggles = {QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("Alt"),
                                                 QStringLiteral("Win+")};

// "Button", "Speed", "Frequency" and the two hints of the fire windows.
constexpr std::array<std::pair<const char*, int>, 5> kFireTexts = {{
    {"Button Caption", 171},
    {"Speed Caption", 172},
    {"Times Caption", 173},
    {"Speed Hint Caption", 174},
    {"Times Hint Caption", 175},
}};

// A number field's value as a block takes it: 0 when it is no number, at most 255.
std::uint8_t FieldByte(const QLineEdit* edit)
{
    // The text is trimmed before parsing. Example: " 12 " gives 12, "300" gives 255, "-4" gives 0
    // and "abc" gives 0.
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return static_cast<std::uint8_t>(ok ? std::clamp(value, 0, 255) : 0);
}

} // namespace

void TFormSetup::OpenKeyMode()
{
    // MarkSpeedField treats a stored palette as "marked", so dropping it here lets the field start
    // out unmarked.
    unmarkedSpeedPalette_.reset();
    SetKeyModeTexts();
    // The key word and the field are cleared so that ShowKeyRecord only refills them when the
    // record names a key.
    keyWord_ = 0;
    keyEdit_->clear();
    // Shortcut mode shows only the key field. The fire modes show speed and repeat, and keyboard
    // fire also puts the key field on "btn". Mouse fire leaves "btn" as the button that opens the
    // mouse menu.
    if (mode_ == kShortcut) {
        PlaceControl(skin_.get(), QStringLiteral("Single Key"), keyEdit_);
    } else {
        PlaceControl(skin_.get(), QStringLiteral("speed"), speedEdit_);
        PlaceControl(skin_.get(), QStringLiteral("times"), repeatEdit_);
        if (mode_ == kFireKeyboard)
            PlaceControl(skin_.get(), QStringLiteral("btn"), keyEdit_);
    }
    ShowKeyRecord();
    // Mouse fire types no key, so keyboard capture starts only in the other modes.
    if (mode_ != kFireButton)
        StartKeyField();
}

void TFormSetup::SetKeyModeTexts()
{
    if (mode_ == kShortcut) {
        SetLabel(skin_.get(), kNone, kTextNone);
        for (std::size_t i = 0; i < kModifierToggles.size(); ++i)
            SetTextCaption(skin_.get(), kModifierToggles[i], QLatin1String(kModifierNames[i]));
        SetLabel(skin_.get(), QStringLiteral("Caption Single Key"), kTextSingleKey);
        // MakeCheckButton is applied to "None" and then to the four modifier toggles, which
        // ShowCombinationToggles and OnKeyModeClick then read and set as checked states.
        skin_->MakeCheckButton(kNone, -1, false);
        skin_->MakeCheckButton(QStringList(kModifierToggles.begin(), kModifierToggles.end()), -1, false);
        return;
    }
    for (const auto& [control, text] : kFireTexts)
        SetLabel(skin_.get(), QLatin1String(control), text);
    if (mode_ == kFireButton) {
        // The menu is rebuilt on each opening with three choices. Each action's data is the choice
        // index that ChooseMouseButton reads back.
        mouseMenu_ = std::make_unique<QMenu>();
        for (int choice = 0; choice < 3; ++choice)
            mouseMenu_->addAction(Text(MouseButtonText(choice)))->setData(choice);
    }
}

// --- showing the record

void TFormSetup::ShowKeyRecord()
{
    const AssignmentRecord& record = session_->WorkingRecord();
    const ActionBlock block = record.Block();
    // A combination keeps its key last (index 4); every other kind keeps it first.
    const int keyWordIndex = block.Kind() == kCombinationKind ? kCombinationWords - 1 : 0;
    // The count check stops a block with too few events from being read past its end. Mouse fire
    // has no key name to show.
    if (block.Kind() != kMouseFireKind && block.EventCount() > keyWordIndex) {
        const EventWord word = block.Event(keyWordIndex);
        const QString name = KeyNameOfWord(word);
        keyEdit_->setText(name);
        // An unnamed word leaves keyWord_ at 0, so BuildKeyBlock later refuses a key fire with it.
        keyWord_ = name.isEmpty() ? 0 : word.Value();
    }
    // A combination has no speed or repeat, so it returns before those fields are filled.
    if (block.Kind() == kCombinationKind) {
        ShowCombinationToggles();
        return;
    }
    if (block.Kind() == kMouseFireKind) {
        mouseChoice_ = block.EventCount() > 0 ? MouseButtonChoiceOfWord(block.Event(0)) : 0;
        ShowMouseButton();
    }
    // The speed is the low byte of the second word, the pause that BuildFireBlock writes. Example:
    // 0xC014 shows 20.
    if (block.EventCount() > 1)
        ShowNumber(speedEdit_, block.Event(1).Value() & 0xFF);
    ShowNumber(repeatEdit_, block.RepeatByte());
}

// "None" down releases and locks the modifiers; up, they show the record's flags.
void TFormSetup::ShowCombinationToggles()
{
    const AssignmentRecord& record = session_->WorkingRecord();
    // With "None" down, all four toggles are disabled and unchecked, whatever flags the record
    // holds.
    skin_->SetChecked(kNone, record.SingleKey());
    for (std::size_t i = 0; i < kModifierToggles.size(); ++i) {
        skin_->SetEnabled(kModifierToggles[i], !record.SingleKey());
        skin_->SetChecked(kModifierToggles[i], !record.SingleKey() && record.Modifier(static_cast<int>(i)));
    }
}

void TFormSetup::ShowMouseButton()
{
    SetLabel(skin_.get(), QStringLiteral("btn"), MouseButtonText(mouseChoice_));
}

// --- clicks

void TFormSetup::OnKeyModeClick(const TSkinButton* control)
{
    if (!control)
        return;
    const QString& name = control->name;
    AssignmentRecord& record = session_->WorkingRecord();
    if (name == QLatin1String("Ok")) {
        // In a fire mode, a missing speed keeps the window open with the field marked.
        if (mode_ != kShortcut && !SpeedGiven())
            return;
        // A block that cannot be built closes the window as a cancel, and the record's block is
        // left unchanged.
        done(BuildKeyBlock() ? kResultOk : kResultCancel);
    } else if (name == QLatin1String("Cancel") || name == QLatin1String("Exit")) {
        done(kResultCancel);
    } else if (name == kNone) {
        record.SetSingleKey(skin_->IsChecked(kNone));
        ShowCombinationToggles();
    } else if (const auto toggle = std::ranges::find(kModifierToggles, name); toggle != kModifierToggles.end()) {
        record.SetModifier(static_cast<int>(toggle - kModifierToggles.begin()), skin_->IsChecked(name));
    } else if (name == QLatin1String("btn") && mode_ == kFireButton) {
        ChooseMouseButton();
    }
}

void TFormSetup::ChooseMouseButton()
{
    const TSkinButton* anchor = skin_->FindButton(QStringLiteral("btn"));
    // No anchor control or a dismissed menu leaves the choice unchanged.
    const QAction* chosen = anchor ? OpenPopupAtControl(mouseMenu_.get(), *skin_, *anchor, false) : nullptr;
    if (!chosen)
        return;
    mouseChoice_ = chosen->data().toInt();
    ShowMouseButton();
}

// --- building the block

// A fire action needs a pause of at least 1 ms: without one the field is
// marked and keeps the window open.
bool TFormSetup::SpeedGiven()
{
    if (FieldByte(speedEdit_) >= kMinimumSpeed)
        return true;
    MarkSpeedField(true);
    speedEdit_->setFocus(Qt::OtherFocusReason);
    return false;
}

void TFormSetup::MarkSpeedField(bool marked)
{
    // Marking twice in a row is ignored, so the red palette never replaces the saved normal one.
    if (marked == unmarkedSpeedPalette_.has_value())
        return;
    if (marked) {
        unmarkedSpeedPalette_ = speedEdit_->palette();
        QPalette palette = *unmarkedSpeedPalette_;
        palette.setColor(QPalette::Base, kRefusedField);
        speedEdit_->setPalette(palette);
    } else {
        // The saved palette is restored and cleared in one step, which returns the field to the
        // unmarked state.
        speedEdit_->setPalette(*std::exchange(unmarkedSpeedPalette_, std::nullopt));
    }
}

// The kind and action code stay as the menu's template set them.
bool TFormSetup::BuildKeyBlock()
{
    AssignmentRecord& record = session_->WorkingRecord();
    ActionBlock block = record.Block();
    bool built = false;
    switch (block.Kind()) {
    case kCombinationKind: built = BuildCombinationBlock(block); break;
    case kMouseFireKind: {
        // Both mouse words carry the same button bit; only the kind bits differ between press and
        // release.
        const auto button = static_cast<std::uint16_t>(MouseButtonBit(mouseChoice_));
        built = BuildFireBlock(block, kMouseDown | button, kMouseUp | button);
        break;
    }
    case kKeyFireKind:
        // A key fire needs a named key. The release word keeps the key's low 14 bits and sets the
        // release bits.
        built = keyWord_ != 0
            && BuildFireBlock(block, keyWord_, static_cast<std::uint16_t>((keyWord_ & kTypeMask) | kReleaseBits));
        break;
    default: break;
    }
    // The record takes the block only when it was built.
    if (built)
        record.SetBlock(block);
    return built;
}

bool TFormSetup::BuildCombinationBlock(ActionBlock& block)
{
    AssignmentRecord& record = session_->WorkingRecord();
    const bool single = skin_->IsChecked(kNone);
    std::array<std::uint16_t, 4> modifiers{};
    // With "None" down, all modifier words stay 0 and the record's modifier flags are left as they
    // were.
    for (std::size_t i = 0; i < kModifierToggles.size() && !single; ++i) {
        const bool down = skin_->IsChecked(kModifierToggles[i]);
        record.SetModifier(static_cast<int>(i), down);
        modifiers[i] = down ? kModifierWords[i] : 0;
    }
    // This refuses a combination with no key and no modifier, for example "None" down and an empty
    // key field.
    if (keyWord_ == 0 && std::ranges::all_of(modifiers, [](std::uint16_t word) { return word == 0; }))
        return false;
    // Modifiers that are up still take their slot as a 0 word. The key word may also be 0 when
    // only modifiers are held.
    for (std::size_t i = 0; i < modifiers.size(); ++i)
        block.SetEvent(static_cast<int>(i), EventWord(modifiers[i]));
    block.SetEvent(kCombinationWords - 1, EventWord(keyWord_));
    block.SetEventCount(kCombinationWords);
    block.SetRepeatByte(0);
    return true;
}

bool TFormSetup::BuildFireBlock(ActionBlock& block, std::uint16_t press, std::uint16_t release)
{
    // The pause is the delay kind OR the speed byte. Example: a speed of "20" gives 0xC014.
    const auto pause = static_cast<std::uint16_t>(kDelayWord | FieldByte(speedEdit_));
    // The same pause follows both the press and the release.
    const std::array<std::uint16_t, kFireWords> words = {press, pause, release, pause};
    for (int i = 0; i < kFireWords; ++i)
        block.SetEvent(i, EventWord(words[static_cast<std::size_t>(i)]));
    block.SetEventCount(kFireWords);
    block.SetRepeatByte(FieldByte(repeatEdit_));
    return true;
}

// --- the key field

void TFormSetup::StartKeyField()
{
    keyFieldCapturing_ = true;
    recorder_.SetKeyboardCapture(true, true);
    keyEdit_->setFocus(Qt::OtherFocusReason);
}

void TFormSetup::StopKeyField()
{
    // The exchange turns capture off only once, however often this is called.
    if (!std::exchange(keyFieldCapturing_, false))
        return;
    recorder_.SetKeyboardCapture(false, true);
}

bool TFormSetup::KeyFieldFocused() const
{
    // The field counts as focused only while capture runs and the field is both visible and
    // focused.
    return keyFieldCapturing_ && keyEdit_->isVisible() && keyEdit_->hasFocus();
}

void TFormSetup::KeyFieldTaken(const QString& name, std::uint16_t word)
{
    keyEdit_->setText(name);
    // Stores the captured word with its name. BuildKeyBlock uses this word, and a 0 word makes it
    // refuse.
    keyWord_ = word;
}

} // namespace j460
