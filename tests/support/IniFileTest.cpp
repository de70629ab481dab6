/*
 * Tests IniFile, which parses INI text into sections and entries while keeping each line's
 * original bytes, so that a write changes only the lines it touches. A file is read through
 * FromText, FromBytes or Load, then queried with ReadString, ReadInteger, Value, Sections, Keys or
 * Entries. Writes go through WriteString or WriteInteger, and Text or Bytes give back the whole
 * file. WriteIniInteger and WriteIniString work on a path directly. Names match without regard to
 * case, and for a repeated name the first section and first key win.
 */
#include "support/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace j460;

namespace {

// One file with the troubles real INI files have: duplicate keys and
// sections, blanks around '=', quotes, comments, CRLF, no final newline.
const QString kTricky = QStringLiteral("; leading comment\r\n"
                                       "orphan=before any section\r\n"
                                       "[Setting]\r\n"
                                       "  Language =  2  \r\n"
                                       "language=1\r\n"
                                       ";Language=0\r\n"
                                       "Quoted=\"  spaced  \"\r\n"
                                       "Single='x'\r\n"
                                       "HalfQuote=\"open\r\n"
                                       "Empty=\r\n"
                                       "NoEquals\r\n"
                                       "Name=Vaskorin 中文(简体)\r\n"
                                       "\r\n"
                                       "[BUTTONPOS]\r\n"
                                       "Btn=1,2,3,4\r\n"
                                       "Other=5\r\n"
                                       "Btn=9,9,9,9\r\n"
                                       "[setting]\r\n"
                                       "Language=0\r\n"
                                       "Late=yes");

TEST(IniFile, ReadsLikeWindows)
{
    // Every case reads with the default "?", so a key that is not found shows up as "?" instead of
    // passing by chance.
    const IniFile ini = IniFile::FromText(kTricky);
    struct Case
    {
        const char* section;
        const char* key;
        QString expected;
    };
    // Language appears first as "  Language =  2  " and then as "language=1"; the first wins, with
    // blanks on both sides of '=' dropped. HalfQuote keeps its lone quote because only a matching
    // pair is removed. Empty gives an empty string, not the default.
    const Case cases[] = {
        {"Setting", "Language", QStringLiteral("2")},        // first match, trimmed
        {"SETTING", "LANGUAGE", QStringLiteral("2")},        // case ignored
        {"Setting", "Quoted", QStringLiteral("  spaced  ")}, // one pair of quotes removed
        {"Setting", "Single", QStringLiteral("x")},
        {"Setting", "HalfQuote", QStringLiteral("\"open")},
        {"Setting", "Empty", QString()},
        {"Setting", "Name", QStringLiteral("Vaskorin 中文(简体)")},
        {"BUTTONPOS", "Btn", QStringLiteral("1,2,3,4")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("?")),
                  c.expected)
            << c.section << "/" << c.key;

    // Late sits in the second [setting], which matches [Setting] when case is ignored; lookups
    // stop at the first section, so the default comes back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Setting"), QStringLiteral("Late"), QStringLiteral("default")),
              QStringLiteral("default"))
        << "only the first section of a name counts";
    // orphan comes before any section header, so it belongs to no section and Setting does not see
    // it.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Setting"), QStringLiteral("orphan"), QStringLiteral("d")),
              QStringLiteral("d"));
    // A line without '=' is not an entry, so Value tests false for it.
    EXPECT_FALSE(ini.Value(QStringLiteral("Setting"), QStringLiteral("NoEquals")));
}

// Names are matched as Windows matches them, beyond ASCII too: the Kelvin
// sign is a K, and letters outside the basic plane fold as well.
TEST(IniFile, MatchesNamesIgnoringCaseBeyondAscii)
{
    // The section is Ärger. Its keys are the Kelvin sign followed by "ey", "straße", and a letter
    // outside the basic plane whose lower-case form is looked up below as \U00010428.
    const IniFile ini = IniFile::FromText(QStringLiteral("[Ärger]\n\u212Aey=1\nstra\u00dfe=2\n\U00010400=3\n"));
    struct Case
    {
        QString key;
        int expected;
    };
    // STRAßE matches straße, but strasse does not: folding goes letter by letter and never turns ß
    // into ss. "k" misses because names must match whole, not as a prefix.
    const Case cases[] = {{QStringLiteral("key"), 1},         {QStringLiteral("KEY"), 1},
                          {QStringLiteral("STRA\u00dfE"), 2}, {QStringLiteral("\U00010428"), 3},
                          {QStringLiteral("strasse"), -1},    {QStringLiteral("k"), -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("äRGER"), c.key, -1), c.expected) << c.key.toStdString();
    // Looking up the section by its upper-cased name still finds all three keys.
    EXPECT_EQ(ini.Keys(QStringLiteral("ÄRGER")).size(), 3);
}

