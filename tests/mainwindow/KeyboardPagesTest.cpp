/*
 * Exercises the keyboard's picture and its Performance, Backlight and Assignment pages through a
 * started main-window rig with a simulated keyboard. Each test acts as a user would: ClickAt feeds
 * mouse reports to a skin, ChooseInNextMenu arms a timer that picks an item from the popup the
 * next click opens, and Settle lets the window finish before checks run. Results are checked in
 * three places: the current profile's settings block, the transfers the simulated keyboard saw
 * (rendered by Sent as "cmd"/"set" lines), and the keyboard's memory or the stored profile file.
 * Tests that count transfers clear the keyboard's log first, so that earlier traffic is not
 * counted.
 */
#include "../model/TestBlocks.h"
#include "FakeTextEntryEditor.h"
#include "common/CaptionContrast.h"
#include "MainWindowRig.h"
#include "common/PaintRecorder.h"

#include "mainwindow/KeyboardPages.h"
#include "model/KeyList.h"
#include "model/ProfileStore.h"
#include "model/SettingsTables.h"
#include "sim/KeyboardMemory.h"
#include "support/SystemHelpers.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace j460::test {
namespace {

using Kind = sim::SeenTransfer::Kind;

// The rig with the keyboard's pages at hand.
class KeyboardPagesTest : public ::testing::Test
{
protected:
    // A fresh started rig for every test. The assertion stops the test before any helper can
    // dereference a null page set, because every helper reaches the pages through ModelPages().
    void SetUp() override
    {
        rig = MainWindowRig::Started();
        ASSERT_NE(rig->window->ModelPages(), nullptr);
    }

    // static_cast does no runtime check, so this relies on the rig putting the keyboard under test
    // at device index 0.
    TClassDevice5316& Keyboard() const { return static_cast<TClassDevice5316&>(*rig->shell->DeviceAt(0)); }
    // kKeyboardPicture selects the shared keyboard picture. Any other index is passed to
    // Skin(index), so Page(kBacklight) and the others reach the page skins.
    TSkin& Page(int index) const
    {
        const KeyboardPages& pages = *rig->window->ModelPages();
        return index == KeyboardPages::kKeyboardPicture ? *pages.Picture() : *pages.Skin(index);
    }
    const TSkinButton& Control(int page, const QString& name) const { return *Page(page).FindButton(name); }
    // Returns a copy of the current profile's settings, read at call time. Tests call it again
    // after each action instead of holding it, except where a snapshot is wanted, as with `before`
    // in the key-mode test.
    SettingsBlock Settings() const { return Keyboard().Profiles().Profile(Keyboard().CurrentProfile()).Settings(); }

    void ShowPage(int index)
    {
        rig->window->ShowPage(index);
        rig->Settle();
    }

    // A null offset clicks the centre of the control's main rect; any other offset is measured
    // from the rect's top-left. For a rect with left 100, top 40 and size 60x20, no offset gives
    // (130,50). QPoint(0,0) is null, so an explicit (0,0) offset also lands on the centre.
    void ClickAt(int page, const QString& name, QPoint offset = {})
    {
        const SkinRect r = Control(page, name).main.rect;
        const QPoint point = offset.isNull() ? QPoint(r.left + r.Width() / 2, r.top + r.Height() / 2)
                                             : QPoint(r.left, r.top) + offset;
        // The point stays fixed while the second argument goes false, true, false, so the page
        // gets a press and a release with no movement in between.
        Page(page).MouseReport(point, false, true);
        Page(page).MouseReport(point, true, true);
        Page(page).MouseReport(point, false, true);
        // The click can open menus, send transfers or repaint, and all of that must be finished
        // before the caller asserts.
        rig->Settle();
    }

    // Events processed until the condition holds or the time is up.
    static void ProcessEventsUntil(int milliseconds, const std::function<bool()>& done)
    {
        // done() is tested before the clock, so a condition that is already true returns without
        // processing any events. Each pass processes events for up to 10 ms, so the limit can be
        // overrun by about one pass.
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Reads of the key colours (feature report 0x13) since the transfers were cleared.
    long ColourReads() const
    {
        // Only GetFeature transfers whose first byte is 0x13 are counted; set and output transfers
        // never are. The count is only meaningful relative to the caller's last
        // ClearSeenTransfers.
        return std::ranges::count_if(rig->keyboard.SeenTransfers(), [](const sim::SeenTransfer& transfer) {
            return transfer.kind == Kind::GetFeature && static_cast<std::uint8_t>(transfer.bytes[0]) == 0x13;
        });
    }

    bool AwaitColourReads(long count)
    {
        // Waits up to ten seconds. The count is checked once more after the wait, so a read that
        // arrives at the limit still counts, and that result is what the caller asserts on.
        ProcessEventsUntil(10000, [&] { return ColourReads() >= count; });
        return ColourReads() >= count;
    }

    // Moves a track bar's thumb to its right end.
    void DragToEnd(int page, const QString& name)
    {
        // Clicks one pixel inside the track's right edge, half-way down. For a 200x16 track this
        // is offset (199,8) from its top-left. The tests rely on a click at that spot setting the
        // track bar to its maximum.
        const SkinRect r = Control(page, name).main.rect;
        ClickAt(page, name, QPoint(r.Width() - 1, r.Height() / 2));
    }

    // The next popup menu that opens within the test chooses the first item
    // with this text (submenus searched); nothing else in it is touched.
    void ChooseInNextMenu(const QString& text)
    {
        // Assigning a new timer destroys any earlier one, so only the latest choice stays armed.
        // The timer has to run from the event loop because the popup opens during the ClickAt that
        // follows, while the test itself is still inside that call.
        menuChooser = std::make_unique<QTimer>();
        menuChooser->setInterval(5);
        QObject::connect(menuChooser.get(), &QTimer::timeout, menuChooser.get(), [this, text] {
            // On each tick the timer keeps polling until a QMenu is the active popup; an active
            // popup that is not a QMenu is ignored.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopping the timer first means one armed choice acts on one menu. If no menu ever
            // opens, the timer keeps polling until it is destroyed with the test.
            menuChooser->stop();
            // If no item matches, the menu is still closed, so the test carries on with nothing
            // chosen instead of hanging on an open popup.
            if (QAction* item = FindItem(menu, text))
                item->trigger();
            menu->close();
        });
        menuChooser->start();
    }

    // Searches depth first. A submenu is searched at its own place in the order, before any later
    // items of its parent, and the first match in that order wins. An item that owns a submenu is
    // never matched by its own text.
    static QAction* FindItem(QMenu* menu, const QString& text)
    {
        for (QAction* item : menu->actions()) {
            if (item->menu()) {
                if (QAction* found = FindItem(item->menu(), text))
                    return found;
            } else if (item->text() == text) {
                return item;
            }
        }
        return nullptr;
    }

    // Commands and feature writes the keyboard saw: "cmd 21", "set 44".
    QStringList Sent() const
    {
        // Output transfers are shown from byte 1 and SetFeature transfers from byte 0, as two
        // lowercase hex digits; an output whose byte 1 is 0x21 becomes "cmd 21". GetFeature reads
        // are left out, so key-colour polling never shows up here.
        QStringList lines;
        for (const sim::SeenTransfer& transfer : rig->keyboard.SeenTransfers()) {
            const auto byte = [&](int i) { return static_cast<std::uint8_t>(transfer.bytes[i]); };
            if (transfer.kind == Kind::Output)
                lines << QStringLiteral("cmd %1").arg(byte(1), 2, 16, QChar(u'0'));
            else if (transfer.kind == Kind::SetFeature)
                lines << QStringLiteral("set %1").arg(byte(0), 2, 16, QChar(u'0'));
        }
        return lines;
    }

    QString Text(int n) const { return rig->window->TextById(n); }

    // The first key that can be reassigned and is no macro key; kKeyListSize when none is.
    int FirstOrdinaryKey() const
    {
        // Skips keys whose remap index is negative and keys that have a macro-key index of zero or
        // more. The loop stops at kKeyListSize, which is why callers assert that the result is
        // below it.
        int key = 0;
        while (key < kKeyListSize
               && (Keyboard().Keys().RemapIndex(key) < 0 || Keyboard().Keys().MacroKeyIndex(key) >= 0))
            ++key;
        return key;
    }

    // Owns the window and the simulated keyboard; SetUp builds a new one for every test.
    std::unique_ptr<MainWindowRig> rig;
    // Declared after rig, so it is destroyed before the rig and its window are.
    std::unique_ptr<QTimer> menuChooser; // ends with the test
};

// Every key in kKeyList must exist on the picture, and only the space key is not a colour overlay.
// Absent keys and indicator lamps start hidden, the lamps are still overlays, and the Enter key
// names its extension part as its partner.
TEST_F(KeyboardPagesTest, TheKeyboardPictureMakesEveryKeyButSpaceAnOverlayAndHidesAbsentKeysAndLamps)
{
    const TSkin& picture = Page(KeyboardPages::kKeyboardPicture);
    for (int key = 0; key < kKeyListSize; ++key) {
        const TSkinButton* button = picture.FindButton(QLatin1String(kKeyList[static_cast<std::size_t>(key)].data()));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->kind == SkinKind::ColorOverlay, key != kSpaceKeyIndex) << key;
    }
    for (std::string_view name : kAbsentKeyNames)
        EXPECT_FALSE(picture.FindButton(QLatin1String(name.data()))->visible);
    for (std::string_view name : kIndicatorNames) {
        EXPECT_FALSE(picture.FindButton(QLatin1String(name.data()))->visible);
        EXPECT_EQ(picture.FindButton(QLatin1String(name.data()))->kind, SkinKind::ColorOverlay);
    }
    EXPECT_EQ(picture.FindButton(QStringLiteral("KEY_ENTER"))->partnerName, QStringLiteral("KEY_ENTER_EXT"));
}

// Checks the state as started. Escape's fill matches the keyboard's own key colour, its overlay
// strength follows the current brightness through BrightnessFactor, and the effect control shows
// the starting effect.
TEST_F(KeyboardPagesTest, TheBacklightPageShowsTheKeyboardsOwnKeyColours)
{
    ShowPage(KeyboardPages::kBacklight);
    const TSkin& picture = Page(KeyboardPages::kKeyboardPicture);
    const int escape = KeyListIndex("KEY_ESC");
    EXPECT_EQ(picture.FindButton(QStringLiteral("KEY_ESC"))->fillColour, Keyboard().Keys().KeyColour(escape));
    EXPECT_EQ(picture.FindButton(QStringLiteral("KEY_ESC"))->overlayStrength,
              BrightnessFactor(Settings().Brightness()));
    EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect")).caption,
              QStringLiteral("Flow by direction"));
}

