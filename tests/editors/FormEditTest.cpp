// The one-line entry dialog of the profile and entry window, on a fake
// program and the built skins.
#include "common/SkinClick.h"

#include "editors/FormEdit.h"
#include "editors/FormEditHost.h"
#include "i18n/TextTables.h"
#include "skin/ActionDepth.h"
#include "skin/ControlFactory.h"
#include "support/FileDialogRequest.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace j460::test {
namespace {

const QString kLaunchSkin = QStringLiteral("skin_lanuch_program.ini");
const QString kStringSkin = QStringLiteral("skin_send_string.ini");

// English texts, the built skins, and a file dialog that answers as the test says.
class FakeFormEditHost final : public FormEditHost
{
public:
    FakeFormEditHost() : controls_(&mainWindow_) {}

    QString TextById(int n) const override
    {
        return n >= 0 && n < kTextCount ? QString::fromUtf8(kEnglishTexts[static_cast<std::size_t>(n)]) : QString();
    }
    QString SkinFolder() const override { return QStringLiteral(J460_SKIN_FOLDER); }
    QWidget* MainWindow() const override { return const_cast<QWidget*>(&mainWindow_); }
    QString MainFontFace() const override { return {}; }
    ControlFactory& Controls() override { return controls_; }
    QString ChooseFile(const FileDialogRequest& request) override
    {
        fileRequests.push_back(request);
        return chosenFile;
    }

    QString chosenFile;
    std::vector<FileDialogRequest> fileRequests;

private:
    QWidget mainWindow_;
    ControlFactory controls_;
};

class FormEditTest : public ::testing::Test
{
protected:
    // Opens the entry dialog and runs the steps once it shows; the window is
    // cancelled afterwards unless the steps closed it.
    int EditText(const QString& skin, const QString& text, const std::function<void(TFormEdit&)>& steps)
    {
        QTimer showing;
        showing.setSingleShot(true);
        QObject::connect(&showing, &QTimer::timeout, &form, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            depthWhileShown = MessageBoxDepth().Value();
            steps(form);
            if (form.isVisible())
                form.reject();
        });
        showing.start(0);
        return form.EditText(skin, QString(), text, QStringLiteral("Launch Program"),
                             QStringLiteral("Enter or select program"), QStringLiteral("Set up first!"));
    }

    static QString Caption(TFormEdit& window, const char* control)
    {
        return window.Skin()->FindButton(QLatin1String(control))->caption;
    }

    // One key event that carries the whole text, as an input method gives Chinese.
    static void TypeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text, Qt::NoModifier);
    }

    FakeFormEditHost host;
    TFormEdit form{host};
    unsigned depthWhileShown = 0;
};

TEST_F(FormEditTest, TheEntryDialogShowsItsTextsAndTheTextInItsFieldWhileCountingAsOpen)
{
    QString title, hint, hint1, ok, cancel;
    bool nameShown = true;
    bool textFocused = false;
    EditText(kLaunchSkin, QStringLiteral("/usr/bin/game"), [&](TFormEdit& window) {
        title = Caption(window, "Caption Title");
        hint = Caption(window, "Hint Caption");
        hint1 = Caption(window, "Hint1 Caption");
        ok = Caption(window, "Ok");
        cancel = Caption(window, "Cancel");
        nameShown = window.NameEdit()->isVisible();
        textFocused = window.PathEdit()->hasFocus() && window.PathEdit()->selectedText() == QStringLiteral("/usr/bin/game");
    });
    EXPECT_EQ(title, QStringLiteral("Launch Program"));
    EXPECT_EQ(hint, QStringLiteral("Enter or select program"));
    EXPECT_EQ(hint1, QStringLiteral("Set up first!"));
    EXPECT_EQ(ok, QStringLiteral("OK"));
    EXPECT_EQ(cancel, QStringLiteral("CANCEL"));
    EXPECT_FALSE(nameShown) << "the entry skins have no name field";
    EXPECT_TRUE(textFocused);
    EXPECT_EQ(depthWhileShown, 1u);
    EXPECT_EQ(MessageBoxDepth().Value(), 0u);
    EXPECT_EQ(form.Skin(), nullptr);
}

