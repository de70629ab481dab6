// The fire windows: what they show, the mouse-button menu, the speed a fire
// needs and the block they build.
#include "editors/FireMode.h"

#include "controls/CenterEdit.h"
#include "editors/KeyField.h"
#include "editors/NumberField.h"
#include "macro/AssignmentDescription.h"
#include "macro/AssignmentEditor.h"
#include "skin/SkinnedPopupMenus.h"

#include <QMenu>

#include <algorithm>
#include <array>
#include <utility>

namespace j460 {
namespace {

constexpr std::uint16_t kMouseDown = 0x2000;
constexpr std::uint16_t kMouseUp = 0x6000;
constexpr std::uint16_t kDelayWord = 0xC000;
constexpr std::uint16_t kReleaseBits = 0x4000;
constexpr std::uint16_t kTypeMask = 0x3FFF;
constexpr int kFireWords = 4;
constexpr int kMinimumSpeed = 1;
const QColor kRefusedField(160, 32, 32);

// "Button", "Speed", "Frequency" and the two hints.
constexpr std::array<std::pair<const char*, int>, 5> kFireTexts = {{
    {"Button Caption", 171},
    {"Speed Caption", 172},
    {"Times Caption", 173},
    {"Speed Hint Caption", 174},
    {"Times Hint Caption", 175},
}};

// A number field's value as a block takes it: 0 when it is no number, at most 255.
std::uint8_t FieldByte(const NumberField& field)
{
    bool ok = false;
    const int value = field.Text().trimmed().toInt(&ok);
    return static_cast<std::uint8_t>(ok ? std::clamp(value, 0, 255) : 0);
}

} // namespace

FireMode::FireMode(Fired fired, AssignmentWindow& window, AssignmentRecord& record, KeyField& keyField,
                   NumberField& speed, NumberField& times)
    : fired_(fired), window_(window), record_(record), keyField_(keyField), speed_(speed), times_(times)
{
}

FireMode::~FireMode() = default;

bool FireMode::Open()
{
    unmarkedSpeedPalette_.reset();
    SetTexts();
    keyField_.Clear();
    PlaceFields();
    ShowRecord();
    if (fired_ == Fired::Key)
        keyField_.Start();
    return true;
}

void FireMode::Click(const QString& control)
{
    static constexpr ControlClick<FireMode> kClicks[] = {
        {"Ok", &FireMode::OkClicked},
        {"Cancel", &FireMode::CancelClicked},
        {"Exit", &FireMode::CancelClicked},
        {"btn", &FireMode::ButtonClicked},
    };
    DispatchClick(*this, kClicks, control);
}

void FireMode::Close()
{
    keyField_.Stop();
}

void FireMode::SetTexts()
{
    for (const auto& [control, text] : kFireTexts)
        window_.SetLabel(&window_.Skin(), QLatin1String(control), text);
    if (fired_ != Fired::MouseButton)
        return;
    mouseMenu_ = std::make_unique<QMenu>();
    for (int choice = 0; choice < 3; ++choice)
        mouseMenu_->addAction(window_.Text(MouseButtonText(choice)))->setData(choice);
}

void FireMode::PlaceFields()
{
    TSkin* skin = &window_.Skin();
    window_.PlaceControl(skin, QStringLiteral("speed"), speed_.Edit());
    window_.PlaceControl(skin, QStringLiteral("times"), times_.Edit());
    if (fired_ == Fired::Key)
        window_.PlaceControl(skin, QStringLiteral("btn"), keyField_.Edit());
    speed_.SetRange(kMinimumSpeed, 255, [this](int) { MarkSpeedField(false); });
    times_.SetRange(0, 255);
}

// The fired key or button is the block's first word, the speed the second's low byte.
void FireMode::ShowRecord()
{
    const ActionBlock block = record_.Block();
    if (fired_ == Fired::Key && block.EventCount() > 0)
        keyField_.ShowWord(block.Event(0));
    if (fired_ == Fired::MouseButton) {
        mouseChoice_ = block.EventCount() > 0 ? MouseButtonChoiceOfWord(block.Event(0)) : 0;
        ShowMouseButton();
    }
    if (block.EventCount() > 1)
        speed_.Show(block.Event(1).Value() & 0xFF);
    times_.Show(block.RepeatByte());
}

void FireMode::ShowMouseButton()
{
    window_.SetLabel(&window_.Skin(), QStringLiteral("btn"), MouseButtonText(mouseChoice_));
}

void FireMode::OkClicked(int)
{
    if (SpeedGiven())
        window_.Finish(BuildBlock() ? AssignmentEditor::kResultOk : AssignmentEditor::kResultCancel);
}

void FireMode::CancelClicked(int)
{
    window_.Finish(AssignmentEditor::kResultCancel);
}

// In the mouse-button window "btn" drops down the buttons; in the key window it holds the key field.
void FireMode::ButtonClicked(int)
{
    if (fired_ != Fired::MouseButton)
        return;
    TSkin& skin = window_.Skin();
    const TSkinButton* anchor = skin.FindButton(QStringLiteral("btn"));
    const QAction* chosen = anchor ? OpenPopupAtControl(mouseMenu_.get(), skin, *anchor, false) : nullptr;
    if (!chosen)
        return;
    mouseChoice_ = chosen->data().toInt();
    ShowMouseButton();
}

// A fire action needs a pause of at least 1 ms: without one the field is
// marked and keeps the window open.
bool FireMode::SpeedGiven()
{
    if (FieldByte(speed_) >= kMinimumSpeed)
        return true;
    MarkSpeedField(true);
    speed_.Edit()->setFocus(Qt::OtherFocusReason);
    return false;
}

void FireMode::MarkSpeedField(bool marked)
{
    if (marked == unmarkedSpeedPalette_.has_value())
        return;
    TCenterEdit* edit = speed_.Edit();
    if (marked) {
        unmarkedSpeedPalette_ = edit->palette();
        QPalette palette = *unmarkedSpeedPalette_;
        palette.setColor(QPalette::Base, kRefusedField);
        edit->setPalette(palette);
    } else {
        edit->setPalette(*std::exchange(unmarkedSpeedPalette_, std::nullopt));
    }
}

std::uint16_t FireMode::PressWord() const
{
    if (fired_ == Fired::Key)
        return keyField_.Word();
    return static_cast<std::uint16_t>(kMouseDown | MouseButtonBit(mouseChoice_));
}

// Press, pause, release, pause; the kind and action code stay as the menu's
// template set them, and a block of another kind is not this window's to build.
bool FireMode::BuildBlock()
{
    ActionBlock block = record_.Block();
    const std::uint8_t kind = fired_ == Fired::Key ? kKeyFireKind : kMouseFireKind;
    const std::uint16_t press = PressWord();
    if (block.Kind() != kind || press == 0)
        return false;
    const auto release = static_cast<std::uint16_t>(fired_ == Fired::Key ? (press & kTypeMask) | kReleaseBits
                                                                         : kMouseUp | (press & 0xFF));
    const auto pause = static_cast<std::uint16_t>(kDelayWord | FieldByte(speed_));
    const std::array<std::uint16_t, kFireWords> words = {press, pause, release, pause};
    for (int i = 0; i < kFireWords; ++i)
        block.SetEvent(i, EventWord(words[static_cast<std::size_t>(i)]));
    block.SetEventCount(kFireWords);
    block.SetRepeatByte(FieldByte(times_));
    record_.SetBlock(block);
    return true;
}

} // namespace j460
