/*
 * Checks the translated text tables against the English one. Every entry must keep the same printf
 * formats and line breaks, in the same order. The five language rows at the head of each table
 * must hold the expected names and faces, and most visible Chinese entries must differ from
 * English. Each DesktopText entry must read differently from the first language's wording. Text
 * turns a table entry, a string_view of UTF-8 bytes, into a QString.
 */
#include "i18n/DesktopTexts.h"
#include "i18n/TextTables.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

using namespace j460;

namespace {

QString Text(const TextList& list, int n)
{
    // The size is passed along with the data, because a string_view need not end in a NUL.
    const std::string_view text = list[static_cast<std::size_t>(n)];
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The printf formats and line breaks a caller relies on, in order.
QStringList Formats(const QString& text)
{
    // Matches %d, %s, a width such as %2d, and each newline; comparing the ordered lists catches a
    // translation that drops, adds or swaps one, e.g. "%d of %s" against "%s ... %d".
    static const QRegularExpression format(QStringLiteral("%[0-9]*[ds]|\\n"));
    QStringList found;
    for (const auto& match : format.globalMatch(text))
        found.append(match.captured());
    return found;
}

TEST(TextTables, EveryLanguageKeepsTheFormatsOfEachEntry)
{
    for (const TextList* list : {&kSimplifiedChineseTexts, &kTraditionalChineseTexts}) {
        for (int n = 0; n < kTextCount; ++n)
            EXPECT_EQ(Formats(Text(*list, n)), Formats(Text(kEnglishTexts, n))) << "entry " << n;
    }
}

TEST(TextTables, TheLanguageRowsAreAsShipped)
{
    struct Row
    {
        const TextList* list;
        const char* texts[5];
    };
    const Row rows[] = {
        {&kEnglishTexts, {"英文", "ENGLISH", "", "Arial", "Arial"}},
        {&kSimplifiedChineseTexts, {"簡體中文", "中文(简体)", "", "微软雅黑体", "Microsoft YaHei"}},
        {&kTraditionalChineseTexts, {"繁體中文", "中文(繁體)", "", "微軟正黑體", "Microsoft JhengHei"}},
    };
    for (const Row& row : rows) {
        // Entries 0 to 4 are the language rows: two names, an empty slot and two face names.
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(Text(*row.list, n), QString::fromUtf8(row.texts[n])) << n;
    }
}

TEST(TextTables, ChineseListsTranslateTheVisibleEntries)
{
    for (const TextList* list : {&kSimplifiedChineseTexts, &kTraditionalChineseTexts}) {
        int sameAsEnglish = 0;
        // The search starts at entry 5 because the language rows are checked above; fewer than 20
        // entries left in English passes.
        for (int n = 5; n < kTextCount; ++n)
            sameAsEnglish += Text(*list, n) == Text(kEnglishTexts, n);
        EXPECT_LT(sameAsEnglish, 20) << "most entries carry a translation";
        // Entry 222 ends in U+2026 in every table, like the English text checked in the language
        // tests.
        EXPECT_TRUE(Text(*list, 222).endsWith(QChar(0x2026)));
    }
}

// The two Chinese scripts may write a short text alike ("秒"); neither leaves it in English.
TEST(DesktopTexts, EveryLanguageSaysEachInItsOwnWordsWithTheAddress)
{
    for (int entry = 0; entry < static_cast<int>(DesktopText::Count); ++entry) {
        const auto desktopText = static_cast<DesktopText>(entry);
        QStringList seen;
        for (int id = 0; id < kLanguageCount; ++id) {
            Languages languages;
            languages.SetConfiguredLanguage(id);
            // No locale is given here, so the configured number alone picks each list.
            languages.ChooseLanguageList();
            const QString text = DesktopTextOf(languages, desktopText);
            EXPECT_FALSE(text.isEmpty()) << entry << ' ' << id;
            // Only the first language's text is compared, so each later language must differ from
            // the first, not from one another.
            EXPECT_FALSE(!seen.isEmpty() && seen.front() == text) << entry << ' ' << id;
            if (desktopText == DesktopText::NoProgramOpensAddress) {
                EXPECT_TRUE(text.contains(QStringLiteral("%1"))) << id;
            }
            seen << text;
        }
    }
}

} // namespace
