// The light-sync dialog of the profile and entry window with its colour
// chooser, on a fake program that records what the devices were handed.
#include "FakeFormEditHost.h"
#include "common/CaptionContrast.h"
#include "common/SkinClick.h"

#include "app/LightSyncData.h"
#include "controls/ColorField.h"
#include "editors/ColourChooser.h"
#include "editors/FormEdit.h"
#include "editors/LightSyncControls.h"
#include "skin/ActionDepth.h"
#include "skin/ControlFactory.h"
#include "support/SystemHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace j460::test {
namespace {

// Tests of TFormEdit's light-sync dialog, opened on a LightSyncRecord with the synchronize skin.
// Every hand-off to the devices is recorded by the fake host and turned into a "record apply save
// group" string by Sent, so a whole sequence can be compared as a QStringList. Opening previews
// the record. Changes are previewed as they are made, and a cancel hands over no record at all.
// The caller's record changes only when Ok, captioned SAVE, closes the window. The helpers reach
// the skin and the colour chooser only while the window is shown.
const QString kSkin = QStringLiteral("skin_synchronize.ini");

// One hand-off to the devices as "record apply save group", the record in hex or "none".
QString Sent(const LightSyncRecord* record, int apply, int save, int group)
{
    // Hexing all kSize bytes lets two records compare as strings. For example, Sent(nullptr, 0, 0,
    // -1) gives "none 0 0 -1".
    const QString bytes = record
        ? QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(record->Bytes().data()), LightSyncRecord::kSize).toHex())
        : QStringLiteral("none");
    return QStringLiteral("%1 %2 %3 %4").arg(bytes).arg(apply).arg(save).arg(group);
}

class LightSyncEditorTest : public ::testing::Test
{
protected:
    // Opens the dialog on the record and runs the steps once it shows; the
    // window is cancelled afterwards unless the steps closed it.
    int Edit(LightSyncRecord& record, const std::function<void()>& steps)
    {
        QTimer showing;
        showing.setSingleShot(true);
        QObject::connect(&showing, &QTimer::timeout, &form, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            depthWhileShown = MessageBoxDepth().Value();
            // Shows what opening the window sent before any step ran.
            sentAtOpening = SentSoFar();
            steps();
            if (form.isVisible())
                form.reject();
        });
        showing.start(0);
        return form.EditLightSync(kSkin, record);
    }

    // Only usable while the window is shown: the form drops its skin once it closes.
    TSkin& Skin() const { return *form.Skin(); }
    ColourChooser& Chooser() const { return form.LightSync().Chooser(); }
    // The ASSERT ends only this helper, not the test that called it, so a failed click is reported
    // and the steps carry on.
    void Click(const char* control) { ASSERT_TRUE(ClickSkinControl(Skin(), QLatin1String(control))) << control; }
    bool Enabled(const char* control) const { return Skin().IsEnabled(QLatin1String(control)); }
    QString Caption(const char* control) const { return Skin().FindButton(QLatin1String(control))->caption; }
    // The chooser's number edits are the only centred edits of three digits.
    QLineEdit* ChannelEdit(int channel) const
    {
        // The edits are kept in findChildren order, and value() gives nullptr for a channel past
        // the end. The tests below show that channel 0 is red and channel 2 is blue.
        QList<QLineEdit*> edits;
        for (QLineEdit* edit : form.findChildren<QLineEdit*>()) {
            if (edit->maxLength() == 3)
                edits << edit;
        }
        return edits.value(channel);
    }
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        // An empty text clears the selection with Backspace. Any other text is typed over the
        // selection.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    void ChooseEffect(int effect)
    {
        // The effect menu is modal inside the click, so the pick is queued beforehand. The effect
        // value is used as the menu action index, so the menu must list the effects in value
        // order.
        QTimer::singleShot(0, [effect] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            menu->setActiveAction(menu->actions().at(effect));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        Click("Light Effect Select");
    }

    // What the devices were handed so far.
    QStringList SentSoFar() const
    {
        QStringList sent;
        for (const FakeFormEditHost::LightSyncSend& send : host.lightSyncSends)
            sent << Sent(send.record ? &*send.record : nullptr, send.apply, send.save, send.group);
        return sent;
    }

    FakeFormEditHost host;
    TFormEdit form{host, host};
    unsigned depthWhileShown = 0;
    QStringList sentAtOpening;
};