TEST(IniFile, EnumeratesInFileOrderWithDuplicates)
{
    const IniFile ini = IniFile::FromText(kTricky);
    // Sections lists each name once, in the spelling of its first appearance, so the later
    // [setting] adds nothing.
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("Setting"), QStringLiteral("BUTTONPOS")}));
    // Keys keeps duplicate keys, so Btn appears twice in file order.
    EXPECT_EQ(ini.Keys(QStringLiteral("buttonpos")),
              (QStringList{QStringLiteral("Btn"), QStringLiteral("Other"), QStringLiteral("Btn")}));
    // Entries gives key and value pairs in file order; the third pair is the second Btn with its
    // own value.
    const auto entries = ini.Entries(QStringLiteral("BUTTONPOS"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].second, QStringLiteral("9,9,9,9"));
}

TEST(IniFile, IntegersParseWholeTextOrFallBack)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // Accepted forms are an optional sign, surrounding blanks, 0x hex and $ hex, so $10 gives 16.
    // Trailing text, a bare 0x, a value beyond int range, a decimal point or empty text all give
    // the default -1.
    const Case cases[] = {
        {"5", 5},    {" -1 ", -1},  {"+7", 7},  {"0x1F", 31},        {"$10", 16}, {"", -1},
        {"abc", -1}, {"12abc", -1}, {"0x", -1}, {"99999999999", -1}, {"1.5", -1},
    };
    for (const Case& c : cases) {
        // Each case builds a one-key file, so only the value text changes between cases.
        const IniFile ini = IniFile::FromText(QStringLiteral("[S]\nK=%1\n").arg(QString::fromLatin1(c.text)));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), -1), c.expected) << c.text;
    }
    // A default-constructed IniFile has no sections and gives back the default.
    EXPECT_EQ(IniFile().ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 42), 42);
}

TEST(IniFile, WritingKeepsEveryOtherLineAndTheLineEnds)
{
    IniFile ini = IniFile::FromText(kTricky);
    // The section and key are spelled in a different case from the file. The first Language line
    // is still found, and it is replaced whole with the written spelling, so its blanks are gone.
    ini.WriteString(QStringLiteral("setting"), QStringLiteral("LANGUAGE"), QStringLiteral("0"));
    // A new key in an existing section goes after that section's last non-blank line, before the
    // blank line, and ends with the file's CRLF.
    ini.WriteString(QStringLiteral("Setting"), QStringLiteral("Added"), QStringLiteral("new"));
    // A new section goes at the end. The last line, which had no newline, gets one, then a blank
    // line follows, and the new last line again has no final newline.
    ini.WriteString(QStringLiteral("Fresh"), QStringLiteral("Key"), QStringLiteral("v"));

    // All other lines come back unchanged, including comments, orphan, the second Language,
    // NoEquals and the later [setting].
    QString expected = kTricky;
    expected.replace(QStringLiteral("  Language =  2  \r\n"), QStringLiteral("LANGUAGE=0\r\n"));
    expected.replace(QStringLiteral("Vaskorin 中文(简体)\r\n\r\n"),
                     QStringLiteral("Vaskorin 中文(简体)\r\nAdded=new\r\n\r\n"));
    expected += QStringLiteral("\r\n\r\n[Fresh]\r\nKey=v");
    EXPECT_EQ(ini.Text(), expected);
}

// Lines written end as most of the file's lines do; a line that has an
// ending keeps its own, and a file without a final newline stays without.
TEST(IniFile, WrittenLinesKeepTheFilesOwnLineEnding)
{
    struct Case
    {
        const char* before;
        const char* after;
    };
    // In the third case two lines end in CRLF and one in LF, so new lines use CRLF while y=2 keeps
    // its LF. In the fourth, LF wins two to one. In the last, x=1 gains a CRLF and k=v stays
    // without a final newline.
    const Case cases[] = {
        {"[A]\nx=1\n", "[A]\nx=1\n\n[B]\nk=v\n"},
        {"[A]\r\nx=1\r\n", "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"[A]\r\nx=1\r\ny=2\n", "[A]\r\nx=1\r\ny=2\n\r\n[B]\r\nk=v\r\n"},
        {"[A]\nx=1\r\ny=2\n", "[A]\nx=1\r\ny=2\n\n[B]\nk=v\n"},
        {"[A]\r\nx=1", "[A]\r\nx=1\r\n\r\n[B]\r\nk=v"},
    };
    for (const Case& c : cases) {
        // FromBytes and Bytes compare raw bytes, so every line ending is checked.
        IniFile ini = IniFile::FromBytes(c.before);
        ini.WriteString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_EQ(ini.Bytes(), QByteArray(c.after)) << c.before;
    }
}

// The index built at reading follows every write: keys added to a section,
// a new section, a section that appears twice.
TEST(IniFile, LookupsFollowWrites)
{
    // [a] repeats [A] under another case, so the write to "a" goes into the first [A], right after
    // x=1.
    IniFile ini = IniFile::FromText(QStringLiteral("[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n"));
    ini.WriteString(QStringLiteral("a"), QStringLiteral("New"), QStringLiteral("4"));
    ini.WriteString(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("5"));
    // Writing Y to B replaces y=2, and the later lookup by "y" then finds Y=6.
    ini.WriteString(QStringLiteral("B"), QStringLiteral("Y"), QStringLiteral("6"));
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    };
    // Reading z from A gives "?": z lives in the second [a], which lookups never reach, even after
    // the writes.
    const Case cases[] = {{"A", "x", "1"}, {"A", "new", "4"}, {"b", "y", "6"}, {"C", "W", "5"}, {"A", "z", "?"}};
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(QLatin1String(c.section), QLatin1String(c.key), QStringLiteral("?")),
                  QLatin1String(c.value))
            << c.section << "/" << c.key;
    // The new section C follows a blank line, and every line uses LF, the only ending in this
    // file.
    EXPECT_EQ(ini.Text(), QStringLiteral("[A]\nx=1\nNew=4\n[B]\nY=6\n[a]\nz=3\n\n[C]\nw=5\n"));
}

