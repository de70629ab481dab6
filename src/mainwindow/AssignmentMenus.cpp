/*
 * Builds the key-assignment popup and the user key-usage popup once from their tables, with empty
 * captions, and keeps their actions so that captions and visibility can be changed later. Each
 * action carries a tag. Usage items get flag 0x10000 plus their usage code, template items of the
 * assignment menu get their table index plus one, and other items get 0; IsUsageTag, UsageCode and
 * ItemOfTag read these back. ApplyTexts fills captions for the current language, and ApplyDevice
 * hides what a device lacks. HandleAssignmentChoice sends a chosen item to the editor window, the
 * text-entry window or a direct template write; each path ends in SetKeyAssignment.
 */
#include "mainwindow/AssignmentMenus.h"

#include "device/ClassDevice.h"
#include "macro/AssignmentEditor.h"
#include "support/KeyNames.h"
#include "support/TextEntryEditor.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <array>

namespace j460 {
namespace {

// The flag sits above 16 bits, so the low 16 hold the usage code, and template tags (index plus
// one) stay below it.
constexpr MenuTag kUsageTagFlag = 0x10000;
// These are text ids for the KeyDisabled caption; ApplyDevice takes kTextPresetKey when the
// device's key-off is a preset key.
constexpr int kTextButtonOff = 77;
constexpr int kTextPresetKey = 292;
constexpr std::string_view kUserKeyUsage = "UserKeyUsage";
constexpr std::string_view kKeyDisabled = "KeyDisabled";

// Items that ask for a program or a text before they change the key.
struct TextEntryItem
{
    // Matched against the assignment table's component names.
    std::string_view component;
    const char* skin;
    // This is the text id of the hint shown in the entry window.
    int hint;
    bool launch; // the key's program path; else its text
};
constexpr std::array<TextEntryItem, 2> kTextEntryItems = {{
    {"AssignLaunch", "skin_lanuch_program.ini", 169, true},
    {"AssignString", "skin_send_string.ini", 170, false},
}};
// "Each press of the key starts the program or types the text given here."
constexpr int kTextSetUpHint = 178;

// Items the editor's window works out, in its mode and skin.
struct EditorItem
{
    std::string_view component;
    int mode;
    const char* skin;
};
constexpr std::array<EditorItem, 5> kEditorItems = {{
    {"HotKey", AssignmentEditor::kShortcut, "skin_shortcut.ini"},
    {"MouseBtnRepeat", AssignmentEditor::kFireButton, "skin_fire_button.ini"},
    {"KeyboardRepeat", AssignmentEditor::kFireKeyboard, "skin_fire_keyboard.ini"},
    {"MacroManagement", AssignmentEditor::kMacroManager, "skin_macro_manager.ini"},
    {"MacroSelect", AssignmentEditor::kSelectMacro, "skin_select_macro.ini"},
}};

// Shown only for devices with mouse actions.
constexpr std::array<std::string_view, 8> kMouseItems = {
    "MouseBtnLeft",   "MouseBtnRight", "MouseBtnMid", "MouseBtnLDBClick",
    "MouseBtnRepeat", "MouseBtn4B",    "MouseBtn5F",  "FireButton",
};

MenuTag UsageTag(std::uint16_t code)
{
    // For example, code 0x00E2 gives tag 0x100E2, and UsageCode turns it back into 0x00E2.
    return kUsageTagFlag | code;
}

bool IsGroup(std::span<const AssignmentMenuItem> menu, std::size_t index)
{
    // An item is a group when it has no template and the next item is deeper. A templated item
    // never opens a group.
    return !menu[index].hasTemplate && index + 1 < menu.size() && menu[index + 1].depth > menu[index].depth;
}

} // namespace

AssignmentMenus::AssignmentMenus() : usageMenu_(std::make_unique<QMenu>()), assignmentMenu_(std::make_unique<QMenu>())
{
    // The assignment menu's "UserKeyUsage" item fills a second copy of the usage menu, so every
    // usage entry ends up with two actions in usageItems_.
    FillUsageMenu(usageMenu_.get());
    FillAssignmentMenu();
}

AssignmentMenus::~AssignmentMenus() = default;

void AssignmentMenus::FillUsageMenu(QMenu* menu)
{
    for (const KeyUsageCategory& category : KeyUsageMenu()) {
        if (category.entries.empty()) {
            // A category without entries becomes a plain item tagged as usage code 0.
            captioned_.push_back({AddMenuItem(menu, QString(), UsageTag(0)), category.text});
            continue;
        }
        QMenu* group = menu->addMenu(QString());
        captioned_.push_back({group->menuAction(), category.text});
        for (const KeyUsageEntry& entry : category.entries) {
            if (entry.IsSeparator())
                group->addSeparator();
            else
                usageItems_.emplace_back(AddMenuItem(group, QString(), UsageTag(entry.code)), &entry);
        }
    }
}

void AssignmentMenus::FillAssignmentMenu()
{
    const std::span<const AssignmentMenuItem> items = AssignmentMenu();
    QMenu* group = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const AssignmentMenuItem& item = items[i];
        // Only the latest group is remembered: any item with depth above 0 goes into it, so just
        // one level of nesting is built.
        QMenu* parent = item.depth > 0 && group ? group : assignmentMenu_.get();
        QAction* action = nullptr;
        if (item.component == kUserKeyUsage) {
            QMenu* usages = parent->addMenu(QString());
            FillUsageMenu(usages);
            action = usages->menuAction();
        } else if (IsGroup(items, i)) {
            group = parent->addMenu(QString());
            action = group->menuAction();
        } else {
            // The index is stored plus one so that tag 0 means no template. For example, the item
            // at index 4 gets tag 5, and ItemOfTag(5) returns items[4].
            action = AddMenuItem(parent, QString(), item.hasTemplate ? static_cast<MenuTag>(i) + 1 : 0);
        }
        action->setVisible(item.visibleAtDesign);
        captioned_.push_back({action, item.caption});
        // One action is pushed per table item, keeping the same order; ActionNamed relies on this
        // to map a table index to its action.
        assignmentItems_.push_back(action);
    }
}

