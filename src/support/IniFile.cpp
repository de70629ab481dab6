/*
 * Parses an INI file into a list of lines, each holding its bytes and its decoded text as slices
 * of two shared buffers, and indexes section headers and key lines by a case-folded hash. Lookups
 * binary-search the sorted index by hash and confirm each candidate with a case-insensitive
 * comparison, so equal hashes alone never decide a match. A write appends the new line's bytes and
 * text to the buffers and inserts or repoints a Line record; whenever line positions shift, the
 * index is rebuilt. Bytes reassembles the file from each line's slice and its own ending.
 */
#include "support/IniFile.h"

#include "support/FileIo.h"

#include <QStringDecoder>

#include <algorithm>
#include <tuple>

namespace j460 {
namespace {

// Only ';' starts a comment; a line such as "#a=b" is read as key "#a".
bool IsComment(QStringView trimmed)
{
    return trimmed.startsWith(u';');
}

// "[name]" gives the name; anything else is not a section header.
std::optional<QStringView> SectionName(QStringView line)
{
    // Text after the first ']' is ignored, so "[Main] ; note" gives "Main" and "[]" gives an empty
    // name.
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimmed.sliced(1, close - 1).trimmed();
}

struct KeyValue
{
    QStringView key;
    QStringView value;
};

std::optional<KeyValue> SplitKeyValue(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || IsComment(trimmed) || trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(u'=');
    // A line without '=' or starting with '=' is not a pair, so "=x" gives nothing.
    if (equals <= 0)
        return std::nullopt;
    QStringView value = trimmed.sliced(equals + 1).trimmed();
    // Quotes are removed only when both ends carry the same one: "\"a\"" gives a, "\"a'" stays as
    // is, and a lone quote is kept.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            value = value.sliced(1, value.size() - 2);
    }
    return KeyValue{trimmed.first(equals).trimmed(), value};
}

template <typename List>
int Count(const List& list)
{
    // Line and section positions are stored as int, so sizes are narrowed here.
    return static_cast<int>(list.size());
}

bool SameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Equal for names SameName finds equal: each unit folded as that comparison
// folds it (a low surrogate together with the high one before it).
std::size_t FoldedHash(QStringView name)
{
    std::size_t hash = 0;
    char16_t previous = 0;
    for (const QChar unit : name) {
        char32_t folded = unit.unicode();
        // For a surrogate pair, the high unit adds its raw value and the low unit the low half of
        // the folded code point; lone surrogates are added unfolded.
        if (unit.isLowSurrogate() && QChar::isHighSurrogate(previous))
            folded = QChar::lowSurrogate(QChar::toCaseFolded(QChar::surrogateToUcs4(previous, unit.unicode())));
        else if (!unit.isSurrogate())
            folded = QChar::toCaseFolded(folded);
        previous = unit.unicode();
        // Unsigned arithmetic wraps on overflow. For "ab": 0*31+97 = 97, then 97*31+98 = 3105.
        hash = hash * 31 + folded;
    }
    return hash;
}

} // namespace

IniFile IniFile::Load(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadFileUpTo(path, kLargestFile);
    // A failed read gives an empty file with Lf endings and no BOM, so a later write starts a
    // fresh file.
    return bytes ? FromBytes(*bytes) : IniFile();
}

QByteArrayView IniFile::EndBytes(LineEnd end)
{
    // None maps to an empty view, so an unterminated last line is written back without an ending.
    return end == LineEnd::CrLf ? QByteArrayView("\r\n") : end == LineEnd::Lf ? QByteArrayView("\n") : QByteArrayView();
}

QStringView IniFile::LineText(int line) const
{
    // The index must lie within lines_; the view points into text_ and is only valid until text_
    // next grows.
    const Line& found = lines_[static_cast<std::size_t>(line)];
    return QStringView(text_).sliced(found.textStart, found.textSize);
}

// Each line is decoded on its own, so a broken sequence stays within its line.
void IniFile::AppendLine(QByteArrayView content, LineEnd end)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // byteStart is the pointer offset into bytes_, so content must be a slice of bytes_ itself.
    Line line{content.data() - bytes_.constData(), content.size(), text_.size(), 0, end};
    // requiredSpace is an upper bound: text_ grows by it, the decoder writes in place, and the
    // truncate below drops the unused tail.
    text_.resize(line.textStart + decoder.requiredSpace(content.size()));
    const QChar* decodedEnd = decoder.appendToBuffer(text_.data() + line.textStart, content);
    line.textSize = decodedEnd - text_.constData() - line.textStart;
    text_.truncate(line.textStart + line.textSize);
    lines_.push_back(line);
}

