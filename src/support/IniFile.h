#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace j460 {

// A Windows-style INI file: sections and keys matched ignoring case, the
// first match wins, values trimmed and stripped of one pair of surrounding
// quotes, ';' comment lines. Writing a key keeps every other line byte for
// byte, whatever its encoding and line ending; the lines written are UTF-8
// and end as most of the file's lines do. Sections and keys are indexed
// once when the file is read (and again after a write), so a lookup does
// not scan the file.
class IniFile
{
public:
    using Entry = std::pair<QString, QString>;

    IniFile() = default;

    // No settings or skin file comes near this; a larger one is not read.
    static constexpr qint64 kLargestFile = 4 * 1024 * 1024;

    // Reads the file; a missing, unreadable or oversized file, or anything
    // that is not a regular file, gives an empty one.
    static IniFile Load(const QString& path);
    static IniFile FromBytes(QByteArrayView bytes);
    static IniFile FromText(const QString& text) { return FromBytes(text.toUtf8()); }

    // The value as the reader sees it, or nothing when the key is absent.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    // Whole-text integer (decimal, or hexadecimal after "0x" or "$"); anything
    // else, or a missing or empty key, gives the fallback.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;

    // Section names in file order (each name once, as first written).
    QStringList Sections() const;
    // The keys of the first section of that name, in file order, duplicates kept.
    QStringList Keys(const QString& section) const;
    // Key/value pairs of the first section of that name, in file order.
    std::vector<Entry> Entries(const QString& section) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);

    QByteArray Bytes() const;
    QString Text() const { return QString::fromUtf8(Bytes()); }
    bool Save(const QString& path) const;

private:
    // One line as the file holds it, and its text as the reader sees it.
    struct Line
    {
        QByteArray content; // without its ending
        QByteArray end;     // "\n", "\r\n", or nothing for an unterminated last line
        QString text;

        void SetText(const QString& newText);
    };

    struct Span
    {
        int header = -1; // index of the "[section]" line
        int end = 0;     // one past the section's last line
    };

    // The first section of a name, and the first line of each key in it,
    // under their case-folded names.
    struct SectionIndex
    {
        Span span;
        QHash<QString, int> keyLines;
    };

    void BuildIndex();
    const SectionIndex* FindSection(const QString& section) const;
    int FindKeyLine(const SectionIndex& section, const QString& key) const;
    void InsertLine(int at, const QString& text);

    std::vector<Line> lines_;
    std::map<QString, SectionIndex> sections_;
    QByteArray lineEnd_ = "\n";
    bool hasBom_ = false;
};

// Parses an INI integer the way IniFile::ReadInteger does.
std::optional<int> ParseIniInteger(const QString& text);

// Read-modify-write of one key in a file; false when the file cannot be written.
bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value);
bool WriteIniInteger(const QString& path, const QString& section, const QString& key, int value);

} // namespace j460
