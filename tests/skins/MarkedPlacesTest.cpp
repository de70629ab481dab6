// Controls that only mark a place for the program lie over other controls or
// under what the program lays there: they never take a press, so the controls
// under them get their clicks, and their rectangles stay for the program.
#include "SkinFiles.h"
#include "common/SkinClick.h"

#include "skin/Skin.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

using namespace j460::skintest;

namespace {

class BuiltSkin
{
public:
    explicit BuiltSkin(const char* ini)
    {
        j460::SkinSource source;
        source.skinFolder = BuiltSkins().path() + u'/';
        source.iniName = QString::fromLatin1(ini);
        source.owner = &owner_;
        source.onClick = [this](j460::TSkin&, const j460::TSkinButton* control) {
            clicks_ << (control ? control->name : QStringLiteral("(selection)"));
        };
        skin_ = j460::LoadSkin(source);
        if (skin_)
            skin_->SetDragWindow(false);
    }

    const j460::TSkin* Skin() const { return skin_.get(); }

    // The names of the controls a click on the named one reaches, in order:
    // a press held by a second control would be let go as a click too.
    std::string ClickOn(const QString& name)
    {
        clicks_.clear();
        j460::test::ClickSkinControl(*skin_, name);
        return clicks_.join(QStringLiteral(", ")).toStdString();
    }

private:
    QWidget owner_;
    std::unique_ptr<j460::TSkin> skin_;
    QStringList clicks_;
};

TEST(MarkedPlaces, LeaveTheClicksToTheControlsInsideThem)
{
    BuiltSkin manager("skin_macro_manager.ini");
    ASSERT_TRUE(manager.Skin());
    for (const char* name : {"BUTTON_Start_Record", "BUTTON_Record_Start", "BUTTON_Record_Stop", "BUTTON_LoopTimes",
                             "BUTTON_Delay_ON_OFF"}) {
        ASSERT_TRUE(manager.Skin()->FindButton(QLatin1String(name))) << name;
        EXPECT_EQ(manager.ClickOn(QLatin1String(name)), name);
    }
}

TEST(MarkedPlaces, TakeNoClickAndKeepTheirRectangles)
{
    struct Place
    {
        const char* ini;
        const char* marker;
    };
    const Place places[] = {
        {"skin_main.ini", "Page Pos"},
        {"skin_main.ini", "Device Image"},
        {"J460/skin_backlight.ini", "Keyboard Pos"},
        {"skin_macro_manager.ini", "Page Insert Option"},
        {"skin_macro_manager.ini", "BUTTON_List_MacroName ItemHeight"},
        {"skin_macro_manager.ini", "BUTTON_List_key_sequence_ex_Device"},
    };
    for (const Place& place : places) {
        const QString name = QLatin1String(place.marker);
        BuiltSkin built(place.ini);
        ASSERT_TRUE(built.Skin()) << place.ini;
        const j460::TSkinButton* marker = built.Skin()->FindButton(name);
        ASSERT_TRUE(marker) << place.marker;
        EXPECT_EQ(marker->main.rect.ToQRect(), LoadSkinFile(QLatin1String(place.ini))->Find(name)->rect)
            << place.marker;
        EXPECT_EQ(built.ClickOn(name).find(place.marker), std::string::npos) << place.marker;
    }
}

} // namespace