TEST_F(FormEditTest, OkGivesOneWithTheTypedTextAndEveryOtherWayOutGivesTwo)
{
    struct Case
    {
        const char* name;
        std::function<void(TFormEdit&)> close;
        int result;
    };
    const std::vector<Case> cases = {
        {"Ok", [](TFormEdit& w) { ClickSkinControl(*w.Skin(), QStringLiteral("Ok")); }, 1},
        {"Cancel", [](TFormEdit& w) { ClickSkinControl(*w.Skin(), QStringLiteral("Cancel")); }, 2},
        {"Exit", [](TFormEdit& w) { ClickSkinControl(*w.Skin(), QStringLiteral("Exit")); }, 2},
        {"closed", [](TFormEdit& w) { w.close(); }, 2},
    };
    for (const Case& c : cases) {
        const int result = EditText(kStringSkin, QString(), [&](TFormEdit& window) {
            TypeInto(window.PathEdit(), QStringLiteral("ab 中文"));
            c.close(window);
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(form.EnteredText(), QStringLiteral("ab 中文")) << c.name;
    }
}

TEST_F(FormEditTest, ASkinThatDoesNotLoadGivesTwoWithoutAWindow)
{
    bool shown = false;
    EXPECT_EQ(EditText(QStringLiteral("no_such_skin.ini"), QStringLiteral("x"), [&](TFormEdit&) { shown = true; }), 2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(MessageBoxDepth().Value(), 0u);
}

TEST_F(FormEditTest, TheFieldHoldsAtMost520Characters)
{
    const QString longText(600, u'x');
    int shownLength = 0;
    EditText(kStringSkin, longText, [&](TFormEdit& window) {
        shownLength = static_cast<int>(window.PathEdit()->text().size());
        window.PathEdit()->end(false);
        TypeInto(window.PathEdit(), QStringLiteral("more"));
        ClickSkinControl(*window.Skin(), QStringLiteral("Ok"));
    });
    EXPECT_EQ(shownLength, 520);
    EXPECT_EQ(form.EnteredText(), QString(520, u'x'));
}

// Enter stores the field, Escape and a right click beside it bring the stored text back.
TEST_F(FormEditTest, EscapeAndARightClickBesideTheFieldUndoTypingSinceTheLastEnter)
{
    QStringList seen;
    EditText(kStringSkin, QStringLiteral("start"), [&](TFormEdit& window) {
        QLineEdit* field = window.PathEdit();
        field->end(false);
        TypeInto(field, QStringLiteral("ed"));
        QTest::keyClick(field, Qt::Key_Escape);
        seen << field->text();
        TypeInto(field, QStringLiteral(" now"));
        QTest::keyClick(field, Qt::Key_Return);
        TypeInto(field, QStringLiteral(" and more"));
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(5, 5));
        seen << field->text();
        seen << (window.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("start"), QStringLiteral("start now"), QStringLiteral("open")}));
}

TEST_F(FormEditTest, BrowserOffersProgramsAndLaunchersFromTheCurrentFileAndTakesTheChoice)
{
    host.chosenFile = QStringLiteral("/usr/share/applications/game.desktop");
    QString shown;
    EditText(kLaunchSkin, QStringLiteral("/opt/games/run"), [&](TFormEdit& window) {
        ClickSkinControl(*window.Skin(), QStringLiteral("browser"));
        shown = window.PathEdit()->text();
        QTest::keyClick(window.PathEdit(), Qt::Key_Escape); // the choice is stored: nothing to undo
        ClickSkinControl(*window.Skin(), QStringLiteral("Ok"));
    });
    ASSERT_EQ(host.fileRequests.size(), 1u);
    const FileDialogRequest& request = host.fileRequests.front();
    EXPECT_FALSE(request.save);
    EXPECT_TRUE(request.filter.contains(QStringLiteral("|*.desktop")));
    EXPECT_EQ(request.folder, QStringLiteral("/opt/games/"));
    EXPECT_EQ(request.fileName, QStringLiteral("run"));
    EXPECT_EQ(shown, host.chosenFile);
    EXPECT_EQ(form.EnteredText(), host.chosenFile);
}

} // namespace
} // namespace j460::test