QAction* AssignmentMenus::ActionNamed(std::string_view component) const
{
    const std::span<const AssignmentMenuItem> items = AssignmentMenu();
    // The first item with that component wins; an unknown name gives nullptr, and callers skip it.
    const auto found = std::ranges::find(items, component, &AssignmentMenuItem::component);
    return found == items.end() ? nullptr : assignmentItems_[static_cast<std::size_t>(found - items.begin())];
}

void AssignmentMenus::ApplyTexts(const TextLookup& textById)
{
    // Captions are looked up on every call, so this can run again after a language change.
    for (const CaptionedAction& item : captioned_)
        item.action->setText(EscapeMenuText(textById(item.text)));
    for (const auto& [action, entry] : usageItems_)
        action->setText(EscapeMenuText(KeyUsageName(*entry, textById)));
}

void AssignmentMenus::ApplyDevice(const TClassDevice& device, const TextLookup& textById)
{
    const bool mouse = device.HasMouseActions();
    const auto show = [this](std::string_view component, bool visible) {
        if (QAction* action = ActionNamed(component))
            action->setVisible(visible);
    };
    // Mouse-only items need both mouse actions and the device's specific support.
    show("Dpi", mouse && device.HasDpiAction());
    show("ReportRate", mouse && device.HasReportRateAction());
    show("Shift", mouse && device.HasShiftAction());
    for (std::string_view component : kMouseItems)
        show(component, mouse);
    show(kUserKeyUsage, device.HasUserKeyUsage());
    if (QAction* keyOff = ActionNamed(kKeyDisabled))
        keyOff->setText(EscapeMenuText(textById(device.KeyOffIsPreset() ? kTextPresetKey : kTextButtonOff)));
}

bool AssignmentMenus::IsUsageTag(MenuTag tag)
{
    return (tag & kUsageTagFlag) != 0;
}

std::uint16_t AssignmentMenus::UsageCode(MenuTag tag)
{
    return static_cast<std::uint16_t>(tag & 0xFFFF);
}

const AssignmentMenuItem* AssignmentMenus::ItemOfTag(MenuTag tag)
{
    const std::span<const AssignmentMenuItem> items = AssignmentMenu();
    // Usage tags, 0 and values past the table are rejected; an item without a template also gives
    // nullptr.
    if (IsUsageTag(tag) || tag < 1 || tag > static_cast<MenuTag>(items.size()))
        return nullptr;
    const AssignmentMenuItem& item = items[static_cast<std::size_t>(tag - 1)];
    return item.hasTemplate ? &item : nullptr;
}

