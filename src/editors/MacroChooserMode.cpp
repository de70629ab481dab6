// The macro chooser: what it shows and what its controls do.
#include "editors/MacroChooserMode.h"

#include "editors/NumberField.h"
#include "macro/AssignmentEditor.h"

namespace j460 {
namespace {

// The repeat options are one radio group of the skin.
constexpr int kRepeatGroup = 1;

// Pairs of a control name and its text entry. Each repeat button takes the same entry as its
// caption.
constexpr std::pair<const char*, int> kChooserTexts[] = {
    {"Caption Macro Select", 193}, {"Caption Repeat Times", 163}, {"Caption Repeat Always", 164},
    {"Caption Repeat Break", 165}, {"Repeat Times", 163},         {"Repeat Always", 164},
    {"Repeat Break", 165},
};

// List order matches the repeat choices 0, 1 and 2 that Click passes and ShowOptions reads back.
const QStringList kRepeatButtons = {QStringLiteral("Repeat Times"), QStringLiteral("Repeat Always"),
                                    QStringLiteral("Repeat Break")};
const QString kMacroSelect = QStringLiteral("Macro Select");

} // namespace

MacroChooserMode::MacroChooserMode(AssignmentWindow& window, MacroPage& page, NumberField& repeat)
    : window_(window), page_(page), repeat_(repeat)
{
}

// The key's macro is selected when it is stored; otherwise none is.
bool MacroChooserMode::Open()
{
    // The page stays tied to this mode until Close passes nullptr.
    page_.Open(this);
    TSkin& skin = window_.Skin();
    for (const auto& [control, text] : kChooserTexts)
        window_.SetLabel(&skin, QLatin1String(control), text);
    skin.MakeCheckButton(kRepeatButtons, kRepeatGroup, false);
    // The repeat count field takes 0 to 255.
    repeat_.SetRange(0, 255);
    MacroEditSession& session = page_.Session();
    // The old selection is forgotten and the store reloaded before the working record's stored
    // index is looked up. When the store is empty, Open returns false and selects and shows
    // nothing.
    session.ForgetSelection();
    session.LoadMacroStore(true);
    const int stored = page_.StoredIndexOfWorkingRecord();
    if (page_.StoreIsEmpty())
        return false;
    page_.SelectStoredMacro(stored);
    page_.ShowRecord();
    session.RefreshMacroEditor(true);
    return true;
}

void MacroChooserMode::Click(const QString& control)
{
    // Exit acts as Cancel. The repeat entries pass their choice, 0 to 2, as the click's argument.
    static constexpr ControlClick<MacroChooserMode> kClicks[] = {
        {"Ok", &MacroChooserMode::OkClicked},
        {"Cancel", &MacroChooserMode::CancelClicked},
        {"Exit", &MacroChooserMode::CancelClicked},
        {"Macro Select", &MacroChooserMode::MacroSelectClicked},
        {"Repeat Times", &MacroChooserMode::RepeatModeClicked, 0},
        {"Repeat Always", &MacroChooserMode::RepeatModeClicked, 1},
        {"Repeat Break", &MacroChooserMode::RepeatModeClicked, 2},
    };
    DispatchClick(*this, kClicks, control);
}

void MacroChooserMode::Close()
{
    page_.Open(nullptr);
}

void MacroChooserMode::ShowOptions()
{
    // RepeatChoice indexes the buttons in list order.
    window_.Skin().SetChecked(kRepeatButtons[page_.RepeatChoice()], true);
}

void MacroChooserMode::NameShown(const QString& name)
{
    window_.Skin().SetCaption(kMacroSelect, name);
}

void MacroChooserMode::OkClicked(int)
{
    // Ok finishes as Ok only when BuildBlock succeeds. Otherwise the window finishes as Cancel.
    window_.Finish(page_.BuildBlock() ? AssignmentEditor::kResultOk : AssignmentEditor::kResultCancel);
}

void MacroChooserMode::CancelClicked(int)
{
    window_.Finish(AssignmentEditor::kResultCancel);
}

void MacroChooserMode::MacroSelectClicked(int)
{
    page_.ChooseFromMacroMenu(window_.Skin(), kMacroSelect);
}

void MacroChooserMode::RepeatModeClicked(int choice)
{
    page_.SetRepeatMode(choice);
}

} // namespace j460