TEST_F(LightSyncEditorTest, EveryCaptionReadsAtFourAndAHalfToOne)
{
    LightSyncRecord record = LightSyncRecord::Default();
    Edit(record, [&] { EXPECT_EQ(FaintCaptions(Skin()).join(u", ").toStdString(), ""); });
}

// The record names groups 0x83, but the host reports only group 1 present, so only the keyboard
// icon is enabled and down. Trace of the sends: the opening preview, the Light trails preview,
// then "none 0 0 -1" on Cancel. The caller's record is left as it came.
TEST_F(LightSyncEditorTest, OpeningShowsTheRecordAndPreviewsItAndCancelWithdrawsThePreview)
{
    LightSyncRecord record = LightSyncRecord::Default();
    record.SetDeviceGroups(0x83); // keyboard, mouse and hub
    const LightSyncRecord before = record;
    QString title, save, effect;
    std::vector<bool> iconsEnabled, iconsDown;
    const int result = Edit(record, [&] {
        title = Caption("Caption Title");
        save = Caption("Ok");
        effect = Caption("Light Effect Select");
        for (const char* icon : {"Device Icon Keyboard", "Device Icon Mouse", "Device Icon Hub"}) {
            iconsEnabled.push_back(Enabled(icon));
            iconsDown.push_back(Skin().IsChecked(QLatin1String(icon)));
        }
        ChooseEffect(LightSyncRecord::kLightTrails);
        EXPECT_EQ(Caption("Light Effect Select"), QStringLiteral("Light trails"));
        Click("Cancel");
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(title, QStringLiteral("LIGHTING SYNCHRONIZATION"));
    EXPECT_EQ(save, QStringLiteral("SAVE"));
    EXPECT_EQ(effect, QStringLiteral("Breathe"));
    EXPECT_EQ(iconsEnabled, (std::vector<bool>{true, false, false})) << "only the keyboard is present";
    EXPECT_EQ(iconsDown, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(sentAtOpening, QStringList{Sent(&before, 0, 1, -1)});
    LightSyncRecord previewed = before;
    previewed.SetEffect(LightSyncRecord::kLightTrails);
    EXPECT_EQ(SentSoFar(), (QStringList{Sent(&before, 0, 1, -1), Sent(&previewed, 0, 1, -1), Sent(nullptr, 0, 0, -1)}));
    EXPECT_EQ(record, before) << "the caller's record is untouched";
    EXPECT_EQ(depthWhileShown, 1u);
    EXPECT_EQ(MessageBoxDepth().Value(), 0u);
    EXPECT_EQ(host.requests, (QStringList{"suspend", "resume"}));
}

// Colour controls are usable only for a single-colour effect that has a colour: All light and
// Breathe. Speed is off only for single-colour All light. Disabled slots show kNoColour instead of
// their swatch.
TEST_F(LightSyncEditorTest, ColourControlsAndSpeedAreUsableOnlyWhereTheEffectAndModeAllowThem)
{
    struct Case
    {
        std::uint8_t effect;
        bool multicolour;
        bool colour;
        bool speed;
    };
    const Case cases[] = {
        {LightSyncRecord::kAllLight, false, true, false},
        {LightSyncRecord::kBreathe, false, true, true},
        {LightSyncRecord::kColorfulCycle, false, false, true},
        {LightSyncRecord::kAllLight, true, false, true},
    };
    for (const Case& c : cases) {
        LightSyncRecord record = LightSyncRecord::Default();
        record.SetEffect(c.effect);
        record.SetMulticolour(c.multicolour);
        Edit(record, [&] {
            EXPECT_EQ(Enabled("Light Speed TrackBar"), c.speed) << int(c.effect) << c.multicolour;
            for (const char* control : {"red", "UserDef1", "current color", "AppendToUser", "custom color"})
                EXPECT_EQ(Enabled(control), c.colour) << control << ' ' << int(c.effect) << c.multicolour;
            EXPECT_EQ(ChannelEdit(0)->isVisible(), c.colour);
            EXPECT_EQ(Skin().FindButton(QStringLiteral("UserDef1"))->fillColour,
                      c.colour ? record.Swatch(0) : kNoColour);
        });
    }
}

TEST_F(LightSyncEditorTest, ChoosingColorfulCycleOrRgbModeTakesTheColourAway)
{
    LightSyncRecord record = LightSyncRecord::Default();
    // The colour edits hide and show again as the effect changes, and the RGB mode button takes
    // colour away just as Colorful cycle does.
    Edit(record, [&] {
        ChooseEffect(LightSyncRecord::kColorfulCycle);
        EXPECT_FALSE(Enabled("red"));
        EXPECT_FALSE(ChannelEdit(0)->isVisible());
        ChooseEffect(LightSyncRecord::kBreathe);
        EXPECT_TRUE(ChannelEdit(0)->isVisible());
        Click("Led RGB Mode");
        EXPECT_FALSE(Enabled("UserDef1"));
        EXPECT_FALSE(ChannelEdit(0)->isVisible());
    });
}

// Trace: starting from 0, "300" in red clamps to 255, giving the read-out FF0000 and the stored
// 0x000000FF with red in the low byte. "17" (0x11) in blue gives FF0011. Clearing red shows "0",
// 000011, and stores 0x00110000. ColourReadOut swaps the byte order, so 0x00CC8844 reads 4488CC.
TEST_F(LightSyncEditorTest, TypedNumbersAreClampedAndTheReadOutIsRedGreenBlue)
{
    LightSyncRecord record = LightSyncRecord::Default();
    record.SetColour(0x00000000);
    QStringList shown;
    std::vector<std::uint32_t> colours;
    Edit(record, [&] {
        Type(ChannelEdit(0), QStringLiteral("300"));
        shown << ChannelEdit(0)->text() << Caption("rgb_edit");
        colours.push_back(Chooser().CurrentColour());
        Type(ChannelEdit(2), QStringLiteral("17"));
        shown << Caption("rgb_edit");
        Type(ChannelEdit(0), QString());
        shown << ChannelEdit(0)->text() << Caption("rgb_edit");
        colours.push_back(Chooser().CurrentColour());
        EXPECT_EQ(Skin().FindButton(QStringLiteral("blue"))->trackPos, 17);
        EXPECT_EQ(Skin().FindButton(QStringLiteral("current color"))->fillColour, 0x00110000u);
        Click("Ok");
    });
    EXPECT_EQ(shown, (QStringList{"255", "FF0000", "FF0011", "0", "000011"}));
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{0x000000FF, 0x00110000}));
    EXPECT_EQ(record.Colour(), 0x00110000u);
    EXPECT_EQ(ColourReadOut(0x000000FF), QStringLiteral("FF0000"));
    EXPECT_EQ(ColourReadOut(0x00CC8844), QStringLiteral("4488CC"));
}

// Holding Ctrl through the fake key state makes a slot click store the current colour into that
// slot (UserDef4 is index 3) without sending anything. Each pass starts from the same record, so
// Cancel leaves the swatch as it was and Ok saves it.
TEST_F(LightSyncEditorTest, CtrlClickStoresTheColourInASlotWithoutPreviewAndOnlySavingKeepsIt)
{
    LightSyncRecord record = LightSyncRecord::Default();
    record.SetColour(0x00123456);
    const LightSyncRecord before = record;
    for (const bool save : {false, true}) {
        record = before;
        std::size_t sentBeforeCtrlClick = 0;
        Edit(record, [&] {
            sentBeforeCtrlClick = host.lightSyncSends.size();
            host.keys.control = true;
            Click("UserDef4");
            host.keys.control = false;
            EXPECT_EQ(host.lightSyncSends.size(), sentBeforeCtrlClick) << "nothing reaches the devices";
            EXPECT_EQ(Skin().FindButton(QStringLiteral("UserDef4"))->fillColour, 0x00123456u);
            EXPECT_EQ(Skin().FindButton(QStringLiteral("current color"))->fillColour, 0x00123456u);
            Click(save ? "Ok" : "Cancel");
        });
        EXPECT_EQ(record.Swatch(3), save ? 0x00123456u : before.Swatch(3)) << save;
    }
}

// Trace: slot 7 (index 6) is emptied. UserDef1 gives red and one preview. The empty UserDef7 gives
// black and keeps its kNoColour fill. Green 200 (0xC8) makes 0x0000C800, and append writes it into
// UserDef7 because that slot is down. Ok saves it as both swatch 6 and the colour.
TEST_F(LightSyncEditorTest, AUserSlotGivesItsColourAndAppendFillsTheSlotThatIsDownOrTheFirstEmptyOne)
{
    LightSyncRecord record = LightSyncRecord::Default();
    record.SetSwatch(6, kEmptyColourSlot);
    Edit(record, [&] {
        Click("UserDef1"); // red
        EXPECT_EQ(Chooser().CurrentColour(), 0x000000FFu);
        EXPECT_EQ(SentSoFar().size(), sentAtOpening.size() + 1) << "the slot's colour is previewed";
        Click("UserDef7"); // empty: black
        EXPECT_EQ(Chooser().CurrentColour(), 0u);
        EXPECT_EQ(Skin().FindButton(QStringLiteral("UserDef7"))->fillColour, kNoColour);
        Type(ChannelEdit(1), QStringLiteral("200"));
        Click("AppendToUser");
        EXPECT_EQ(Chooser().UserColours()[6], 0x0000C800u) << "into the slot that is down";
        Click("Ok");
    });
    EXPECT_EQ(record.Swatch(6), 0x0000C800u);
    EXPECT_EQ(record.Colour(), 0x0000C800u);

    // None down: the first empty slot goes down and takes the colour; with
    // none empty, appending is refused and the greyed "+" says why.
    record.SetSwatch(2, kEmptyColourSlot);
    // With slot 3 emptied and no slot down, append puts UserDef3 down and fills it. Once that slot
    // is unchecked there is no empty slot left, so append is refused. The "+" is then disabled and
    // shows its "nine" hint even while disabled, and choosing a slot makes it usable again.
    Edit(record, [&] {
        Click("AppendToUser");
        EXPECT_TRUE(Skin().IsChecked(QStringLiteral("UserDef3")));
        EXPECT_EQ(Chooser().UserColours()[2], 0x0000C800u);
        EXPECT_FALSE(Skin().FindButton(QStringLiteral("AppendToUser"))->showHint);
        Skin().SetChecked(QStringLiteral("UserDef3"), false);
        Click("AppendToUser");
        EXPECT_FALSE(Enabled("AppendToUser"));
        const TSkinButton& append = *Skin().FindButton(QStringLiteral("AppendToUser"));
        EXPECT_TRUE(append.showHint);
        EXPECT_TRUE(append.hintWhenDisabled);
        EXPECT_TRUE(append.hint.contains(QStringLiteral("nine"))) << append.hint.toStdString();
        Click("UserDef3");
        EXPECT_TRUE(Enabled("AppendToUser")) << "a chosen slot can be replaced";
        EXPECT_FALSE(Skin().FindButton(QStringLiteral("AppendToUser"))->showHint);
    });
}

// In standard mode the grid is enabled and the channel controls are not. A grid click only marks
// cell 10, and the colour field is ignored. In custom mode QColor(10, 20, 30) becomes 0x001E140A
// at once, but the preview waits for the kTimerMs timer to run out and then makes exactly one
// send.
TEST_F(LightSyncEditorTest, TheGridAndTheModeButtonsOnlyMarkAndTheFieldSettlesAfterItsTimer)
{
    LightSyncRecord record = LightSyncRecord::Default();
    Edit(record, [&] {
        EXPECT_FALSE(Enabled("[1][2]")) << "custom mode at opening";
        Click("standard color");
        EXPECT_TRUE(Enabled("[1][2]"));
        EXPECT_FALSE(Enabled("red"));
        Click("[1][2]");
        EXPECT_EQ(Chooser().GridCell(), 10);
        EXPECT_EQ(Chooser().CurrentColour(), record.Colour()) << "marking changes no colour";
        const std::size_t sent = host.lightSyncSends.size();
        auto* field = form.findChild<ColorField*>();
        field->SetColor(QColor(10, 20, 30));
        EXPECT_EQ(Chooser().CurrentColour(), record.Colour()) << "the field picks only in custom mode";
        Click("custom color");
        field->SetColor(QColor(10, 20, 30));
        EXPECT_EQ(Chooser().CurrentColour(), 0x001E140Au);
        EXPECT_EQ(host.lightSyncSends.size(), sent) << "not yet previewed";
        QTimer* timer = nullptr;
        // The timer is found by its interval; if several children match, the last one wins.
        for (QTimer* candidate : form.findChildren<QTimer*>())
            timer = candidate->interval() == ColourChooser::kTimerMs ? candidate : timer;
        ASSERT_TRUE(timer && timer->isActive());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }));
        EXPECT_EQ(host.lightSyncSends.size(), sent + 1);
    });
}