namespace {

// The fire dialogs start from the key's block alone, the others from its
// whole record; a key that held another action starts from the item's template.
bool EditInEditor(TClassDevice& device, const AssignmentMenuItem& item, int macroKey, const EditorItem& editorItem,
                  AssignmentEditor& editor)
{
    AssignmentRecord work;
    // A key without a record starts from this cleared one.
    work.Clear();
    if (const std::optional<AssignmentRecord> current = device.GetKeyAssignment(macroKey, -1)) {
        const bool blockOnly = editorItem.mode == AssignmentEditor::kFireButton
            || editorItem.mode == AssignmentEditor::kFireKeyboard;
        if (blockOnly)
            work.SetBlock(current->Block());
        else
            work = *current;
    }
    const ActionBlock itemTemplate = TemplateBlock(item);
    // A key that held another kind of action opens the editor on the item's template instead.
    if (work.Block().ActionCode() != itemTemplate.ActionCode())
        work.SetBlock(itemTemplate);
    // Nothing is written when the window is cancelled.
    if (editor.EditAssignment(QLatin1String(editorItem.skin), editorItem.mode, work) != AssignmentEditor::kResultOk)
        return false;
    return device.SetKeyAssignment(macroKey, work, -1);
}

QString KeyBuffer(const TClassDevice& device, int macroKey, const TextEntryItem& entry, int& index)
{
    // index is filled by the device with the key's buffer index.
    return entry.launch ? device.GetKeyLaunchPath(macroKey, index, -1) : device.GetKeyText(macroKey, index, -1);
}

bool SetKeyBuffer(TClassDevice& device, int macroKey, const TextEntryItem& entry, const QString& text)
{
    return entry.launch ? device.SetKeyLaunchPath(macroKey, text, -1) : device.SetKeyText(macroKey, text, -1);
}

// The key's block becomes the item's template with the key's index in the
// low byte of its first event, which the keyboard reports back when the key
// is pressed.
bool EnterKeyText(TClassDevice& device, const AssignmentMenuItem& item, int macroKey, const TextEntryItem& entry,
                  const AssignmentWindows& windows)
{
    std::optional<AssignmentRecord> record = device.GetKeyAssignment(macroKey, -1);
    int index = -1;
    const QString current = KeyBuffer(device, macroKey, entry, index);
    // This returns before any window opens when the key has no record or no buffer.
    if (!record || index < 0)
        return false;
    const TextLookup& text = windows.textById;
    if (windows.textEntry->EditText(QLatin1String(entry.skin), QString(), current, text(item.caption), text(entry.hint),
                                    text(kTextSetUpHint))
        != TextEntryEditor::kResultOk)
        return false;
    // The entry is cut to kMaxTextLength; an empty one leaves the buffer and the assignment
    // unchanged.
    const QString entered = windows.textEntry->EnteredText().left(TextEntryEditor::kMaxTextLength);
    // The buffer is written before the block. If SetKeyAssignment then fails, the buffer already
    // holds the new text.
    if (entered.isEmpty() || !SetKeyBuffer(device, macroKey, entry, entered))
        return false;
    ActionBlock block = TemplateBlock(item);
    // The low byte of the buffer index is ORed into event 0; index 3 adds 0x03.
    block.SetEvent(0, EventWord(static_cast<std::uint16_t>(block.Event(0).Value() | (index & 0xFF))));
    record->SetBlock(block);
    return device.SetKeyAssignment(macroKey, *record, -1);
}

} // namespace

bool HandleAssignmentChoice(TClassDevice& device, const AssignmentMenuItem& item, int macroKey,
                            const AssignmentWindows& windows)
{
    // Editor items are checked first, then text-entry items, then everything else as a direct
    // template write.
    const auto editorItem = std::ranges::find(kEditorItems, item.component, &EditorItem::component);
    // A missing window counts as no change.
    if (editorItem != kEditorItems.end())
        return windows.editor && EditInEditor(device, item, macroKey, *editorItem, *windows.editor);
    const auto entryItem = std::ranges::find(kTextEntryItems, item.component, &TextEntryItem::component);
    if (entryItem != kTextEntryItems.end())
        return windows.textEntry && EnterKeyText(device, item, macroKey, *entryItem, windows);
    std::optional<AssignmentRecord> record = device.GetKeyAssignment(macroKey, -1);
    if (!record)
        return false;
    // Only the block is replaced; the rest of the key's record stays.
    record->SetBlock(TemplateBlock(item));
    return device.SetKeyAssignment(macroKey, *record, -1);
}

} // namespace j460
