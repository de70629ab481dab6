// j460ctl's usage rules and its commands on files, run inside the test.
#include "Cli.h"
#include "FlashCommand.h"
#include "SettingsNames.h"
#include "StatusCommand.h"

#include "i18n/Language.h"
#include "macro/MacroStore.h"
#include "model/ProfileStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace j460::cli {
namespace {

// What one cli::Run call returned and wrote to its two streams.
struct Outcome
{
    int status;
    QString out;
    QString err;
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, so a missing file can be compared too.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT in a void helper ends only this helper; the calling test goes on after a failed
    // open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

AssignmentRecord MacroNamed(const QString& name)
{
    // A macro of three events, a key event, a delay of 50 and a second key event for the same code
    // 4, so an exported copy can be compared by Block().
    AssignmentRecord record = AssignmentRecord::Default();
    record.SetName(name);
    ActionBlock block = ActionBlock::DefaultMacroBlock();
    block.SetEventCount(3);
    block.SetEvent(0, EventWord::Key(false, EventWord::Device::Keyboard, 4));
    block.SetEvent(1, EventWord::Delay(50));
    block.SetEvent(2, EventWord::Key(true, EventWord::Device::Keyboard, 4));
    record.SetBlock(block);
    return record;
}

// A settings folder of the test's own, and an instance channel no real
// j460-config answers on.
class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous value is kept so that TearDown can restore it for the tests that run after
        // this one.
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", folder_.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", savedRuntime_); }

    // Runs the command in this process with --config-folder config_ ahead of the test's arguments,
    // so every command uses the test's settings folder; both streams are flushed before out and
    // err are read.
    Outcome Ctl(QStringList arguments)
    {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        arguments.prepend(config_);
        arguments.prepend(QStringLiteral("--config-folder"));
        const int status = cli::Run(arguments, outStream, errStream);
        outStream.flush();
        errStream.flush();
        return {status, out, err};
    }
    QString Path(const char* name) const { return folder_.filePath(QLatin1String(name)); }

    QTemporaryDir folder_;
    // Not created by the fixture: tests that write into it first call mkpath, and one test shows
    // that a command makes it.
    QString config_ = folder_.filePath(QStringLiteral("config"));
    // The profile and store helpers take the folder with a trailing slash.
    QString configSlash_ = config_ + u'/';
    QByteArray savedRuntime_;
};

TEST_F(CliTest, WrongUsageExitsWithTwoAndSaysWhatIsWrong)
{
    // Each row breaks one rule: no command, an unknown word or option, a missing or out-of-range
    // number (profile 6, brightness 6, speed -1, mode 0), a word where a number goes, an unknown
    // name, an option the command does not take, or too few operands.
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"--bogus", "list"},
        {"profile", "select"},
        {"profile", "select", "6"},
        {"profile", "export", "0", "out.J460"},
        {"profile", "reset", "one"},
        {"set", "volume", "3"},
        {"set", "brightness", "6"},
        {"set", "speed", "-1"},
        {"set", "effect", "Sparkles"},
        {"set", "colour", "9"},
        {"set", "mode", "0"},
        {"macro", "list", "--commit"},
        {"macro", "export", "onlyname"},
        {"flash"},
        {"flash", "image.hex", "--builtin"},
        {"info", "--follow"},
    };
    for (const QStringList& arguments : cases) {
        const Outcome outcome = Ctl(arguments);
        EXPECT_EQ(outcome.status, kUsage) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(outcome.out.isEmpty()) << arguments.join(u' ').toStdString();
        // The message starts with the program's name and points the user to --help.
        EXPECT_TRUE(outcome.err.startsWith(QStringLiteral("j460ctl: "))) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("--help"))) << outcome.err.toStdString();
    }
}

TEST_F(CliTest, HelpNamesEveryCommand)
{
    const Outcome outcome = Ctl({"--help"});
    EXPECT_EQ(outcome.status, kSuccess);
    for (const char* command :
         {"list", "info", "status", "profile show", "profile select", "profile commit", "profile reset",
          "profile export", "profile import", "set", "macro list", "macro export", "macro import", "flash"})
        EXPECT_TRUE(outcome.out.contains(QLatin1String(command))) << command;
}

