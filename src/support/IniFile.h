#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <cstdint>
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
// not scan the file; the file's bytes and text are held in one buffer each,
// so reading it costs a few allocations, not several per line.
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
    enum class LineEnd : std::uint8_t {
        None, // an unterminated last line
        Lf,
        CrLf,
    };

    // One line: where its bytes (without the ending) lie in bytes_ and its
    // text as the reader sees it in text_.
    struct Line
    {
        qsizetype byteStart = 0;
        qsizetype byteSize = 0;
        qsizetype textStart = 0;
        qsizetype textSize = 0;
        LineEnd end = LineEnd::None;
    };

    struct Span
    {
        int header = -1; // index of the "[section]" line
        int end = 0;     // one past the section's last line
    };

    // A section or key name in the index: the hash of its case-folded form,
    // the section (an index into sections_) and the line.
    struct IndexedName
    {
        std::size_t hash = 0;
        int section = 0;
        int line = 0;
    };

    static QByteArrayView EndBytes(LineEnd end);
    QStringView LineText(int line) const;
    void AppendLine(QByteArrayView content, LineEnd end);
    void SetLineText(Line& line, const QString& text);
    void BuildIndex();
    // The first section of that name (an index into sections_), or -1.
    int FindSection(QStringView name) const;
    int FindKeyLine(int section, QStringView key) const;
    void InsertLine(int at, const QString& text);

    std::vector<Line> lines_;
    QByteArray bytes_;                      // the lines as read, then each line written; only ever appended to
    QString text_;                          // the same as text
    std::vector<Span> sections_;            // every section header in file order
    std::vector<IndexedName> sectionNames_; // by hash, then line
    std::vector<IndexedName> keyNames_;     // by section, hash, then line
    LineEnd lineEnd_ = LineEnd::Lf;
    bool hasBom_ = false;
};

// Parses an INI integer the way IniFile::ReadInteger does.
std::optional<int> ParseIniInteger(QStringView text);

// Read-modify-write of one key in a file; false when the file cannot be written.
bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value);
bool WriteIniInteger(const QString& path, const QString& section, const QString& key, int value);

} // namespace j460