IniFile IniFile::FromBytes(QByteArrayView bytes)
{
    IniFile ini;
    ini.hasBom_ = bytes.startsWith("\xEF\xBB\xBF");
    if (ini.hasBom_)
        bytes = bytes.sliced(3);
    // The lines are slices of this copy; bytes_ is not touched while they are split off, so the
    // views below stay valid.
    ini.bytes_ = bytes.toByteArray();
    // UTF-8 never gives more UTF-16 units than bytes, so this reserve lets most per-line resizes
    // fit without reallocating.
    ini.text_.reserve(bytes.size() + 1);
    const QByteArrayView all(ini.bytes_);
    int crlfLines = 0;
    int lfLines = 0;
    // "a=1\r\nb=2" gives "a=1" ending CrLf and "b=2" ending None; "a\n" gives one Lf line and no
    // empty line after it, since the loop stops when start reaches the end.
    for (qsizetype start = 0; start < all.size();) {
        const qsizetype newline = all.indexOf('\n', start);
        if (newline < 0) {
            ini.AppendLine(all.sliced(start), LineEnd::None);
            break;
        }
        // newline > start keeps an empty line from reading before its start; a '\r' not directly
        // before '\n' stays part of the text.
        const bool crlf = newline > start && all[newline - 1] == '\r';
        ++(crlf ? crlfLines : lfLines);
        ini.AppendLine(all.sliced(start, newline - start - (crlf ? 1 : 0)), crlf ? LineEnd::CrLf : LineEnd::Lf);
        start = newline + 1;
    }
    // The file's own ending, where it mixes them the one most of its lines have.
    ini.lineEnd_ = crlfLines > lfLines ? LineEnd::CrLf : LineEnd::Lf;
    ini.BuildIndex();
    return ini;
}

// Each header opens a Span that runs to the end of the file until the next header closes it. Key
// lines before the first header are not indexed and cannot be found. Duplicate section names each
// get their own Span.
void IniFile::BuildIndex()
{
    sections_.clear();
    sectionNames_.clear();
    keyNames_.clear();
    for (int i = 0; i < Count(lines_); ++i) {
        const QStringView text = LineText(i);
        if (const auto name = SectionName(text)) {
            if (!sections_.empty())
                sections_.back().end = i;
            sectionNames_.push_back({FoldedHash(*name), Count(sections_), i});
            sections_.push_back({i, Count(lines_)});
        } else if (const auto pair = SplitKeyValue(text); pair && !sections_.empty()) {
            keyNames_.push_back({FoldedHash(pair->key), Count(sections_) - 1, i});
        }
    }
    // Among equal hashes the earlier line sorts first, so the first section of a name is found
    // first.
    std::sort(sectionNames_.begin(), sectionNames_.end(), [](const IndexedName& a, const IndexedName& b) {
        return std::tie(a.hash, a.line) < std::tie(b.hash, b.line);
    });
    std::sort(keyNames_.begin(), keyNames_.end(), [](const IndexedName& a, const IndexedName& b) {
        return std::tie(a.section, a.hash, a.line) < std::tie(b.section, b.hash, b.line);
    });
}

int IniFile::FindSection(QStringView name) const
{
    const IndexedName wanted{FoldedHash(name), 0, 0};
    const auto byHash = [](const IndexedName& a, const IndexedName& b) { return a.hash < b.hash; };
    const auto [first, last] = std::equal_range(sectionNames_.begin(), sectionNames_.end(), wanted, byHash);
    const auto found = std::find_if(first, last, [&](const IndexedName& candidate) {
        // Every indexed line is a header, so SectionName has a value here.
        return SameName(*SectionName(LineText(candidate.line)), name);
    });
    // The index of the Span in sections_ is returned, not its header line.
    return found == last ? -1 : found->section;
}

