// The key-combination window: what it shows, what its toggles do and the
// block it builds.
#include "editors/CombinationMode.h"

#include "controls/CenterEdit.h"
#include "editors/KeyField.h"
#include "macro/AssignmentDescription.h"
#include "macro/AssignmentEditor.h"

#include <algorithm>
#include <array>

namespace j460 {
namespace {

// Text numbers handed to the window's Text for the "None" label and the key caption.
constexpr int kTextNone = 181;
constexpr int kTextSingleKey = 177;
// A combination block is five event words: four modifier words in toggle order, then the key.
constexpr int kCombinationWords = 5;
constexpr int kKeyWordIndex = kCombinationWords - 1;

const QString kNone = QStringLiteral("None");
// The skin's modifier toggles, in the order of the record's modifier flags.
const std::array<QString, 4> kModifierToggles = {QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("Alt"),
                                                 QStringLiteral("Win+")};

} // namespace

CombinationMode::CombinationMode(AssignmentWindow& window, AssignmentRecord& record, KeyField& keyField)
    : window_(window), record_(record), keyField_(keyField)
{
}

bool CombinationMode::Open()
{
    SetTexts();
    keyField_.Clear();
    // The key field is cleared before it is placed and before ShowRecord, so a block too short to
    // hold a key leaves it empty.
    window_.PlaceControl(&window_.Skin(), QStringLiteral("Single Key"), keyField_.Edit());
    ShowRecord();
    // Capture starts only after the record is shown; Close stops it. Open always returns true, so
    // this window always opens.
    keyField_.Start();
    return true;
}

void CombinationMode::Click(const QString& control)
{
    // The choice numbers 0 to 3 index kModifierToggles and the record's modifier flags.
    static constexpr ControlClick<CombinationMode> kClicks[] = {
        {"Ok", &CombinationMode::OkClicked},
        {"Cancel", &CombinationMode::CancelClicked},
        {"Exit", &CombinationMode::CancelClicked},
        {"None", &CombinationMode::NoneClicked},
        {"Ctrl", &CombinationMode::ModifierClicked, 0},
        {"Shift", &CombinationMode::ModifierClicked, 1},
        {"Alt", &CombinationMode::ModifierClicked, 2},
        {"Win+", &CombinationMode::ModifierClicked, 3},
    };
    DispatchClick(*this, kClicks, control);
}

void CombinationMode::Close()
{
    keyField_.Stop();
}

void CombinationMode::SetTexts()
{
    TSkin& skin = window_.Skin();
    window_.SetLabel(&skin, kNone, kTextNone);
    for (std::size_t i = 0; i < kModifierToggles.size(); ++i)
        skin.SetCaption(kModifierToggles[i], QLatin1String(kModifierNames[i]));
    window_.SetLabel(&skin, QStringLiteral("Caption Single Key"), kTextSingleKey);
    skin.MakeCheckButton(kNone, -1, false);
    skin.MakeCheckButton(QStringList(kModifierToggles.begin(), kModifierToggles.end()), -1, false);
}

// The key is the block's fifth word.
void CombinationMode::ShowRecord()
{
    const ActionBlock block = record_.Block();
    // A block with fewer than five words shows no key; the toggles are still shown.
    if (block.EventCount() > kKeyWordIndex)
        keyField_.ShowWord(block.Event(kKeyWordIndex));
    ShowToggles();
}

// "None" down releases and locks the modifiers; up, they show the record's flags.
void CombinationMode::ShowToggles()
{
    TSkin& skin = window_.Skin();
    skin.SetChecked(kNone, record_.SingleKey());
    for (std::size_t i = 0; i < kModifierToggles.size(); ++i) {
        // While "None" is down each modifier is greyed and shown up; the record's flags are not
        // changed by this.
        skin.SetEnabled(kModifierToggles[i], !record_.SingleKey());
        skin.SetChecked(kModifierToggles[i], !record_.SingleKey() && record_.Modifier(static_cast<int>(i)));
    }
}

void CombinationMode::OkClicked(int)
{
    // A block that cannot be built closes the window as cancelled, not left open.
    window_.Finish(BuildBlock() ? AssignmentEditor::kResultOk : AssignmentEditor::kResultCancel);
}

void CombinationMode::CancelClicked(int)
{
    window_.Finish(AssignmentEditor::kResultCancel);
}

void CombinationMode::NoneClicked(int)
{
    // Reads the toggle's state as the skin left it after the click.
    record_.SetSingleKey(window_.Skin().IsChecked(kNone));
    ShowToggles();
}

void CombinationMode::ModifierClicked(int modifier)
{
    record_.SetModifier(modifier, window_.Skin().IsChecked(kModifierToggles[static_cast<std::size_t>(modifier)]));
}

// The kind and action code stay as the menu's template set them; a block of
// another kind is not this window's to build.
bool CombinationMode::BuildBlock()
{
    ActionBlock block = record_.Block();
    if (block.Kind() != kCombinationKind)
        return false;
    const TSkin& skin = window_.Skin();
    // With "None" down the loop never runs: all four modifier words stay 0 and the record's
    // modifier flags keep their values.
    const bool single = skin.IsChecked(kNone);
    std::array<std::uint16_t, 4> modifiers{};
    for (std::size_t i = 0; i < kModifierToggles.size() && !single; ++i) {
        const bool down = skin.IsChecked(kModifierToggles[i]);
        record_.SetModifier(static_cast<int>(i), down);
        modifiers[i] = down ? kModifierWords[i] : 0;
    }
    // No key and no modifier gives nothing to assign, so the record's block is left as it was.
    if (!keyField_.HoldsKey() && std::ranges::all_of(modifiers, [](std::uint16_t word) { return word == 0; }))
        return false;
    // Example: Ctrl and Alt down with key K give words [Ctrl word, 0, Alt word, 0, K]; all four
    // slots are written, so an up modifier clears an old word.
    for (std::size_t i = 0; i < modifiers.size(); ++i)
        block.SetEvent(static_cast<int>(i), EventWord(modifiers[i]));
    block.SetEvent(kKeyWordIndex, EventWord(keyField_.Word()));
    block.SetEventCount(kCombinationWords);
    // The count is set to five and the repeat byte to 0 whatever the block held before.
    block.SetRepeatByte(0);
    record_.SetBlock(block);
    return true;
}

} // namespace j460