// The preview finds the picture's keys once per picture: pages built again
// (a skin or language change) get their colours all the same, and the
// window shows what the picture holds.
TEST_F(KeyboardPagesTest, KeyColoursReachTheScreenAfterThePagesAreBuiltAgain)
{
    // Builds the pages a second time, on top of the ones the rig built. A zero result means
    // nothing was built, so the test stops there.
    ASSERT_NE(Keyboard().BuildPages(QString(), rig->window.get(), 0, 0), 0);
    ShowPage(KeyboardPages::kBacklight);
    Keyboard().ShowKeyColourPreview(true);
    rig->Settle();
    const TSkin& picture = Page(KeyboardPages::kKeyboardPicture);
    const int escape = KeyListIndex("KEY_ESC");
    EXPECT_EQ(picture.FindButton(QStringLiteral("KEY_ESC"))->fillColour, Keyboard().Keys().KeyColour(escape));
    // grab() renders the image widget as it is drawn on screen. Both images are converted to
    // RGB32, so a difference in alpha format alone cannot fail the comparison.
    const QImage shown = picture.Image()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, picture.Working().convertToFormat(QImage::Format_RGB32));
}

TEST_F(KeyboardPagesTest, ConstantlyBrightFromTheEffectMenuIsSentAndTakesSpeedAndColoursAway)
{
    ShowPage(KeyboardPages::kBacklight);
    rig->keyboard.ClearSeenTransfers();
    ChooseInNextMenu(QStringLiteral("Constantly bright"));
    ClickAt(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect"));

    // Choosing Constantly bright stores effect 7 for the current key mode and turns user lighting
    // off.
    EXPECT_EQ(Settings().Effect(Settings().KeyMode()), 7);
    EXPECT_FALSE(Settings().UserLighting());
    const QStringList sent = Sent();
    // Checks the order of the sends: "cmd 21" comes first, "set 44" appears at least once, and
    // "cmd 22" comes right after the last "set 44". For [cmd 21, set 44, cmd 22], lastIndexOf
    // gives 1 and indexOf gives 2, so the check passes; without "cmd 22", indexOf gives -1 and the
    // check fails.
    ASSERT_GE(sent.size(), 3);
    EXPECT_EQ(sent.first(), QStringLiteral("cmd 21"));
    EXPECT_TRUE(sent.contains(QStringLiteral("set 44")));
    EXPECT_EQ(sent.indexOf(QStringLiteral("cmd 22")), sent.lastIndexOf(QStringLiteral("set 44")) + 1);
    // Byte 6 is the byte that ChangeSetting(6, …) sets as the effect elsewhere in this file.
    // Seeing 7 there shows the write reached the simulated keyboard's memory.
    EXPECT_EQ(rig->keyboard.Memory().SettingsRegion()[6], 7);

    const TSkinButton& speed = Control(KeyboardPages::kBacklight, QStringLiteral("Speed"));
    EXPECT_EQ(speed.trackPos, 0);
    EXPECT_FALSE(speed.enabled);
    // All nine colour boxes end up disabled and unchecked, because this effect takes no colour.
    for (int box = 1; box <= 9; ++box) {
        const TSkinButton& colour = Control(KeyboardPages::kBacklight, QStringLiteral("Basic Color%1").arg(box));
        EXPECT_FALSE(colour.enabled) << box;
        EXPECT_FALSE(colour.checked) << box;
    }
    EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect")).caption,
              QStringLiteral("Constantly bright"));
}