TEST_F(CliTest, MacroFilesGoInAndOutOfTheStore)
{
    const AssignmentRecord macro = MacroNamed(QStringLiteral("Jump"));
    ASSERT_TRUE(WriteMacroFile(Path("jump.macro"), macro));

    EXPECT_EQ(Ctl({"macro", "import", Path("jump.macro")}).status, kSuccess);
    // Importing the same file twice gives the second copy the name Jump#1, and the import reports
    // that name on stdout.
    const Outcome second = Ctl({"macro", "import", Path("jump.macro")});
    EXPECT_EQ(second.status, kSuccess);
    EXPECT_TRUE(second.out.contains(QStringLiteral("Jump#1"))) << "a name in use gets a numbered variant";

    const Outcome listed = Ctl({"--json", "macro", "list"});
    ASSERT_EQ(listed.status, kSuccess);
    // The list comes out in import order, with each macro's event count.
    const QJsonArray macros = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    ASSERT_EQ(macros.size(), 2);
    EXPECT_EQ(macros[0]["name"].toString(), QStringLiteral("Jump"));
    EXPECT_EQ(macros[0]["events"].toInt(), 3);
    EXPECT_EQ(macros[1]["name"].toString(), QStringLiteral("Jump#1"));

    ASSERT_EQ(Ctl({"macro", "export", "Jump", Path("out.macro")}).status, kSuccess);
    const std::optional<AssignmentRecord> exported = ReadMacroFile(Path("out.macro"));
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->Name(), QStringLiteral("Jump"));
    // Only the name and the action block are compared, the block by its own ==.
    EXPECT_TRUE(exported->Block() == macro.Block());

    // An unknown name fails with the name quoted in the message and writes no file.
    const Outcome missing = Ctl({"macro", "export", "Run", Path("run.macro")});
    EXPECT_EQ(missing.status, kFailure);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("\"Run\"")));
    EXPECT_FALSE(QFile::exists(Path("run.macro")));
}

// A name the terminal cannot give back (a lone surrogate, listed as U+FFFD)
// is reached by the macro's number in the list; a macro's name wins over a number.
TEST_F(CliTest, MacrosAreExportedByNumberAsWellAsByName)
{
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("x");
    for (const QString& name : {lone, QStringLiteral("3"), QStringLiteral("Jump")}) {
        ASSERT_TRUE(WriteMacroFile(Path("in.macro"), MacroNamed(name)));
        ASSERT_EQ(Ctl({"macro", "import", Path("in.macro")}).status, kSuccess);
    }
    struct Case
    {
        const char* operand;
        QString exported;
    };
    // Operands are list positions from 1: position 1 is the lone-surrogate macro and position 2 is
    // the macro named "3". Operand 3 finds that named macro rather than the third one, Jump,
    // because a name wins; 0 and 4 fail.
    const Case cases[] = {{"1", lone},
                          {"2", QStringLiteral("3")},
                          {"3", QStringLiteral("3")},
                          {"Jump", QStringLiteral("Jump")},
                          {"0", QString()},
                          {"4", QString()}};
    for (const Case& c : cases) {
        // Removed first, so a failing export cannot pass on the previous case's file.
        QFile::remove(Path("out.macro"));
        const Outcome outcome = Ctl({"macro", "export", c.operand, Path("out.macro")});
        EXPECT_EQ(outcome.status, c.exported.isNull() ? kFailure : kSuccess) << c.operand;
        if (!c.exported.isNull()) {
            EXPECT_EQ(ReadMacroFile(Path("out.macro"))->Name(), c.exported) << c.operand;
        }
    }
}

// A new account has no configuration home yet: the first change makes it.
TEST_F(CliTest, AChangeMakesTheSettingsFolderWithItsParents)
{
    ASSERT_TRUE(WriteMacroFile(Path("jump.macro"), MacroNamed(QStringLiteral("Jump"))));
    // Set after the fixture built config_, so Ctl passes a path three folders deep that does not
    // exist yet.
    config_ = folder_.filePath(QStringLiteral("home/.config/j460-config"));
    EXPECT_EQ(Ctl({"macro", "import", Path("jump.macro")}).status, kSuccess);
    EXPECT_TRUE(QFile::exists(config_ + QStringLiteral("/macro.kol")));
}

