#pragma once

#include "mainwindow/PopupMenus.h"
#include "model/AssignmentTemplates.h"
#include "model/KeyUsageMenu.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace j460 {

class AssignmentEditor;
class TClassDevice;
class TextEntryEditor;

// The key-assignment menu and the standalone user key-usage menu, made once
// from their tables. An item's tag tells what was chosen: a key usage (its
// code, "Preset key" being code 0) or a template of the assignment menu.
class AssignmentMenus
{
public:
    AssignmentMenus();
    ~AssignmentMenus();
    AssignmentMenus(const AssignmentMenus&) = delete;
    AssignmentMenus& operator=(const AssignmentMenus&) = delete;

    QMenu* UsageMenu() const { return usageMenu_.get(); }
    QMenu* KeyAssignmentMenu() const { return assignmentMenu_.get(); }

    // Captions in the current language, escaped.
    void ApplyTexts(const TextLookup& textById);
    // Which items the device offers, and how "Button off" is named.
    void ApplyDevice(const TClassDevice& device, const TextLookup& textById);

    static bool IsUsageTag(MenuTag tag);
    static std::uint16_t UsageCode(MenuTag tag);
    // The assignment menu item of a template tag, else nothing.
    static const AssignmentMenuItem* ItemOfTag(MenuTag tag);

private:
    struct CaptionedAction
    {
        QAction* action;
        int text;
    };
    void FillUsageMenu(QMenu* menu);
    void FillAssignmentMenu();
    QAction* ActionNamed(std::string_view component) const;

    std::unique_ptr<QMenu> usageMenu_;
    std::unique_ptr<QMenu> assignmentMenu_;
    std::vector<CaptionedAction> captioned_; // categories and assignment items
    std::vector<std::pair<QAction*, const KeyUsageEntry*>> usageItems_;
    std::vector<QAction*> assignmentItems_; // by index of AssignmentMenu()
};

// The windows a choice of the assignment menu may open, and the texts they show.
struct AssignmentWindows
{
    AssignmentEditor* editor = nullptr;   // macros, key combinations, fire actions
    TextEntryEditor* textEntry = nullptr; // the program a key launches, the text it types
    TextLookup textById;                  // the texts of the language in use
};

// Applies a choice of the assignment menu to a macro key of the current
// profile: its record's action block becomes the item's template, or the
// record the editor's window made of it for the items that open it; the
// program and text items store what the entry window took in the key's
// buffer and mark the block's first event with the key. False when nothing
// changed: a key without a record, a cancelled window, an empty entry, or no
// window to open.
bool HandleAssignmentChoice(TClassDevice& device, const AssignmentMenuItem& item, int macroKey,
                            const AssignmentWindows& windows);

} // namespace j460