TEST(IniFile, WritesAFileThatDidNotExistAndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config_main.ini"));
    // WriteIniInteger creates the missing file. With no line endings to follow yet, the file gets
    // LF, and the second call appends a new section after a blank line.
    ASSERT_TRUE(WriteIniInteger(path, QStringLiteral("Setting"), QStringLiteral("Language"), 2));
    ASSERT_TRUE(WriteIniString(path, QStringLiteral("Other"), QStringLiteral("Name"), QStringLiteral("中文")));
    const IniFile ini = IniFile::Load(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Setting"), QStringLiteral("Language"), -1), 2);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Name"), {}), QStringLiteral("中文"));
    EXPECT_EQ(ini.Text(), QStringLiteral("[Setting]\nLanguage=2\n\n[Other]\nName=中文\n"));
    // When the folder does not exist, the write reports failure instead of creating it.
    EXPECT_FALSE(
        WriteIniInteger(dir.filePath(QStringLiteral("missing/x.ini")), QStringLiteral("S"), QStringLiteral("K"), 1));
}

TEST(IniFile, KeepsAByteOrderMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bom.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // EF BB BF is the UTF-8 byte order mark in front of the text.
    file.write("\xEF\xBB\xBF[S]\nK=1\n");
    file.close();
    ASSERT_TRUE(WriteIniInteger(path, QStringLiteral("S"), QStringLiteral("K"), 3));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After the write the mark is still first and only the value on K changed.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF[S]\nK=3\n"));
}

TEST(IniFile, KeepsTheBytesOfEveryLineItDoesNotWrite)
{
    // Latin-1 and broken UTF-8, a bare LF in a CRLF file, a stray CR, no final newline.
    const QByteArray original = "[Setting]\r\nName=M\xFCller\r\nLanguage=1\r\nBroken=\xE4\xB8\n"
                                "[Other]\r\nx=\r\r\nLast=\xFF";
    // FromBytes keeps each line's raw bytes, so lines that are not valid UTF-8, or that have odd
    // endings, come back byte for byte unless written.
    IniFile ini = IniFile::FromBytes(original);
    // Only the Language line is rewritten. Added goes after Last=, whose missing newline becomes
    // the CRLF that most lines use, and the new last line again has no newline.
    ini.WriteInteger(QStringLiteral("Setting"), QStringLiteral("Language"), 2);
    ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("Added"), 3);

    QByteArray expected = original;
    expected.replace("Language=1", "Language=2");
    expected += "\r\nAdded=3";
    EXPECT_EQ(ini.Bytes(), expected);
}

TEST(IniFile, AFileTooLargeToBeSettingsReadsAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config_main.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The final ';' opens a comment line, so the zero bytes that resize adds land inside it.
    file.write("[Setting]\nLanguage=2\n;");
    // One byte beyond kLargestFile makes Load treat the file as empty, so even the key at the
    // start is not found.
    ASSERT_TRUE(file.resize(IniFile::kLargestFile + 1));
    file.close();
    EXPECT_FALSE(IniFile::Load(path).Value(QStringLiteral("Setting"), QStringLiteral("Language")));

    // A file of exactly kLargestFile bytes is still read, so the limit is inclusive.
    ASSERT_TRUE(file.resize(IniFile::kLargestFile));
    EXPECT_EQ(IniFile::Load(path).ReadInteger(QStringLiteral("Setting"), QStringLiteral("Language"), 0), 2);
}

} // namespace