int IniFile::FindKeyLine(int section, QStringView key) const
{
    const IndexedName wanted{FoldedHash(key), section, 0};
    const auto bySectionAndHash = [](const IndexedName& a, const IndexedName& b) {
        return std::tie(a.section, a.hash) < std::tie(b.section, b.hash);
    };
    // The range holds only that section's keys with an equal hash, in line order, so the first
    // real match is the first key of that name.
    const auto [first, last] = std::equal_range(keyNames_.begin(), keyNames_.end(), wanted, bySectionAndHash);
    const auto found = std::find_if(first, last, [&](const IndexedName& candidate) {
        return SameName(SplitKeyValue(LineText(candidate.line))->key, key);
    });
    // A line index into lines_ is returned, not a position in keyNames_.
    return found == last ? -1 : found->line;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const
{
    const int found = FindSection(section);
    const int line = found < 0 ? -1 : FindKeyLine(found, key);
    if (line < 0)
        return std::nullopt;
    // The view points into text_, so it is copied into an owning string.
    return SplitKeyValue(LineText(line))->value.toString();
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    return Value(section, key).value_or(fallback);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    const int found = FindSection(section);
    const int line = found < 0 ? -1 : FindKeyLine(found, key);
    if (line < 0)
        return fallback;
    // An empty or unparsable value gives the fallback, as a missing key does.
    return ParseIniInteger(SplitKeyValue(LineText(line))->value).value_or(fallback);
}

QStringList IniFile::Sections() const
{
    QStringList names;
    for (int i = 0; i < Count(sections_); ++i) {
        const QStringView name = *SectionName(LineText(sections_[static_cast<std::size_t>(i)].header));
        // A later section whose name was already used fails this test, so each name appears once,
        // spelled as its first header.
        if (FindSection(name) == i)
            names.append(name.toString());
    }
    return names;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList keys;
    for (const Entry& entry : Entries(section))
        keys.append(entry.first);
    return keys;
}

std::vector<IniFile::Entry> IniFile::Entries(const QString& section) const
{
    std::vector<Entry> entries;
    const int found = FindSection(section);
    if (found < 0)
        return entries;
    const Span& span = sections_[static_cast<std::size_t>(found)];
    // Only the first section of that name is listed; comment, blank and header-like lines are
    // skipped by SplitKeyValue.
    for (int i = span.header + 1; i < span.end; ++i) {
        if (const auto pair = SplitKeyValue(LineText(i)))
            entries.emplace_back(pair->key.toString(), pair->value.toString());
    }
    return entries;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + u'=' + value;
    const int found = FindSection(section);
    if (found < 0) {
        // A file ending "x=1" gets a blank line, then "[S]", then "k=v"; a file that is empty or
        // already ends with a blank line gets no extra blank.
        if (!lines_.empty() && !LineText(Count(lines_) - 1).trimmed().isEmpty())
            InsertLine(Count(lines_), QString());
        InsertLine(Count(lines_), u'[' + section + u']');
        InsertLine(Count(lines_), line);
        BuildIndex();
        return;
    }
    const int existing = FindKeyLine(found, key);
    if (existing >= 0) {
        SetLineText(lines_[static_cast<std::size_t>(existing)], line); // the same key: the index still holds
        return;
    }
    // After the section's last non-blank line, so blank separators stay below.
    const Span& span = sections_[static_cast<std::size_t>(found)];
    int insertAt = span.end;
    // For a section header, "a=1", "", "" with end 4, insertAt backs up to 2, so the key follows
    // "a=1"; it never moves above header+1.
    while (insertAt > span.header + 1 && LineText(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    InsertLine(insertAt, line);
    // Every line after insertAt moved down one, so the whole index is rebuilt.
    BuildIndex();
}

// The old bytes and text stay in the buffers unused: a file is written a
// few keys at a time.
void IniFile::SetLineText(Line& line, const QString& text)
{
    const QByteArray content = text.toUtf8();
    line.byteStart = bytes_.size();
    line.byteSize = content.size();
    bytes_.append(content);
    line.textStart = text_.size();
    // textSize counts UTF-16 units, as LineText slices them.
    line.textSize = text.size();
    text_.append(text);
}

void IniFile::InsertLine(int at, const QString& text)
{
    // A new line takes the file's majority ending.
    Line line{0, 0, 0, 0, lineEnd_};
    SetLineText(line, text);
    // Behind an unterminated last line, the new last line stays unterminated
    // as the file was; every line that has an ending keeps its own.
    if (at == Count(lines_) && !lines_.empty() && lines_.back().end == LineEnd::None)
        std::swap(line.end, lines_.back().end);
    // Appending "b=2" after an unterminated "a=1" in an Lf file gives "a=1\nb=2" with still no
    // final newline.
    lines_.insert(lines_.begin() + at, line);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

QByteArray IniFile::Bytes() const
{
    QByteArray bytes;
    // Three bytes for a BOM and two per line for CrLf are the most this adds; bytes_ also holds
    // replaced lines, so this may overshoot.
    bytes.reserve(bytes_.size() + 3 + 2 * Count(lines_));
    if (hasBom_)
        bytes.append("\xEF\xBB\xBF");
    for (const Line& line : lines_) {
        bytes.append(QByteArrayView(bytes_).sliced(line.byteStart, line.byteSize));
        bytes.append(EndBytes(line.end));
    }
    return bytes;
}

bool IniFile::Save(const QString& path) const
{
    return WriteWholeFile(path, Bytes());
}

std::optional<int> ParseIniInteger(QStringView text)
{
    // "$1F" and "0x1F" both give 31; "0x" alone is too short for the prefix and fails as a
    // decimal.
    QStringView digits = text.trimmed();
    int base = 10;
    if (digits.startsWith(u'$')) {
        digits = digits.sliced(1);
        base = 16;
    } else if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
        digits = digits.sliced(2);
        base = 16;
    }
    // A sign is refused after a hex prefix, but decimal "-5" is accepted.
    if (digits.isEmpty() || (base == 16 && (digits[0] == u'-' || digits[0] == u'+')))
        return std::nullopt;
    bool ok = false;
    // toInt fails on values outside int, so "$FFFFFFFF" gives nothing.
    const int value = digits.toInt(&ok, base);
    if (!ok)
        return std::nullopt;
    return value;
}

bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    // A missing file loads empty, so the file is created holding just this section and key.
    IniFile ini = IniFile::Load(path);
    ini.WriteString(section, key, value);
    return ini.Save(path);
}

bool WriteIniInteger(const QString& path, const QString& section, const QString& key, int value)
{
    return WriteIniString(path, section, key, QString::number(value));
}

} // namespace j460
