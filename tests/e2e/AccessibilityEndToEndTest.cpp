// The program as a screen reader and a keyboard-only user meet it: its tree
// read from the accessibility bus (at-spi2-core, through pyatspi), a button
// pressed through its accessible action, and a key combination given to a
// macro key with the keyboard alone.
#include "e2e/MainWindowRun.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>

#include <gtest/gtest.h>

namespace j460::test {
namespace {

constexpr char kBusLauncher[] = "/usr/libexec/at-spi-bus-launcher";
constexpr char kSystemPython[] = "/usr/bin/python3"; // with Debian's python3-pyatspi
// From the top of a macro key's menu, down to "Combo Key".
constexpr char kComboKeyItem[] = "Down Down Down Down Down Down Down Down Return";
// The most Tabs that can lie between two controls of a window.
constexpr int kMostTabs = 80;

class AccessibilityRun : public MainWindowRun
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a session bus (dbus-run-session)";
        if (!QFile::exists(QLatin1String(kBusLauncher)) || !PythonHasPyatspi())
            GTEST_SKIP() << "at-spi2-core and python3-pyatspi are not installed";
        MainWindowRun::SetUp();
    }

    void TearDown() override
    {
        MainWindowRun::TearDown();
        Stop(a11yBus_);
    }

    // The accessibility bus on the test's private session bus, for the
    // program and for the reader.
    void BeforeStart() override
    {
        environment_.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment_.remove(QStringLiteral("NO_AT_BRIDGE"));
        a11yBus_.setProcessEnvironment(environment_);
        a11yBus_.start(QLatin1String(kBusLauncher), {"--launch-immediately"});
        ASSERT_TRUE(a11yBus_.waitForStarted(5000));
    }

    static bool PythonHasPyatspi()
    {
        QProcess python;
        python.start(QLatin1String(kSystemPython), {"-c", "import pyatspi"});
        return python.waitForFinished(10000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    }

    // What accessible.py answers about the program; nothing when it fails.
    std::optional<QStringList> Reader(const QStringList& arguments)
    {
        QProcess reader;
        reader.setProcessEnvironment(environment_);
        reader.start(QLatin1String(kSystemPython),
                     QStringList{QStringLiteral(J460_ACCESSIBLE_SCRIPT), QString::number(program_.processId())}
                         + arguments);
        if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The lines of the tree that start with "role<tab>name".
    static bool Holds(const QStringList& tree, const QString& role, const QString& name)
    {
        return !tree.filter(QRegularExpression(QStringLiteral("^%1\t%2\t").arg(role, QRegularExpression::escape(name))))
                    .isEmpty();
    }

    QStringList Tree()
    {
        QStringList tree;
        WaitUntil([&] {
            tree = Reader({"tree"}).value_or(QStringList());
            return Holds(tree, "page tab", "Assignment");
        });
        return tree;
    }

    // Tab until the focus is on the control of that role whose name starts so.
    bool TabTo(const QString& role, const QString& name)
    {
        for (int tab = 0; tab < kMostTabs; ++tab) {
            const QStringList focused = Reader({"focused"}).value_or(QStringList());
            if (!focused.isEmpty() && focused.front().startsWith(role + u'\t' + name))
                return true;
            Keys({"Tab"});
        }
        return false;
    }

    // Ctrl+Tab until the page is shown.
    bool PageTo(const QString& page)
    {
        for (int step = 0; step < 4; ++step) {
            if (!Reader({"tree"})
                     .value_or(QStringList())
                     .filter(QStringLiteral("page tab\t%1\tchecked").arg(page))
                     .isEmpty())
                return true;
            Keys({"ctrl+Tab"});
        }
        return false;
    }

    // The combination Ctrl+Shift+F5 as the keyboard's block memory holds it: its five event words.
    bool KeyboardHoldsCtrlShiftF5()
    {
        return KeyboardMemory("blocks").contains(QByteArray::fromHex("00010002000000003e00"));
    }

    QProcess a11yBus_;
};

TEST_F(AccessibilityRun, TheTreeNamesThePagesAndTheFooterAndSaveWritesTheProfile)
{
    const QStringList tree = Tree();
    for (const char* page : {"Performance", "Backlight", "Assignment"})
        EXPECT_TRUE(Holds(tree, "page tab", QLatin1String(page))) << page;
    for (const char* button : {"SAVE", "OK", "CANCEL", "RESET", "Close", "Minimise", "Help"})
        EXPECT_TRUE(Holds(tree, "push button", QLatin1String(button))) << button;

    const qsizetype before = Trace().size();
    ASSERT_TRUE(Reader({"do", "push button", "SAVE"}).has_value());
    EXPECT_TRUE(WaitUntil([&] { return TraceSince(before, "> output 08 64 0807"); })) << "SAVE writes the profile";
}

TEST_F(AccessibilityRun, G2TakesCtrlShiftF5WithTheKeyboardAlone)
{
    ASSERT_FALSE(Tree().isEmpty());
    ASSERT_TRUE(PageTo("Assignment")) << "Ctrl+Tab reaches the assignment page";
    ASSERT_TRUE(TabTo("push button", "G2")) << "Tab reaches G2 of the assignment page";
    Keys({"space"});
    Keys(QString::fromLatin1(kComboKeyItem).split(u' '));
    const QString dialog = NewWindow(skins_->WindowSize(SkinPart::kShortcut));
    ASSERT_FALSE(dialog.isEmpty());
    Keys({"F5"}); // the key field has the focus and takes the key
    ASSERT_TRUE(TabTo("check box", "Ctrl"));
    Keys({"space"});
    ASSERT_TRUE(TabTo("check box", "Shift"));
    Keys({"space", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return !ProgramWindows().contains(dialog); })) << "Enter closes the dialog with OK";

    const qsizetype before = Trace().size();
    ASSERT_TRUE(TabTo("push button", "SAVE"));
    Keys({"space"});
    EXPECT_TRUE(WaitUntil([&] { return TraceSince(before, "> output 08 64 0807"); })) << "SAVE writes the profile";
    EXPECT_TRUE(WaitUntil([&] { return KeyboardHoldsCtrlShiftF5(); })) << "the keyboard holds G2's combination";
}

} // namespace
} // namespace j460::test