// Key mode 9 lies outside the modes the pages offer effects for. The effect caption is empty and
// speed is disabled. A click on the effect control opens no menu, so the armed "Red" choice never
// fires, and the settings bytes and the sends stay as they were.
TEST_F(KeyboardPagesTest, AKeyModeOutOfRangeOffersNoEffect)
{
    ShowPage(KeyboardPages::kBacklight);
    // ChangeSetting writes byte 5 in the keyboard's memory, and ReportSettings makes the window
    // read it back. The KeyMode assertion confirms that byte 5 is the key mode.
    ASSERT_TRUE(rig->keyboard.ChangeSetting(5, 9));
    ASSERT_TRUE(rig->keyboard.ReportSettings());
    rig->Settle();
    ASSERT_EQ(Settings().KeyMode(), 9);
    EXPECT_TRUE(Control(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect")).caption.isEmpty());
    EXPECT_FALSE(Control(KeyboardPages::kBacklight, QStringLiteral("Speed")).enabled);

    const SettingsBlock before = Settings();
    rig->keyboard.ClearSeenTransfers();
    ChooseInNextMenu(QStringLiteral("Red")); // would choose, were the menu opened
    ClickAt(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect"));
    EXPECT_TRUE(std::ranges::equal(Settings().Bytes(), before.Bytes()));
    EXPECT_FALSE(Sent().contains(QStringLiteral("cmd 21")));
}

// Each case sets one control, then checks the same byte in the profile's settings and in the
// keyboard's memory, and checks that the sends start with "cmd 21". Brightness (byte 0) and Speed
// (byte 3) are expected at their maximums after a click at the right end. Basic Color4 sets byte 2
// to 3, its zero-based box index.
TEST_F(KeyboardPagesTest, SlidersAndColourBoxesChangeTheSettingsAndAreSent)
{
    ShowPage(KeyboardPages::kBacklight);
    struct Case
    {
        const char* control;
        bool drag;
        int byte;
        int value;
    };
    for (const Case& c : {Case{"Brightness", true, 0, kMaxBrightness}, Case{"Speed", true, 3, kMaxEffectSpeed},
                          Case{"Basic Color4", false, 2, 3}}) {
        rig->keyboard.ClearSeenTransfers();
        if (c.drag) {
            // Clicking near the left end first means the later click at the right end is always a
            // change, whatever the starting value. The log is then cleared again, so only the
            // second click's sends are checked.
            ClickAt(KeyboardPages::kBacklight, QLatin1String(c.control), QPoint(1, 10)); // to the start first
            rig->keyboard.ClearSeenTransfers();
            DragToEnd(KeyboardPages::kBacklight, QLatin1String(c.control));
        } else {
            ClickAt(KeyboardPages::kBacklight, QLatin1String(c.control));
        }
        EXPECT_EQ(Settings().Data()[static_cast<std::size_t>(c.byte)], c.value) << c.control;
        EXPECT_EQ(rig->keyboard.Memory().SettingsRegion()[static_cast<std::size_t>(c.byte)], c.value) << c.control;
        EXPECT_TRUE(Sent().startsWith(QStringLiteral("cmd 21"))) << c.control;
    }
    EXPECT_TRUE(Control(KeyboardPages::kBacklight, QStringLiteral("Basic Color4")).checked);
    EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Color Preview G")).caption, QStringLiteral("255"));
}

// The preview, its numbers and the colour panel show the chosen colour; with
// multicolour there is no single colour to show, as with no colour at all.
// They follow the profile too.
TEST_F(KeyboardPagesTest, TheColourPreviewFollowsTheChosenColourAndShowsNoneForMulticolour)
{
    ShowPage(KeyboardPages::kBacklight);
    // Checks the preview's fill and the red number's text. It also checks that the number is
    // enabled exactly when a single colour is shown; `box` labels any failure.
    const auto expectPreview = [this](std::uint32_t colour, const char* red, const char* box) {
        EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Color Preview")).fillColour, colour) << box;
        const TSkinButton& number = Control(KeyboardPages::kBacklight, QStringLiteral("Color Preview R"));
        EXPECT_EQ(number.caption, QLatin1String(red)) << box;
        EXPECT_EQ(number.enabled, colour != kNoColour) << box;
    };
    ClickAt(KeyboardPages::kBacklight, QStringLiteral("Basic Color1"));
    expectPreview(kBasicColours[0], "255", "Basic Color1");
    ClickAt(KeyboardPages::kBacklight, QStringLiteral("Basic Color9"));
    // Box 9 is the multicolour box, so it shows kNoColour with an empty, disabled number.
    expectPreview(kNoColour, "", "Basic Color9");
    ClickAt(KeyboardPages::kBacklight, QStringLiteral("Basic Color4"));
    expectPreview(kBasicColours[3], "0", "Basic Color4");

    // Profile index 1 gets multicolour while profile 0 keeps box 4. Switching between them must
    // show each profile's own choice, so the preview is rebuilt from the selected profile and not
    // carried over from the last click.
    Keyboard().SelectProfile(1);
    rig->Settle();
    ClickAt(KeyboardPages::kBacklight, QStringLiteral("Basic Color9"));
    Keyboard().SelectProfile(0);
    rig->Settle();
    expectPreview(kBasicColours[3], "0", "profile 1");
    Keyboard().SelectProfile(1);
    rig->Settle();
    expectPreview(kNoColour, "", "profile 2");
}

// Colour boxes that cannot be chosen look it, like their greyed caption.
TEST_F(KeyboardPagesTest, ColourBoxesLookUnusableWhenTheEffectHasNoColour)
{
    ShowPage(KeyboardPages::kBacklight);
    const TSkin& page = Page(KeyboardPages::kBacklight);
    // Samples the middle of box 1's text rect. Red at 255 before and below 128 after Constantly
    // bright shows the box is actually drawn dimmed, not only flagged as disabled.
    const SkinRect well = Control(KeyboardPages::kBacklight, QStringLiteral("Basic Color1")).textRect;
    const QPoint middle(well.left + well.Width() / 2, well.top + well.Height() / 2);
    const auto redShown = [&] { return qRed(page.Image()->Picture().pixel(middle)); };
    ASSERT_EQ(redShown(), 255);
    ChooseInNextMenu(QStringLiteral("Constantly bright"));
    ClickAt(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect"));
    EXPECT_LT(redShown(), 128);
}

TEST_F(KeyboardPagesTest, UserLightingShowsTheUserColourAndPlainGreyRainbowBox)
{
    ShowPage(KeyboardPages::kBacklight);
    // Setting byte 10 to 1 turns user lighting on, as the UserLighting assertion then confirms.
    ASSERT_TRUE(rig->keyboard.ChangeSetting(10, 1));
    ASSERT_TRUE(rig->keyboard.ReportSettings());
    rig->Settle();
    ASSERT_TRUE(Settings().UserLighting());
    const int userColour = Keyboard().Profiles().Profile(Keyboard().CurrentProfile()).UserColour();
    const TSkinButton& rainbow = Control(KeyboardPages::kBacklight, QStringLiteral("Basic Color9"));
    // With user lighting on, the rainbow box loses its rainbow and is filled with plain grey
    // 0x323232. Of the nine boxes, exactly the profile's user colour is checked.
    EXPECT_FALSE(rainbow.rainbow);
    EXPECT_EQ(rainbow.fillColour, 0x323232u);
    for (int box = 0; box < 9; ++box)
        EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Basic Color%1").arg(box + 1)).checked,
                  box == userColour)
            << box;
    EXPECT_FALSE(Control(KeyboardPages::kBacklight, QStringLiteral("Speed")).enabled);
    // The speed control is disabled, but the picture's keys stay enabled, because in this mode
    // clicking a key changes its colour.
    EXPECT_TRUE(Page(KeyboardPages::kKeyboardPicture).FindButton(QStringLiteral("KEY_A"))->enabled);

    // A key click now sends a user-lighting change.
    rig->keyboard.ClearSeenTransfers();
    ClickAt(KeyboardPages::kKeyboardPicture, QStringLiteral("KEY_A"));
    EXPECT_TRUE(Sent().contains(QStringLiteral("cmd 21")));
}

TEST_F(KeyboardPagesTest, AKeyClickOnTheBacklightPageWithoutUserLightingSendsNothing)
{
    ShowPage(KeyboardPages::kBacklight);
    rig->keyboard.ClearSeenTransfers();
    ClickAt(KeyboardPages::kKeyboardPicture, QStringLiteral("KEY_A"));
    // The sends are joined into the failure message, so an unexpected transfer is named.
    EXPECT_TRUE(Sent().isEmpty()) << Sent().join(u',').toStdString();
}

TEST_F(KeyboardPagesTest, KeyColoursArePolledWhileTheWindowIsShownAndNotWhileItIsHidden)
{
    ShowPage(KeyboardPages::kBacklight);
    // Polling is expected only while the window is shown and active, so the window is activated
    // and that is asserted first. Waiting for two reads shows that polling repeats and does not
    // happen just once.
    rig->window->activateWindow();
    ASSERT_TRUE(rig->window->isActiveWindow());
    rig->keyboard.ClearSeenTransfers();
    EXPECT_TRUE(AwaitColourReads(2));

    // Hidden, eight poll intervals pass without a read.
    rig->window->hide();
    rig->keyboard.ClearSeenTransfers();
    // Waits the full 400 ms, since the condition is never true. By the comment above, 400 ms is
    // eight intervals, so the poll interval is 50 ms.
    ProcessEventsUntil(400, [] { return false; });
    EXPECT_EQ(ColourReads(), 0);
}

// Every poll reads the keys' colours, but only the keys whose colour changed
// are repainted: a poll that reads the same colours repaints nothing.
TEST_F(KeyboardPagesTest, APollRepaintsOnlyWhenTheKeysColoursChanged)
{
    // The effect clock is captured by reference, so the keyboard's colours change only when the
    // test advances keyboardTime.
    std::uint32_t keyboardTime = 0; // the keyboard's effect stands still until moved on
    rig->keyboard.SetTimeSource([&keyboardTime] { return keyboardTime; });
    // Byte 6 set to 0 selects a moving effect, so the key colours depend on the clock.
    ASSERT_TRUE(rig->keyboard.ChangeSetting(6, 0)); // a moving effect
    ShowPage(KeyboardPages::kBacklight);
    rig->window->activateWindow();
    ASSERT_TRUE(rig->window->isActiveWindow());
    rig->keyboard.ClearSeenTransfers();
    // The first read after activation may repaint. processEvents lets that paint finish before the
    // recorder starts watching.
    ASSERT_TRUE(AwaitColourReads(1));
    QCoreApplication::processEvents();

    PaintRecorder recorder(Page(KeyboardPages::kKeyboardPicture).Image());
    rig->keyboard.ClearSeenTransfers();
    // With the clock frozen, two more polls read the same colours and must cause no paint at all.
    ASSERT_TRUE(AwaitColourReads(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.Paints(), 0);

    // Advancing the clock by 700 moves the effect on, so the next read returns changed colours.
    // The test then waits up to a second for a paint.
    keyboardTime += 700;
    rig->keyboard.ClearSeenTransfers();
    ASSERT_TRUE(AwaitColourReads(1));
    ProcessEventsUntil(1000, [&] { return recorder.Paints() > 0; });
    const SkinRect key = Control(KeyboardPages::kKeyboardPicture, QStringLiteral("KEY_A")).homeRect;
    // Painted() is compared as a region, and contains(QRect) needs the whole of KEY_A's home rect
    // to be covered.
    EXPECT_TRUE(recorder.Painted().contains(key.ToQRect())) << "a changed key is shown";
}

TEST_F(KeyboardPagesTest, RepeatSpeedAtTheTopShowsThirtyKeysASecondAndSendsNothing)
{
    // Repeat speed and delay are expected to change the profile only: after both drags, Sent()
    // must be empty.
    ShowPage(KeyboardPages::kPerformance);
    rig->keyboard.ClearSeenTransfers();
    DragToEnd(KeyboardPages::kPerformance, QStringLiteral("Repeat Speed"));
    EXPECT_EQ(Keyboard().Profiles().Profile(Keyboard().CurrentProfile()).RepeatSpeed(), kMaxRepeatSpeed);
    // At the top of its track the speed caption is its label, Text(100), followed by "...30.00
    // T/S.". The delay caption at its right end ends in "...1.00 Sec.".
    EXPECT_EQ(Control(KeyboardPages::kPerformance, QStringLiteral("Repeat Speed Caption")).caption,
              Text(100) + QStringLiteral("...30.00 T/S."));
    DragToEnd(KeyboardPages::kPerformance, QStringLiteral("Repeat Delay"));
    EXPECT_EQ(Control(KeyboardPages::kPerformance, QStringLiteral("Repeat Delay Caption")).caption,
              Text(95) + QStringLiteral("...1.00 Sec."));
    // The long delay is the slow end, under the track's right end.
    EXPECT_EQ(Control(KeyboardPages::kPerformance, QStringLiteral("Fast Caption")).caption, Text(98));
    // The slow end's caption is Text(99), shown under the track's right end.
    EXPECT_EQ(Control(KeyboardPages::kPerformance, QStringLiteral("Slow Caption")).caption, Text(99));
    EXPECT_TRUE(Sent().isEmpty()) << Sent().join(u',').toStdString();
}

// "fast" and "bright" end where their track bars end, in every language.
TEST_F(KeyboardPagesTest, CaptionsAtATracksFarEndEndWithTheTrack)
{
    struct Case
    {
        int page;
        const char* caption;
        const char* track;
    };
    const Case cases[] = {
        {KeyboardPages::kPerformance, "Fast Caption", "Repeat Delay"},
        {KeyboardPages::kPerformance, "Repeat Speed Fast Caption", "Repeat Speed"},
        {KeyboardPages::kBacklight, "Brightness Light Caption", "Brightness"},
        {KeyboardPages::kBacklight, "Speed Fast Caption", "Speed"},
    };
    // The rightmost column where the caption's text was drawn.
    const auto textEnd = [this](int page, const QString& name) {
        const TSkin& skin = Page(page);
        const SkinRect r = Control(page, name).textRect;
        for (int x = r.right - 1; x >= r.left; --x)
            for (int y = r.top; y < r.bottom; ++y)
                if (skin.Working().pixel(x, y) != skin.NormalBitmap().pixel(x, y))
                    return x;
        // If nothing was drawn, the result is one column left of the rect, which fails the range
        // check below.
        return r.left - 1;
    };
    for (LanguageId language : {LanguageId::English, LanguageId::SimplifiedChinese, LanguageId::TraditionalChinese}) {
        // SetLanguage takes the int value of LanguageId. Settling lets all four captions be laid
        // out again before they are measured.
        rig->window->SetLanguage(static_cast<int>(language));
        rig->Settle();
        for (const Case& c : cases) {
            const int trackEnd = Control(c.page, QLatin1String(c.track)).main.rect.right;
            const int end = textEnd(c.page, QLatin1String(c.caption));
            // The text must end no more than 8 pixels left of the track's right edge and must not
            // reach it. For a track ending at x=300, a last column from 292 to 299 passes.
            EXPECT_GE(end, trackEnd - 8) << c.caption << ' ' << static_cast<int>(language);
            EXPECT_LT(end, trackEnd) << c.caption << ' ' << static_cast<int>(language);
        }
    }
}

// The repeat test is a field of the skin: as tall as its control, on the
// field's own colour, its text clear of the left edge.
TEST_F(KeyboardPagesTest, TheRepeatTestFieldFillsItsPlace)
{
    ShowPage(KeyboardPages::kPerformance);
    // The test field is taken to be the first visible QLineEdit among the window's children.
    const auto edits = rig->window->findChildren<QLineEdit*>();
    const auto shown = std::ranges::find_if(edits, [](const QLineEdit* edit) { return edit->isVisible(); });
    ASSERT_NE(shown, edits.end());
    QLineEdit& edit = **shown;
    const TSkin& page = Page(KeyboardPages::kPerformance);
    const SkinRect field = Control(KeyboardPages::kPerformance, QStringLiteral("Repeat Delay Test")).main.rect;
    // The control's rect is in page-image coordinates. Translating it by the image's position puts
    // it in the coordinates the edit's geometry is compared in.
    const QRect place = field.ToQRect().translated(page.Image()->pos());
    EXPECT_TRUE(place.contains(edit.geometry()));
    // The edit may be at most 2 pixels shorter than its place.
    EXPECT_GE(edit.height(), place.height() - 2);

    edit.setText(QStringLiteral("WWWW"));
    const QImage look = edit.grab().toImage();
    // The background is sampled at the field's horizontal centre, 2 pixels below its top. The left
    // four columns of the grabbed edit, holding wide text, must match it in RGB, so no frame or
    // text reaches the left edge.
    const QRgb ground = page.NormalBitmap().pixel(field.left + field.Width() / 2, field.top + 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < look.height(); ++y)
            ASSERT_EQ(look.pixel(x, y) & 0xFFFFFF, ground & 0xFFFFFF) << x << ',' << y;
}

// Checks default captions on all three pages, and that "Dis win" starts out checked.
TEST_F(KeyboardPagesTest, PagesShowTheirCaptions)
{
    EXPECT_EQ(Control(KeyboardPages::kPerformance, QStringLiteral("Test Repeat Caption")).caption,
              QStringLiteral("Test Repeat Delay Speed"));
    EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Brightness Dark Caption")).caption,
              QStringLiteral("dim"));
    EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Color Preview R Caption")).caption,
              QStringLiteral("R:"));
    EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect UserMode")).caption,
              QStringLiteral("Customize-1"));
    EXPECT_EQ(Control(KeyboardPages::kAssignment, QStringLiteral("MacroLabel4")).caption, QStringLiteral("G4"));
    EXPECT_EQ(Control(KeyboardPages::kAssignment, QStringLiteral("G Mode Option Swap WASD")).caption,
              QStringLiteral("Exchange keys (WASD & arrow keys)"));
    EXPECT_TRUE(Control(KeyboardPages::kAssignment, QStringLiteral("G Mode Option Dis win")).checked);
}

// The keyboard has no setting behind these: they are drawn disabled (their
// captions dimmed, where live captions are lifted to 4.5:1), a click
// changes and sends nothing, and the mouse over one shows why in the user's language.
TEST_F(KeyboardPagesTest, ControlsWithoutASettingAreDisabledAndSayWhy)
{
    const std::pair<int, const char*> controls[] = {
        {KeyboardPages::kPerformance, "Key Std Mode"},
        {KeyboardPages::kPerformance, "Key Game Mode"},
        {KeyboardPages::kBacklight, "LightEffect UserMode"},
        {KeyboardPages::kAssignment, "G Mode On"},
        {KeyboardPages::kAssignment, "G Mode Off"},
        {KeyboardPages::kAssignment, "G Mode Option Dis Alt_Tab"},
        {KeyboardPages::kAssignment, "G Mode Option Swap WASD"},
    };
    const QString english = QStringLiteral("This keyboard does not support this setting.");
    for (const auto& [page, name] : controls) {
        ShowPage(page);
        rig->keyboard.ClearSeenTransfers();
        // The checked state is recorded before the click, so the test can show that the click did
        // not toggle it.
        const bool checked = Control(page, QLatin1String(name)).checked;
        ClickAt(page, QLatin1String(name));
        const TSkinButton& control = Control(page, QLatin1String(name));
        EXPECT_FALSE(control.enabled) << name;
        EXPECT_EQ(control.checked, checked) << name;
        // After the click the pointer is still over the control, so it must be hot with its hint
        // showing, although the control is disabled.
        EXPECT_TRUE(control.main.hot) << name;
        EXPECT_TRUE(control.showHint) << name;
        EXPECT_EQ(control.hint, english) << name;
        // A caption contrast below kDimmedContrast is what makes these captions read as disabled
        // next to the live ones.
        EXPECT_LT(CaptionContrast(Page(page), control), kDimmedContrast) << name << " looks disabled";
        EXPECT_TRUE(Sent().isEmpty()) << name;
    }
    EXPECT_FALSE(Control(KeyboardPages::kPerformance, QStringLiteral("Key Std Mode")).checked);
    EXPECT_FALSE(Control(KeyboardPages::kAssignment, QStringLiteral("G Mode On")).checked);
    rig->window->SetLanguage(static_cast<int>(LanguageId::TraditionalChinese));
    rig->Settle();
    // After switching to Traditional Chinese, the same hint must be non-empty and differ from the
    // English text.
    const QString chinese = Control(KeyboardPages::kAssignment, QStringLiteral("G Mode Off")).hint;
    EXPECT_FALSE(chinese.isEmpty());
    EXPECT_NE(chinese, english);
}

TEST_F(KeyboardPagesTest, ALanguageChangeRecaptionsThePagesAndTheEffectMenu)
{
    ShowPage(KeyboardPages::kBacklight);
    rig->window->SetLanguage(static_cast<int>(LanguageId::SimplifiedChinese));
    rig->Settle();
    // Text(n) looks up a text by id in the current language. Id 275 must differ from the English
    // caption, so a language switch that failed stops the test here.
    const QString flow = Text(275);
    ASSERT_NE(flow, QStringLiteral("Flow by direction"));
    EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect")).caption, flow);
    EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Brightness Caption")).caption, Text(111));
    EXPECT_EQ(
        Control(KeyboardPages::kPerformance, QStringLiteral("Repeat Speed Caption")).caption.left(Text(100).size()),
        Text(100));
    ChooseInNextMenu(Text(268)); // "Constantly bright", in the new language
    ClickAt(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect"));
    // The Chinese menu item picks the same effect, 7, that the English one does.
    EXPECT_EQ(Settings().Effect(Settings().KeyMode()), 7);
}

// Asking for a page the keyboard does not have (where a fourth page button
// would lead) leaves the shown page shown and remembered, its keys usable and
// its captions following the language.
TEST_F(KeyboardPagesTest, APageThatDoesNotExistLeavesTheShownPageAsItIs)
{
    // Counts the picture's keys that are enabled. The count stands in for "keys usable on the
    // shown page" before and after the request.
    const auto usableKeys = [this] {
        return std::ranges::count_if(kKeyList, [this](std::string_view key) {
            return Page(KeyboardPages::kKeyboardPicture).IsEnabled(QLatin1String(key.data()));
        });
    };
    ShowPage(KeyboardPages::kAssignment);
    const auto usable = usableKeys();
    ASSERT_GT(usable, 0);
    // 3 names no page the keyboard has. The shown page stays Assignment and the same number of
    // keys stay enabled.
    ShowPage(3);
    EXPECT_EQ(Keyboard().ShownPage(), KeyboardPages::kAssignment);
    EXPECT_EQ(usableKeys(), usable);
    const QString english = Control(KeyboardPages::kAssignment, QStringLiteral("Macro Button1")).caption;
    rig->window->SetLanguage(static_cast<int>(LanguageId::SimplifiedChinese));
    rig->Settle();
    const QString chinese = Control(KeyboardPages::kAssignment, QStringLiteral("Macro Button1")).caption;
    EXPECT_EQ(chinese, Text(292)); // "Preset key"
    EXPECT_NE(chinese, english);
}

// A page remembered from an earlier run that the keyboard does not have
// gives way to one it has.
TEST(KeyboardPagesStart, ARememberedPageThatDoesNotExistFallsBackToOneThatDoes)
{
    // This rig is not started yet, so the config file can be written before MainInitialisation
    // reads it.
    MainWindowRig rig;
    // ConfigFile("") is the config directory, which is created before the file is written.
    ASSERT_TRUE(QDir().mkpath(rig.ConfigFile("")));
    QFile settings(rig.ConfigFile("config_J460.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // ActivePage=3 names a page the keyboard lacks. The window falls back to Assignment, with
    // Page3 checked and its caption shown.
    settings.write("[Setting]\r\nActiveProfile=0\r\nActivePage=3\r\n");
    settings.close();
    rig.window->MainInitialisation();
    rig.Settle();
    EXPECT_EQ(rig.window->CurrentDevice()->ShownPage(), KeyboardPages::kAssignment);
    EXPECT_TRUE(rig.Control("Page3").checked);
    EXPECT_EQ(rig.Caption("Page Caption"), QStringLiteral("Assignment"));
}

TEST_F(KeyboardPagesTest, AMacroKeyTakesATemplateFromTheAssignmentMenu)
{
    ShowPage(KeyboardPages::kAssignment);
    ChooseInNextMenu(QStringLiteral("Copy"));
    ClickAt(KeyboardPages::kAssignment, QStringLiteral("Macro Button2"));

    // Assignment index 1 belongs to Macro Button2, the key that was clicked.
    const ActionBlock block = Keyboard().GetKeyAssignment(1, -1)->Block();
    EXPECT_EQ(block.KindByte(), 6);
    EXPECT_EQ(block.ActionCode(), 36);
    EXPECT_EQ(block.Event(1).Value(), 0x0006);
    const int key = Keyboard().Keys().KeyOfMacroKey(1);
    // The current key mode's remap entry 15 is expected to hold 0 after the copy template is
    // taken.
    EXPECT_EQ(Keyboard().Profiles().Profile(Keyboard().CurrentProfile()).Remap().Entry(Settings().KeyMode(), 15), 0);
    EXPECT_EQ(Control(KeyboardPages::kAssignment, QStringLiteral("Macro Button2")).caption, QStringLiteral("Copy"));
    // The picture marks the key that carries this macro key as checked.
    EXPECT_TRUE(Page(KeyboardPages::kKeyboardPicture).FindButton(QLatin1String(kKeyList[key].data()))->checked);
}

TEST_F(KeyboardPagesTest, AnOrdinaryKeyTakesAKeyUsageAndShowsItAsACustomKey)
{
    ShowPage(KeyboardPages::kAssignment);
    const int key = FirstOrdinaryKey();
    ASSERT_LT(key, kKeyListSize);
    const int remapIndex = Keyboard().Keys().RemapIndex(key);
    const QString name = QLatin1String(kKeyList[static_cast<std::size_t>(key)].data());
    ChooseInNextMenu(QStringLiteral("F1"));
    ClickAt(KeyboardPages::kKeyboardPicture, name);

    // Choosing F1 stores 0x3A in the key's remap entry for the current key mode.
    EXPECT_EQ(
        Keyboard().Profiles().Profile(Keyboard().CurrentProfile()).Remap().Entry(Settings().KeyMode(), remapIndex),
        0x3A);
    const TSkinButton& button = *Page(KeyboardPages::kKeyboardPicture).FindButton(name);
    EXPECT_TRUE(button.checked);
    // The hint is the custom-key text Text(293) followed by the name of the chosen key.
    EXPECT_EQ(button.hint, Text(293) + QStringLiteral(": F1"));
}

TEST_F(KeyboardPagesTest, DialogItemsOfTheAssignmentMenuChangeNothingWithoutTheirWindow)
{
    ShowPage(KeyboardPages::kAssignment);
    // A copy of the assignment is taken before the click so its bytes can be compared afterwards.
    const AssignmentRecord before = *Keyboard().GetKeyAssignment(0, -1);
    ChooseInNextMenu(Text(76)); // "Launch Program"
    ClickAt(KeyboardPages::kAssignment, QStringLiteral("Macro Button1"));
    // No text entry editor is set by this test, and choosing Launch Program must leave the
    // assignment's bytes unchanged.
    EXPECT_TRUE(std::ranges::equal(Keyboard().GetKeyAssignment(0, -1)->Bytes(), before.Bytes()));
}

TEST_F(KeyboardPagesTest, AMacroKeyThatLaunchesAProgramIsCaptionedWithItsFileName)
{
    FakeTextEntryEditor entry;
    // The fake editor answers the path prompt with this path, and the caption later shows only its
    // file name.
    entry.entered = QStringLiteral("/usr/games/tetris");
    rig->window->SetTextEntryEditor(&entry);
    ShowPage(KeyboardPages::kAssignment);
    ChooseInNextMenu(Text(76)); // "Launch Program"
    ClickAt(KeyboardPages::kAssignment, QStringLiteral("Macro Button1"));
    // The editor is a local of this test while the window lives on in the rig, so the pointer is
    // cleared before the local goes away.
    rig->window->SetTextEntryEditor(nullptr);

    EXPECT_EQ(Keyboard().GetKeyAssignment(0, -1)->Block().Event(0).Value(), 0x3080);
    EXPECT_EQ(Control(KeyboardPages::kAssignment, QStringLiteral("Macro Button1")).caption, QStringLiteral("tetris"));
}

// The keyboard went away while the window was open: the assignment waits in
// the profile file and reaches the keyboard when it comes back.
TEST_F(KeyboardPagesTest, AnAssignmentMadeWhileTheKeyboardIsAwayReachesItWhenItComesBack)
{
    FakeTextEntryEditor entry;
    entry.entered = QStringLiteral("/usr/games/tetris");
    // Unplugs the keyboard while the editor is open, so the assignment is finished with no
    // keyboard present.
    entry.whileOpen = [this] {
        rig->keyboard.Unplug();
        rig->Settle();
    };
    rig->window->SetTextEntryEditor(&entry);
    ShowPage(KeyboardPages::kAssignment);
    const int mode = Settings().KeyMode();
    ChooseInNextMenu(Text(76)); // "Launch Program"
    ClickAt(KeyboardPages::kAssignment, QStringLiteral("Macro Button1"));
    rig->window->SetTextEntryEditor(nullptr);
    // Exactly one prompt shows the menu item asked for the path once.
    ASSERT_EQ(entry.calls.size(), 1u);

    // Profile 0's file must already hold the launch path and the block, written while the keyboard
    // was away.
    const std::optional<ProfileRecord> stored = ReadProfileFile(ProfileFilePath(rig->ConfigFile(""), 0));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->LaunchPath(mode, 0), entry.entered);
    EXPECT_EQ(stored->Assignment(mode, 0).Block().Event(0).Value(), 0x3080);

    rig->keyboard.Plug();
    rig->Settle();
    std::array<std::uint8_t, 4> block{};
    // Action blocks start at kActionAddress plus mode × kMacroKeys × 256, so this reads macro key
    // 0's block for the current mode. With mode 1 the read starts at kActionAddress + kMacroKeys ×
    // 256.
    ASSERT_TRUE(rig->keyboard.Memory().Read(
        static_cast<std::uint16_t>(sim::KeyboardMemory::kActionAddress + mode * kMacroKeys * 256), block));
    // After Plug, the first four bytes of the block must equal the expected bytes.
    EXPECT_EQ(block, (std::array<std::uint8_t, 4>{0x09, 0x4C, 0x01, 0x01}));
}

// Changes never applied outlive an unplug: after the keyboard's return the
// window still shows them, still to be applied, the file and the keyboard
// hold what was applied (the effect back only as a live change), and Apply
// writes them.
TEST_F(KeyboardPagesTest, ChangesNotAppliedBeforeAnUnplugAreKeptAndApplyWritesThem)
{
    // Reads the remap table straight from the simulated keyboard's memory; the EXPECT reports a
    // failed read.
    const auto keyboardRemap = [this] {
        KeyRemapTable remap;
        EXPECT_TRUE(rig->keyboard.Memory().Read(sim::KeyboardMemory::kRemapAddress, remap.Bytes()));
        return remap;
    };
    const auto storedProfile = [this] { return *ReadProfileFile(ProfileFilePath(rig->ConfigFile(""), 0)); };
    // A snapshot of the stored profile, taken before any change, for comparing against after the
    // unplug.
    const ProfileRecord applied = storedProfile();
    const int mode = Settings().KeyMode();
    // The test needs Drip, effect 2, to be a change from the current effect.
    ASSERT_NE(Settings().Effect(mode), 2);
    ShowPage(KeyboardPages::kBacklight);
    ChooseInNextMenu(Text(269)); // "Drip", effect 2
    ClickAt(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect"));
    ShowPage(KeyboardPages::kAssignment);
    const int key = FirstOrdinaryKey();
    ASSERT_LT(key, kKeyListSize);
    const int remapIndex = Keyboard().Keys().RemapIndex(key);
    ChooseInNextMenu(QStringLiteral("F1"));
    ClickAt(KeyboardPages::kKeyboardPicture, QLatin1String(kKeyList[static_cast<std::size_t>(key)].data()));

    rig->keyboard.Unplug();
    rig->Settle();
    rig->keyboard.Plug();
    rig->Settle();

    // `shown` is a reference into the profile store, read only after the keyboard's return.
    const ProfileRecord& shown = Keyboard().Profiles().Profile(Keyboard().CurrentProfile());
    EXPECT_EQ(Settings().Effect(mode), 2);
    EXPECT_EQ(Control(KeyboardPages::kBacklight, QStringLiteral("Backlight Effect")).caption, Text(269));
    EXPECT_EQ(shown.Remap().Entry(mode, remapIndex), 0x3A);
    // The file and the keyboard's remap still equal the snapshot, while the keyboard's settings
    // equal the shown settings. The effect was sent live, but the remap was not.
    EXPECT_EQ(storedProfile(), applied);
    EXPECT_EQ(keyboardRemap(), applied.Remap());
    EXPECT_TRUE(std::ranges::equal(rig->keyboard.Memory().SettingsRegion(), Settings().Bytes()));

    // Apply writes the pending remap to the keyboard and the file, and stores the effect in the
    // file.
    rig->Click("Apply");
    rig->Settle();
    EXPECT_EQ(keyboardRemap().Entry(mode, remapIndex), 0x3A);
    EXPECT_EQ(storedProfile().Remap().Entry(mode, remapIndex), 0x3A);
    EXPECT_EQ(storedProfile().Settings().Effect(mode), 2);
}

// A remapped key shows its new legend on the picture, over the printed one
// and marked; every assignable key's hint says what it does.
TEST_F(KeyboardPagesTest, ARemappedKeyShowsItsNewLegendAndEveryKeySaysWhatItDoes)
{
    ShowPage(KeyboardPages::kAssignment);
    const int key = FirstOrdinaryKey();
    ASSERT_LT(key, kKeyListSize);
    const QString name = QLatin1String(kKeyList[static_cast<std::size_t>(key)].data());
    const TSkinButton& button = *Page(KeyboardPages::kKeyboardPicture).FindButton(name);
    // Before the change the key has no caption and does not cover its printed legend. Its hint
    // says it keeps its own function.
    EXPECT_TRUE(button.caption.isEmpty());
    EXPECT_FALSE(button.coversLegend);
    EXPECT_EQ(button.hint, Text(292)); // "Preset key": it keeps its own function

    ChooseInNextMenu(Text(27)); // "Mute"
    ClickAt(KeyboardPages::kKeyboardPicture, name);
    // `button` is a reference taken before the click, so these checks rely on the picture keeping
    // the same button object.
    EXPECT_EQ(button.caption, Text(27));
    EXPECT_TRUE(button.coversLegend);
    EXPECT_TRUE(button.checked);
    EXPECT_EQ(button.hint, Text(293) + QStringLiteral(": ") + Text(27));
    // The pages' KeyHint for the key index gives the same text as the button's hint.
    EXPECT_EQ(rig->window->ModelPages()->KeyHint(key), button.hint);
}

// What a macro key's action does, in the words of its hint.
TEST_F(KeyboardPagesTest, AMacroKeysHintSaysWhatItsActionDoes)
{
    constexpr std::uint16_t kZ = 0x001D;
    struct Case
    {
        ActionBlock block;
        QString name;   // of a macro
        QString launch; // the key's program
        QString text;   // the key's text
        QString hint;
    };
    const QString longText = QStringLiteral("Hello, this text is longer than a hint should show");
    // Each case writes one block, built by Block, to macro key 0, along with an optional name,
    // launch path or text. It then checks the hint on g1, the picture key that carries that macro
    // key. The first two blocks differ only in the third argument: 0 adds no count, while 5 adds
    // ", 5 times". Long text is cut to 40 characters plus an ellipsis, U+2026.
    const Case cases[] = {
        {Block(4, 17, 0, {kZ, 0xC000 | 50, 0x4000 | kZ, 0xC000 | 50}),
         {},
         {},
         {},
         QStringLiteral("Rapid fire: Z, 10 per second")},
        {Block(4, 17, 5, {kZ, 0xC000 | 50, 0x4000 | kZ, 0xC000 | 50}),
         {},
         {},
         {},
         QStringLiteral("Rapid fire: Z, 10 per second, 5 times")},
        {Block(8, 0, 1, {0x0004, 0x4004}), QStringLiteral("Jump"), {}, {}, QStringLiteral("Macro: Jump")},
        {Block(9, 76, 1, {0x3080}), {}, QStringLiteral("/usr/bin/steam"), {}, QStringLiteral("Launch: /usr/bin/steam")},
        {Block(9, 101, 1, {0x30C0}), {}, {}, longText, QStringLiteral("Text: ") + longText.left(40) + QChar(0x2026)},
        {Block(9, 27, 1, {0x1000 | 0xE2}), {}, {}, {}, Text(27)},
    };
    const int g1 = Keyboard().Keys().KeyOfMacroKey(0);
    ASSERT_GE(g1, 0);
    for (const Case& c : cases) {
        // Each case starts from the record as it is currently stored. SetName is called in every
        // case, so each case's name, empty included, replaces the one before.
        AssignmentRecord record = *Keyboard().GetKeyAssignment(0, -1);
        record.SetBlock(c.block);
        record.SetName(c.name);
        ASSERT_TRUE(Keyboard().SetKeyAssignment(0, record, -1));
        if (!c.launch.isEmpty()) {
            ASSERT_TRUE(Keyboard().SetKeyLaunchPath(0, c.launch, -1));
        }
        if (!c.text.isEmpty()) {
            ASSERT_TRUE(Keyboard().SetKeyText(0, c.text, -1));
        }
        EXPECT_EQ(rig->window->ModelPages()->KeyHint(g1), c.hint);
    }
}

TEST_F(KeyboardPagesTest, AMacroKeyHoldingACombinationIsCaptionedWithIt)
{
    ShowPage(KeyboardPages::kAssignment);
    AssignmentRecord record = *Keyboard().GetKeyAssignment(0, -1);
    ActionBlock block = record.Block();
    block.SetKindByte(3);
    block.SetActionCode(19);
    block.SetEventCount(5);
    const std::uint16_t words[] = {0x0100, 0x0200, 0, 0, 0x003E};
    for (int i = 0; i < 5; ++i)
        block.SetEvent(i, EventWord(words[i]));
    record.SetBlock(block);
    // Single-key off with modifiers 0 and 1 set gives the caption "Ctrl+Shift+F5".
    record.SetSingleKey(false);
    record.SetModifier(0, true);
    record.SetModifier(1, true);
    ASSERT_TRUE(Keyboard().SetKeyAssignment(0, record, -1));
    // The assignment was made on the device, not through the page, and the caption is read after
    // Refresh.
    rig->window->ModelPages()->Refresh();
    EXPECT_EQ(Control(KeyboardPages::kAssignment, QStringLiteral("Macro Button1")).caption,
              QStringLiteral("Ctrl+Shift+F5"));
    EXPECT_EQ(rig->window->ModelPages()->KeyHint(Keyboard().Keys().KeyOfMacroKey(0)),
              Text(19) + QStringLiteral(": Ctrl+Shift+F5"));
}

// ------------------------------------------------------------------ keyboard and screen readers

// The children of a skin's image control as a screen reader lists them: role and name.
std::vector<std::pair<QAccessible::Role, QString>> AccessibleChildren(const TSkin& skin)
{
    // A null interface gives an empty list. Each child contributes its role and its Name text.
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(skin.Image());
    std::vector<std::pair<QAccessible::Role, QString>> children;
    for (int i = 0; image && i < image->childCount(); ++i)
        children.emplace_back(image->child(i)->role(), image->child(i)->text(QAccessible::Name));
    return children;
}

bool Lists(const std::vector<std::pair<QAccessible::Role, QString>>& children, QAccessible::Role role,
           const QString& name)
{
    // A child matches only when both its role and its name are equal.
    return std::find(children.begin(), children.end(), std::pair{role, name}) != children.end();
}

TEST_F(KeyboardPagesTest, CtrlTabAndCtrlPageKeysWalkThePagesAround)
{
    // The window is shown and activated so the key sequences reach it.
    rig->window->show();
    rig->window->activateWindow();
    ShowPage(KeyboardPages::kPerformance);
    // Ctrl+Tab and Ctrl+PageDown step forward, while Ctrl+PageUp and Ctrl+Shift+Backtab step back,
    // wrapping at both ends. From Page3, Ctrl+Tab gives Page1, and from Page1, Ctrl+PageUp gives
    // Page3.
    const struct
    {
        QKeyCombination keys;
        const char* shown;
    } steps[] = {
        {Qt::CTRL | Qt::Key_Tab, "Page2"},
        {Qt::CTRL | Qt::Key_PageDown, "Page3"},
        {Qt::CTRL | Qt::Key_Tab, "Page1"},
        {Qt::CTRL | Qt::Key_PageUp, "Page3"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, "Page2"},
    };
    for (const auto& step : steps) {
        QTest::keySequence(rig->window.get(), QKeySequence(step.keys));
        rig->Settle();
        EXPECT_TRUE(rig->Control(step.shown).checked) << step.shown;
    }
}

TEST_F(KeyboardPagesTest, TheMainWindowNamesItsPagesButtonsAndIconButtons)
{
    // Both page tabs and every icon button of the main skin must appear with their role and name.
    const auto main = AccessibleChildren(rig->Skin());
    for (const auto& [role, name] :
         std::initializer_list<std::pair<QAccessible::Role, const char*>>{{QAccessible::PageTab, "Performance"},
                                                                          {QAccessible::PageTab, "Assignment"},
                                                                          {QAccessible::Button, "SAVE"},
                                                                          {QAccessible::Button, "OK"},
                                                                          {QAccessible::Button, "CANCEL"},
                                                                          {QAccessible::Button, "Close"},
                                                                          {QAccessible::Button, "Minimise"},
                                                                          {QAccessible::Button, "Help"}})
        EXPECT_TRUE(Lists(main, role, QLatin1String(name))) << name;
    // A slider is named by the caption above it.
    TSkin& performance = Page(KeyboardPages::kPerformance);
    // simplified() collapses line breaks and repeated spaces in the caption, so it can be compared
    // with the slider's accessible name.
    const QString delay = performance.FindButton(QStringLiteral("Repeat Delay Caption"))->caption.simplified();
    ASSERT_FALSE(delay.isEmpty());
    EXPECT_TRUE(Lists(AccessibleChildren(performance), QAccessible::Slider, delay));
}

TEST_F(KeyboardPagesTest, KeysOfTheKeyboardPictureAreItemsNamedByLegendAndWhatTheyDo)
{
    ShowPage(KeyboardPages::kAssignment);
    TSkin& picture = Page(KeyboardPages::kKeyboardPicture);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(picture.Image())->role(), QAccessible::List);
    // The whole picture is a single stop in the focus chain, and its keys are reached as list
    // items.
    EXPECT_EQ(picture.FocusChain().size(), 1u);
    const auto keys = AccessibleChildren(picture);
    EXPECT_TRUE(Lists(keys, QAccessible::ListItem, QStringLiteral("G2")));
    EXPECT_TRUE(Lists(keys, QAccessible::ListItem, QStringLiteral("F1")));

    // Space on the focused G2 of the page opens its menu, as a click does.
    TSkin& page = Page(KeyboardPages::kAssignment);
    // The page image gets focus and Macro Button2 becomes the focused control. A Space press on it
    // must then open the same menu a click does.
    page.Image()->setFocus(Qt::TabFocusReason);
    page.SetFocusedControl(page.FindButton(QStringLiteral("Macro Button2")));
    ChooseInNextMenu(QStringLiteral("Copy"));
    QTest::keyClick(page.Image(), Qt::Key_Space);
    rig->Settle();
    EXPECT_EQ(Keyboard().GetKeyAssignment(1, -1)->Block().ActionCode(), 36);
    // The page names the control "G2 Copy", while the picture's list item reads "G2, Copy".
    EXPECT_EQ(page.AccessibleName(*page.FindButton(QStringLiteral("Macro Button2"))), QStringLiteral("G2 Copy"));
    EXPECT_TRUE(Lists(AccessibleChildren(picture), QAccessible::ListItem, QStringLiteral("G2, Copy")));
}

// A screen reader hears what the key does in the words of its hover hint.
TEST_F(KeyboardPagesTest, AKeysItemNameSaysWhatItDoesAsItsHintDoes)
{
    ShowPage(KeyboardPages::kAssignment);
    constexpr std::uint16_t kZ = 0x001D;
    AssignmentRecord record = *Keyboard().GetKeyAssignment(0, -1);
    // Assigns the same rapid-fire block that the hint test expects to read as "Rapid fire: Z, 10
    // per second".
    record.SetBlock(Block(4, 17, 0, {kZ, 0xC000 | 50, 0x4000 | kZ, 0xC000 | 50}));
    ASSERT_TRUE(Keyboard().SetKeyAssignment(0, record, -1));
    const auto keys = AccessibleChildren(Page(KeyboardPages::kKeyboardPicture));
    // G1's item name is its legend, a comma, then the hint text. F1, which keeps its own function,
    // is named by its legend alone.
    EXPECT_TRUE(Lists(keys, QAccessible::ListItem, QStringLiteral("G1, Rapid fire: Z, 10 per second")));
    EXPECT_TRUE(Lists(keys, QAccessible::ListItem, QStringLiteral("F1")));
}

TEST_F(KeyboardPagesTest, EveryCaptionOfTheMainWindowAndItsPagesReadsAtFourAndAHalfToOne)
{
    // FaintCaptions is joined and compared with an empty string, so any caption below 4.5:1 is
    // named in the failure message.
    EXPECT_EQ(FaintCaptions(rig->Skin()).join(u", ").toStdString(), "") << "main window";
    for (int page : {KeyboardPages::kPerformance, KeyboardPages::kBacklight, KeyboardPages::kAssignment}) {
        ShowPage(page);
        EXPECT_EQ(FaintCaptions(Page(page)).join(u", ").toStdString(), "") << "page " << page;
    }
}

} // namespace
} // namespace j460::test