TEST_F(CliTest, BadMacroFilesAndADamagedStoreAreReportedAndLeftAlone)
{
    // A file of 100 zero bytes is refused, and the error names the file.
    WriteBytes(Path("short.macro"), QByteArray(100, '\0'));
    const Outcome badFile = Ctl({"macro", "import", Path("short.macro")});
    EXPECT_EQ(badFile.status, kFailure);
    EXPECT_TRUE(badFile.err.contains(QStringLiteral("short.macro")));

    ASSERT_TRUE(QDir().mkpath(config_));
    // A store of the right size filled with one repeated byte; list, import and export must each
    // fail with "damaged" and leave the file as it was.
    const QByteArray damaged(MacroStoreImage::kSize, '\x5A');
    const QString store = configSlash_ + QString::fromLatin1(kMacroStoreFile);
    WriteBytes(store, damaged);
    ASSERT_TRUE(WriteMacroFile(Path("jump.macro"), MacroNamed(QStringLiteral("Jump"))));
    for (const QStringList& arguments :
         {QStringList{"macro", "list"}, QStringList{"macro", "import", Path("jump.macro")},
          QStringList{"macro", "export", "Jump", Path("out.macro")}}) {
        const Outcome outcome = Ctl(arguments);
        EXPECT_EQ(outcome.status, kFailure) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("damaged")));
        EXPECT_EQ(FileBytes(store), damaged) << "the damaged store stays for the user to rescue";
    }
}

TEST_F(CliTest, ProfileExportCopiesTheProfileFileWhole)
{
    ASSERT_TRUE(QDir().mkpath(config_));
    ProfileRecord record = ProfileRecord::Default(1);
    record.SetName(QStringLiteral("Racing"));
    // File index 1 holds profile 2, so the export of "2" must copy this file byte for byte.
    ASSERT_TRUE(WriteProfileFile(ProfileFilePath(configSlash_, 1), record));

    ASSERT_EQ(Ctl({"profile", "export", "2", Path("racing.J460")}).status, kSuccess);
    EXPECT_EQ(FileBytes(Path("racing.J460")), FileBytes(ProfileFilePath(configSlash_, 1)));
}

TEST_F(CliTest, ProfileExportRefusesDamagedSourcesAndTheProgramsOwnFiles)
{
    ASSERT_TRUE(QDir().mkpath(config_));
    const QString own = ProfileFilePath(configSlash_, 0);
    ASSERT_TRUE(WriteProfileFile(own, ProfileRecord::Default(0)));
    QByteArray damaged = FileBytes(own);
    // Flipping one bit at byte 100 keeps the size but breaks the checksum; the copy goes to index
    // 2, which is profile 3.
    damaged[100] = static_cast<char>(damaged[100] ^ 0x01);
    WriteBytes(ProfileFilePath(configSlash_, 2), damaged);
    const QByteArray ownBefore = FileBytes(own);

    struct Case
    {
        QStringList arguments;
        const char* message;
    };
    // Profile 4 (index 3) has no file, and an export onto index 0's own file must be refused
    // without changing it, checked against ownBefore.
    const Case cases[] = {
        {{"profile", "export", "3", Path("out.J460")}, "damaged"}, // checksum wrong
        {{"profile", "export", "4", Path("out.J460")}, "missing"}, // no file at all
        {{"profile", "export", "3", own}, "own profile files"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Ctl(c.arguments);
        EXPECT_EQ(outcome.status, kFailure) << c.message;
        EXPECT_TRUE(outcome.err.contains(QLatin1String(c.message))) << outcome.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("out.J460")));
    EXPECT_EQ(FileBytes(own), ownBefore);
}

