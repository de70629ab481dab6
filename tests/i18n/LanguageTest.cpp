/*
 * Checks how Languages picks a language list from a locale and a configured number, how texts are
 * looked up by number, and which language code and charset follow from the chosen list. It also
 * checks reading and writing the language number in the main settings file, and how ChooseFontFace
 * falls back through font faces. Most tests start from AllEnabled, which enables every list and
 * stores the configured number; ChooseLanguageList must then run before CurrentList or TextById
 * give a list's results. The settings-file tests work in a QTemporaryDir, and each case overwrites
 * the file the previous case wrote.
 */
#include "i18n/Language.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace j460;

namespace {

// Enables every list from 0 to kLanguageCount - 1 and stores the configured number as given, so
// cases can pass -1 or 5 and see how ChooseLanguageList treats them; no list is chosen yet.
Languages AllEnabled(int configured)
{
    Languages languages;
    for (int id = 0; id < kLanguageCount; ++id)
        languages.EnableList(static_cast<LanguageId>(id));
    languages.SetConfiguredLanguage(configured);
    return languages;
}

TEST(TextById, GivesEntriesOrMarksOutOfRange)
{
    Languages languages = AllEnabled(0);
    // Before ChooseLanguageList runs, a valid number still yields an empty string, not the
    // bracketed marker used for bad numbers.
    EXPECT_EQ(languages.TextById(293), QString()) << "no list chosen yet";
    // The German locale ends on the English list (see the cases below), whose texts are asserted
    // next.
    languages.ChooseLanguageList(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(languages.TextById(293), QStringLiteral("Custom keys"));
    EXPECT_EQ(languages.TextById(138),
              QStringLiteral("Are you sure you want to reset the current profile to the factory settings?"));
    EXPECT_EQ(languages.TextById(240), QStringLiteral("AT LEAST ONE BUTTON MUST BE \"CLICK\""));
    EXPECT_EQ(languages.TextById(222), QStringLiteral("Device initial\u2026"));
    EXPECT_EQ(languages.TextById(294), QStringLiteral("[294]"));
    EXPECT_EQ(languages.TextById(-1), QStringLiteral("[???]"));
}

TEST(ChooseLanguageList, FollowsTheSystemUnlessConfigured)
{
    struct Case
    {
        QLocale::Language language;
        QLocale::Territory territory;
        int configured;
        LanguageId list;
    };
    // Configured -1 follows the system: Hong Kong, Singapore, Taiwan and Macao give Traditional
    // Chinese, mainland China gives Simplified, anything else gives English. A configured 0 to 2
    // overrides the locale, e.g. German/Germany with 2 gives TraditionalChinese, while 5 is
    // ignored and Taiwan decides.
    const Case cases[] = {
        {QLocale::Chinese, QLocale::HongKong, -1, LanguageId::TraditionalChinese},
        {QLocale::Chinese, QLocale::Singapore, -1, LanguageId::TraditionalChinese},
        {QLocale::Chinese, QLocale::Taiwan, -1, LanguageId::TraditionalChinese},
        {QLocale::Chinese, QLocale::Macao, -1, LanguageId::TraditionalChinese},
        {QLocale::Chinese, QLocale::China, -1, LanguageId::SimplifiedChinese},
        {QLocale::German, QLocale::Germany, -1, LanguageId::English},
        {QLocale::German, QLocale::Germany, 2, LanguageId::TraditionalChinese},
        {QLocale::Chinese, QLocale::China, 0, LanguageId::English},
        {QLocale::Chinese, QLocale::Taiwan, 5, LanguageId::TraditionalChinese}, // out of range: system
    };
    for (const Case& c : cases) {
        Languages languages = AllEnabled(c.configured);
        languages.ChooseLanguageList(QLocale(c.language, c.territory));
        // The message names the locale, e.g. zh_TW, and the configured number, so a failing row
        // can be found.
        EXPECT_EQ(languages.CurrentList(), c.list)
            << QLocale(c.language, c.territory).name().toStdString() << " configured " << c.configured;
    }
}

TEST(ChooseLanguageList, FallsBackToEnglishWhenTheSystemListIsDisabled)
{
    // Nothing is enabled here, so the system list is still reported as SimplifiedChinese while the
    // current list drops to English.
    Languages languages;
    languages.ChooseLanguageList(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(languages.SystemList(), LanguageId::SimplifiedChinese);
    EXPECT_EQ(languages.CurrentList(), LanguageId::English);
}

TEST(LanguageCode, NamesTheCurrentList)
{
    Languages languages = AllEnabled(-1);
    // The code is already EN before any list is chosen.
    EXPECT_EQ(languages.LanguageCode(false), QStringLiteral("EN"));
    const std::pair<int, const char*> cases[] = {{0, "EN"}, {1, "ZH-CN"}, {2, "ZH-TW"}};
    for (const auto& [id, code] : cases) {
        languages.SetConfiguredLanguage(id);
        // ChooseLanguageList runs after each SetConfiguredLanguage; on an English system the
        // configured number alone picks the code: 0 EN, 1 ZH-CN, 2 ZH-TW, while passing true gives
        // EN in every case.
        languages.ChooseLanguageList(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(languages.LanguageCode(false), QString::fromLatin1(code));
        EXPECT_EQ(languages.LanguageCode(true), QStringLiteral("EN"));
    }
}

TEST(LanguageCharset, UsesTheSystemListsSetWhenAFallbackFaceIsInUse)
{
    // A default Languages with no list chosen gives Charset::Default.
    EXPECT_EQ(Languages().LanguageCharset(QStringLiteral("Arial")), Charset::Default);

    Languages onChinese = AllEnabled(0);
    onChinese.ChooseLanguageList(QLocale(QLocale::Chinese, QLocale::Taiwan));
    // Configured 0 makes English current while the Taiwan locale makes Traditional Chinese the
    // system list: Arial and Arial Unicode MS give Ansi, Noto Sans CJK TC gives Big5.
    EXPECT_EQ(onChinese.LanguageCharset(QStringLiteral("Arial")), Charset::Ansi);
    EXPECT_EQ(onChinese.LanguageCharset(QStringLiteral("Arial Unicode MS")), Charset::Ansi);
    EXPECT_EQ(onChinese.LanguageCharset(QStringLiteral("Noto Sans CJK TC")), Charset::Big5);

    // The reverse: Simplified Chinese configured on an English system, where Arial gives Gb2312.
    Languages onEnglish = AllEnabled(1);
    onEnglish.ChooseLanguageList(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(onEnglish.LanguageCharset(QStringLiteral("Arial")), Charset::Gb2312);
}

TEST(LanguageSetting, ReadsMinusOneForAnythingButANumber)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // A missing settings file reads as -1, the same as an unreadable value.
    EXPECT_EQ(LoadLanguageSetting(folder), -1) << "no file";

    struct Case
    {
        const char* text;
        int expected;
    };
    // An out-of-range value such as 5 is returned as written; a non-number, an empty value or a
    // key outside [Setting] gives -1. Section and key match in any case, with CRLF line ends and
    // blanks round the equals sign.
    const Case cases[] = {
        {"[Setting]\nLanguage=2\n", 2}, {"[Setting]\nLanguage=5\n", 5}, {"[Setting]\nLanguage=abc\n", -1},
        {"[Setting]\nLanguage=\n", -1}, {"[Other]\nLanguage=1\n", -1},  {"[setting]\r\nlanguage = 1\r\n", 1},
    };
    for (const Case& c : cases) {
        QFile file(folder + QString::fromLatin1(kMainSettingsFile));
        // Truncate, so a shorter case does not keep the tail of the longer one written before it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        EXPECT_EQ(LoadLanguageSetting(folder), c.expected) << c.text;
    }
}

TEST(LanguageSetting, SavingReplacesTheValueAndKeepsTheRest)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QFile file(folder + QString::fromLatin1(kMainSettingsFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A comment line, an out-of-range value and a second key: all must survive the save byte for
    // byte except the value itself.
    file.write("; mine\n[Setting]\nLanguage=5\nOther=x\n");
    file.close();

    ASSERT_TRUE(SaveLanguageSetting(folder, 1));
    EXPECT_EQ(LoadLanguageSetting(folder), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("; mine\n[Setting]\nLanguage=1\nOther=x\n"));
    // Saving into a folder that does not exist reports false.
    EXPECT_FALSE(SaveLanguageSetting(folder + QStringLiteral("missing/"), 1));
}

} // namespace

namespace {

TEST(ChooseFontFace, FallsBackThroughTheFaces)
{
    // Configured 1 makes Simplified Chinese current on an English system: the two Simplified face
    // names are tried first, then the English list's Arial, then Arial Unicode MS.
    Languages simplified = AllEnabled(1);
    simplified.ChooseLanguageList(QLocale(QLocale::English, QLocale::UnitedStates));
    // The file check always answers no, so only the installed face names decide.
    const auto noFile = [](const QString&) { return false; };

    struct Case
    {
        QStringList installed;
        const char* face;
    };
    const Case cases[] = {
        {{QStringLiteral("微软雅黑体"), QStringLiteral("Arial")}, "微软雅黑体"},
        {{QStringLiteral("Microsoft YaHei"), QStringLiteral("Arial")}, "Microsoft YaHei"},
        {{QStringLiteral("Arial")}, "Arial"},            // the English system list's face
        {{QStringLiteral("arial")}, "Arial Unicode MS"}, // names compare exactly
        {{}, "Arial Unicode MS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseFontFace(simplified, c.installed, QStringLiteral("/f/"), noFile).face,
                  QString::fromUtf8(c.face));
}

TEST(ChooseFontFace, NoListNamesAFontFile)
{
    Languages english = AllEnabled(0);
    english.ChooseLanguageList(QLocale(QLocale::English, QLocale::UnitedStates));
    // The lambda records any call; with the English list no font file is looked up, so it is never
    // called and installedFontFile stays empty.
    bool asked = false;
    const FontChoice choice = ChooseFontFace(english, {}, QStringLiteral("/f/"),
                                             [&](const QString&) { return asked = true; });
    EXPECT_FALSE(asked);
    EXPECT_TRUE(choice.installedFontFile.isEmpty());
}

} // namespace