// An icon click previews only to that icon's group, which shows as group 0 for the keyboard. A
// device refresh previews to every group (-1) and enables the icons of groups now present. The
// saved groups are 0x3 once the mouse icon has been clicked.
TEST_F(LightSyncEditorTest, DeviceIconsPreviewToTheirGroupAndFollowDevicesComingAndGoing)
{
    LightSyncRecord record = LightSyncRecord::Default();
    Edit(record, [&] {
        Click("Device Icon Keyboard");
        EXPECT_TRUE(SentSoFar().last().endsWith(QStringLiteral(" 0 1 0"))) << "to group 0 only";
        host.groupsPresent = 0x3;
        form.RefreshLightSyncDevices(host.groupsPresent, true);
        EXPECT_TRUE(Enabled("Device Icon Mouse"));
        EXPECT_TRUE(SentSoFar().last().endsWith(QStringLiteral(" 0 1 -1")));
        Click("Device Icon Mouse");
        Click("Ok");
    });
    EXPECT_EQ(record.DeviceGroups(), 0x3u);
}

TEST_F(LightSyncEditorTest, ARecordWithValuesOutOfRangeOpensAndIsSavedAsItCame)
{
    // Effect, mode, brightness and speed are all set to 0xF7, and the colour gets a nonzero high
    // byte.
    LightSyncRecord record = LightSyncRecord::Default();
    for (const std::size_t offset : {0, 1, 2, 3}) // effect, mode, brightness, speed
        record.Bytes()[offset] = 0xF7;
    record.SetColour(0xFF123456);
    const LightSyncRecord before = record;
    QString effect = QStringLiteral("unset");
    EXPECT_EQ(Edit(record,
                   [&] {
                       effect = Caption("Light Effect Select");
                       Click("Ok");
                   }),
              1);
    // No menu entry matches the effect, so the caption is empty. Ok then saves the record byte for
    // byte as it came.
    EXPECT_EQ(effect, QString()) << "no effect of the menu";
    EXPECT_EQ(record, before);
}

} // namespace
} // namespace j460::test