TEST(StatusLine, SaysWhatTheKeyboardShowsOrWhyItCannot)
{
    // A speed of -1, an empty colour and an empty profile name are left out of the line. Connected
    // false gives "no keyboard", and Running false or an empty map says the program is not
    // running.
    const QVariantMap shown{{"Connected", true}, {"ActiveProfile", 2}, {"ProfileNames", QStringList{"A", "Game"}},
                            {"KeyMode", 3},      {"Effect", "Drip"},   {"Brightness", 4},
                            {"Speed", 1},        {"Colour", "Blue"}};
    QVariantMap noSpeedNoName = shown;
    noSpeedNoName.insert("Speed", -1);
    noSpeedNoName.insert("Colour", QString());
    noSpeedNoName.insert("ProfileNames", QStringList{"A", ""});
    QVariantMap unplugged = shown;
    unplugged.insert("Connected", false);
    QVariantMap stopped = shown;
    stopped.insert("Running", false);
    const std::pair<QVariantMap, const char*> cases[] = {
        {shown, "profile 2 Game, mode 3, Drip, brightness 4, speed 1, Blue"},
        {noSpeedNoName, "profile 2, mode 3, Drip, brightness 4"},
        {unplugged, "no keyboard"},
        {stopped, "j460-config is not running"},
        {{}, "j460-config is not running"},
    };
    for (const auto& [status, line] : cases)
        EXPECT_EQ(StatusLine(status), QLatin1String(line));
}

TEST(SettingsNames, EffectsAndColoursAreFoundByNumberOrNameInEitherLanguage)
{
    // Looks names up in the Simplified Chinese table as well as in English.
    const TextSource chinese = [](int n) { return Languages::Entry(LanguageId::SimplifiedChinese, n); };
    struct Case
    {
        const char* word;
        std::optional<int> effect;
        std::optional<int> colour;
    };
    // Effects go from 0 to 15 and basic colours from 0 to 8, by number or by name in any case. Red
    // is both effect 8 and colour 0, so each parser is checked on its own; a partial name such as
    // Trial matches nothing.
    const Case cases[] = {
        {"Drip", 2, std::nullopt},
        {"meteor", 3, std::nullopt},
        {"15", 15, std::nullopt},
        {"16", std::nullopt, std::nullopt},
        {"Red", 8, 0},
        {"cyan", 12, 4},
        {"multicolour", std::nullopt, 8},
        {"8", 8, 8},
        {"9", 9, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"Light trail", 1, std::nullopt},
        {"Trial of light", 1, std::nullopt}, // its former name
        {"trial OF light", 1, std::nullopt},
        {"Trial", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseEffect(QLatin1String(c.word), chinese), c.effect) << c.word;
        EXPECT_EQ(ParseBasicColour(QLatin1String(c.word), chinese), c.colour) << c.word;
    }
    // Entry 269 of the Chinese table is the effect name that parses to 2.
    EXPECT_EQ(ParseEffect(chinese(269), chinese), 2) << "the chosen language's name";
    EXPECT_EQ(EffectName(1, EnglishTexts()), QStringLiteral("Light trail"));
    EXPECT_FALSE(EffectNames().contains(QStringLiteral("Trial of light"))) << "only the current name is offered";
    EXPECT_EQ(BasicColourName(5, EnglishTexts()), QStringLiteral("Blue"));
}

TEST(TerminalUpdateWindow, DrawsABarAndPutsEachStateOnItsOwnLine)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    Context context{outStream, errStream, QString()};
    // The window prints each state through the lambda, answers the file dialog with the given
    // path, and draws progress on stdout.
    TerminalUpdateWindow window(
        context, [](int n) { return QStringLiteral("state %1").arg(n); }, QStringLiteral("/images/a.hex"), true);

    EXPECT_EQ(window.ChooseFirmwareFile(QStringLiteral("Hex file|*.hex")), QStringLiteral("/images/a.hex"));
    window.ShowUpdateState(222);
    window.SetUpdateProgressRange(0, 200, 0);
    // A range of 0 to 200 at 100 is 50%, drawn as 20 # and 20 blanks after a carriage return; 101
    // is still 50%, so the bar is drawn once.
    window.SetUpdateProgress(100);
    window.SetUpdateProgress(101); // the same percentage is not drawn again
    window.CompleteUpdateProgress();
    window.ShowUpdateState(230);
    outStream.flush();

    const QString half = QStringLiteral("\r[") + QString(20, u'#') + QString(20, u' ') + QStringLiteral("] 50%");
    EXPECT_EQ(out.count(half), 1);
    // Completing draws 100% and ends the bar's line, so the next state starts on a line of its
    // own.
    EXPECT_TRUE(out.contains(QStringLiteral("] 100%\nstate 230\n")));
    EXPECT_TRUE(out.startsWith(QStringLiteral("state 222\n")));
    EXPECT_EQ(window.LastState(), 230);
}

} // namespace
} // namespace j460::cli
