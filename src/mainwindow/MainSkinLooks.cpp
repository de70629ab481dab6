/*
 * Holds the main window's control looks in one constant table and applies them to a skin.
 * ApplyMainControlLooks walks the table in order, giving each control its look with an empty
 * caption, then makes page buttons into check buttons and hides or disables controls by their
 * flags; afterwards "Device Image" becomes a picture and the four page buttons are set as the page
 * tabs. FindMainControlLook searches the same table by name. MainClickTable and the page button
 * names are built once and kept for the run.
 */
#include "mainwindow/MainSkinLooks.h"

#include "skin/Skin.h"

namespace j460 {
namespace {

using L = ControlLook;
using namespace colour;

// "Page1" to "Page4" start hidden and "Update Button" starts disabled, through their flags.
constexpr ControlLook kLooks[] = {
    {"Language", 0, 10, true, kGrey, kLight, kRed, kGrey, 0},
    {"Page1", 0, 14, true, kGrey, kLight, kWhite, kDark, L::kPageButton | L::kHidden},
    {"Page2", 0, 14, true, kGrey, kLight, kWhite, kDark, L::kPageButton | L::kHidden},
    {"Page3", 0, 14, true, kGrey, kLight, kWhite, kDark, L::kPageButton | L::kHidden},
    {"Page4", 0, 14, true, kGrey, kLight, kWhite, kDark, L::kPageButton | L::kHidden},
    {"Profile Select", 0, 14, true, kGrey, kLight, kWhite, kDark, L::kMultiLine},
    // "Profile Management" and "Light Sync" at 12 points like the commands at
    // the foot, so that their long captions keep to one line.
    {"Profile Management", 0, 12, true, kGrey, kLight, kRed, kDark, L::kMultiLine},
    {"Mode Select", 0, 14, true, kGrey, kLight, kWhite, kDark, L::kMultiLine | L::kHidden},
    {"Device Caption1", 0, 10, true, kGrey, kGrey, kGrey, kGrey, L::kStatic | L::kMultiLine | L::kAutoFit},
    {"Device Caption", 1, 10, true, kGrey, kGrey, kGrey, kGrey, L::kStatic | L::kAutoFit},
    {"Page Caption", -1, 10, true, kGrey, kGrey, kGrey, kGrey, L::kStatic | L::kAutoFit},
    {"Device Select Popup", 0, 14, true, kGrey, kLight, kWhite, kGrey, L::kMultiLine},
    {"SW/FW Version", -1, 10, true, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kMultiLine | L::kAutoFit},
    {"SW Version", 0, 10, true, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kMultiLine | L::kAutoFit},
    {"HW Version", 0, 10, true, kWhite, kWhite, kWhite, kWhite, L::kStatic | L::kAutoFit},
    {"Not Support Caption", 0, 14, true, kYellow, kYellow, kYellow, kYellow, L::kStatic | L::kMultiLine | L::kAutoFit},
    {"Ok", 0, 12, true, kGrey, kLight, kWhite, kDark, 0},
    {"Apply", 0, 12, true, kGrey, kLight, kWhite, kDark, 0},
    {"Cancel", 0, 12, true, kGrey, kLight, kWhite, kDark, 0},
    {"Reset", 0, 12, true, kGrey, kLight, kWhite, kDark, 0},
    {"Import", 0, 12, true, kGrey, kLight, kWhite, kDark, 0},
    {"Export", 0, 12, true, kGrey, kLight, kWhite, kDark, 0},
    {"RESET DEFAULT", 0, 12, true, kGrey, kLight, kWhite, kDark, 0},
    {"Update Tool", 0, 7, false, kWhite, kWhite, kWhite, kWhite, 0},
    {"Update Button", 0, 12, true, kYellow, kLight, kWhite, kDark, L::kDisabled},
    {"Light Sync", 0, 12, true, kGrey, kLight, kWhite, kDark, L::kMultiLine},
    {"Web", 0, 10, true, kGrey, kLight, kRed, kGrey, L::kAutoFit},
};

} // namespace

std::span<const ControlLook> MainControlLooks()
{
    return kLooks;
}

const ControlLook* FindMainControlLook(const QString& name)
{
    // Linear search returning the first entry with that name; a name not in the table, such as
    // "Min" or "Exit" of the click table, gives nullptr.
    for (const ControlLook& look : kLooks) {
        if (name == QLatin1String(look.name))
            return &look;
    }
    return nullptr;
}

void ApplyMainControlLooks(TSkin& skin)
{
    for (const ControlLook& look : kLooks) {
        const QString name = QLatin1String(look.name);
        SetLabelWithLook(skin, look, QString());
        // A look can carry several flags; each is applied in turn.
        if (look.flags & L::kPageButton)
            skin.MakeCheckButton(name, 0, false);
        if (look.flags & L::kHidden)
            skin.SetVisible(name, false);
        if (look.flags & L::kDisabled)
            skin.SetEnabled(name, false);
    }
    skin.MakePicture(QStringLiteral("Device Image"), QString());
    // The tabs are set after the loop, when each page button has already become a check button.
    skin.SetPageTabs(PageButtonNames());
}

const QStringList& MainClickTable()
{
    // Holds 22 names, the same count as TForm1's kClickActions.
    static const QStringList names = {
        QStringLiteral("Min"),
        QStringLiteral("Exit"),
        QStringLiteral("Ok"),
        QStringLiteral("Apply"),
        QStringLiteral("Cancel"),
        QStringLiteral("Help"),
        QStringLiteral("Web"),
        QStringLiteral("Page Pos"),
        QStringLiteral("Language"),
        QStringLiteral("Prev Device Page"),
        QStringLiteral("Next Device Page"),
        QStringLiteral("Profile Select"),
        QStringLiteral("Profile Management"),
        QStringLiteral("Update Tool"),
        QStringLiteral("Device Select Popup"),
        QStringLiteral("RESET DEFAULT"),
        QStringLiteral("Reset"),
        QStringLiteral("Import"),
        QStringLiteral("Export"),
        QStringLiteral("Light Sync"),
        QStringLiteral("Update Button"),
        QStringLiteral("Mode Select"),
    };
    return names;
}

QString PageButtonName(int index)
{
    // Index 0 gives "Page1", index 3 "Page4".
    return QStringLiteral("Page%1").arg(index + 1);
}

const QStringList& PageButtonNames()
{
    static const QStringList names = {PageButtonName(0), PageButtonName(1), PageButtonName(2), PageButtonName(3)};
    return names;
}

} // namespace j460
