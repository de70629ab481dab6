/*
 * Runs the skinned message box against skin files written for each test and checks what each way
 * of closing it returns. SetUp picks English and writes two skins: one with title, message, Ok and
 * Cancel, and one with title, Ok and Exit. Show queues a zero-delay timer on the box, which fires
 * once the modal ShowMessageBox loop runs, records the open-box depth at that moment and lets the
 * test act on the box. The expected results are 1 for Ok and 2 for Cancel, Exit, reject or a
 * missing skin, with the depth back at 0 afterwards.
 */
#include "SkinFixture.h"

#include "i18n/Language.h"
#include "skin/ActionDepth.h"
#include "skin/MessageBox.h"

#include <QTimer>

namespace j460::test {
namespace {

class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        languages_.SetConfiguredLanguage(static_cast<int>(LanguageId::English));
        languages_.ChooseLanguageList(QLocale(QLocale::English));
        const QString pictures = folder_.StatePictures(200, 120);
        folder_.WriteText("skin_message.ini",
                          pictures
                              + "[BUTTONPOS]\nt=Caption Title, 0,0,200,20\nm=Caption Message, 0,20,200,40\n"
                                "o=Ok, 20,80,60,20\nc=Cancel, 120,80,60,20\n");
        folder_.WriteText("skin_message_hint.ini",
                          pictures
                              + "[BUTTONPOS]\nt=Caption Title, 0,0,200,20\n"
                                "o=Ok, 20,80,60,20\ne=Exit, 180,0,20,20\n");
    }

    // Runs the box and, once it shows, lets the test act on it.
    int Show(const QString& file, std::function<void(TFormHint&)> act, const QString& title = {})
    {
        // A zero-delay single shot runs only when an event loop turns, here the one ShowMessageBox
        // runs while the box is shown.
        QTimer::singleShot(0, &box_, [this, act] {
            seenDepth_ = MessageBoxDepth().Value();
            act(box_);
        });
        return box_.ShowMessageBox(file, "message", title, "second");
    }

    static void ClickControl(TFormHint& box, const QString& name)
    {
        const SkinRect r = box.Skin()->FindButton(name)->main.rect;
        // The centre of the button's rectangle: Ok at 20,80,60,20 gives 50,90.
        const QPoint centre(r.left + r.Width() / 2, r.top + r.Height() / 2);
        // Three reports at that point with the second argument off, on, then off again.
        box.Skin()->MouseReport(centre, false, true);
        box.Skin()->MouseReport(centre, true, true);
        box.Skin()->MouseReport(centre, false, true);
    }

    SkinFolder folder_;
    Languages languages_;
    TestKeys keys_;
    // Declared after the folder, languages and keys because members are built in declaration order
    // and the box's initialiser uses all three.
    TFormHint box_{nullptr, folder_.Path(), languages_, keys_.State()};
    unsigned seenDepth_ = 0;
};

TEST_F(MessageBoxTest, OkGivesOneAndTheBoxCountsAsOpenMeanwhile)
{
    EXPECT_EQ(Show("skin_message.ini", [](TFormHint& box) { ClickControl(box, "Ok"); }), 1);
    EXPECT_EQ(seenDepth_, 1u);
    EXPECT_EQ(MessageBoxDepth().Value(), 0u);
    // Once closed, the box no longer holds a skin.
    EXPECT_EQ(box_.Skin(), nullptr);
}

TEST_F(MessageBoxTest, CancelExitAndClosingGiveTwo)
{
    EXPECT_EQ(Show("skin_message.ini", [](TFormHint& box) { ClickControl(box, "Cancel"); }), 2);
    EXPECT_EQ(Show("skin_message_hint.ini", [](TFormHint& box) { ClickControl(box, "Exit"); }), 2);
    EXPECT_EQ(Show("skin_message.ini", [](TFormHint& box) { box.reject(); }), 2);
}

TEST_F(MessageBoxTest, EmptyTitleShowsWarningAndButtonsTheirTexts)
{
    QString title;
    QString ok;
    QString cancel;
    Show("skin_message_hint.ini", [&](TFormHint& box) {
        title = box.Skin()->FindButton("Caption Title")->caption;
        ok = box.Skin()->FindButton("Ok")->caption;
        // The hint skin has no Cancel control.
        cancel = box.Skin()->FindButton("Cancel") ? "present" : "";
        EXPECT_FALSE(box.Skin()->IsEnabled("Caption Title"));
        box.reject();
    });
    // An empty title gives the language's warning text.
    EXPECT_EQ(title, "Warning!");
    EXPECT_EQ(ok, "OK");
    EXPECT_TRUE(cancel.isEmpty());
}

TEST_F(MessageBoxTest, MissingSkinGivesTwoWithoutShowing)
{
    // No file of that name exists, so the box returns 2 without being shown or counted as open.
    EXPECT_EQ(box_.ShowMessageBox("nothing.ini", "m", "t", ""), 2);
    EXPECT_FALSE(box_.isVisible());
    EXPECT_EQ(MessageBoxDepth().Value(), 0u);
}

} // namespace
} // namespace j460::test
