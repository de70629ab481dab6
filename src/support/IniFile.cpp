#include "support/IniFile.h"

#include "support/FileIo.h"

namespace j460 {
namespace {

bool IsComment(const QString& trimmed)
{
    return trimmed.startsWith(u';');
}

// "[name]" gives the name; anything else is not a section header.
std::optional<QString> SectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

struct KeyValue
{
    QString key;
    QString value;
};

std::optional<KeyValue> SplitKeyValue(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || IsComment(trimmed) || trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals <= 0)
        return std::nullopt;
    QString value = trimmed.mid(equals + 1).trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return KeyValue{trimmed.left(equals).trimmed(), value};
}

template <typename List>
int Count(const List& list)
{
    return static_cast<int>(list.size());
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The form under which names are indexed: equal for names SameName matches.
QString Folded(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

IniFile IniFile::Load(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadFileUpTo(path, kLargestFile);
    return bytes ? FromBytes(*bytes) : IniFile();
}

void IniFile::Line::SetText(const QString& newText)
{
    content = newText.toUtf8();
    text = newText;
}

IniFile IniFile::FromBytes(QByteArrayView bytes)
{
    IniFile ini;
    ini.hasBom_ = bytes.startsWith("\xEF\xBB\xBF");
    if (ini.hasBom_)
        bytes = bytes.sliced(3);
    int crlfLines = 0;
    int lfLines = 0;
    while (!bytes.isEmpty()) {
        const qsizetype newline = bytes.indexOf('\n');
        Line line;
        line.content = newline < 0 ? bytes.toByteArray() : bytes.first(newline).toByteArray();
        if (newline >= 0) {
            line.end = "\n";
            if (line.content.endsWith('\r')) {
                line.content.chop(1);
                line.end = "\r\n";
            }
            ++(line.end.size() == 2 ? crlfLines : lfLines);
        }
        line.text = QString::fromUtf8(line.content);
        ini.lines_.push_back(std::move(line));
        bytes = newline < 0 ? QByteArrayView() : bytes.sliced(newline + 1);
    }
    // The file's own ending, where it mixes them the one most of its lines have.
    ini.lineEnd_ = crlfLines > lfLines ? "\r\n" : "\n";
    ini.BuildIndex();
    return ini;
}

void IniFile::BuildIndex()
{
    sections_.clear();
    SectionIndex* open = nullptr; // the indexed section the lines belong to; none in a repeated one
    const auto close = [&open](int end) {
        if (open)
            open->span.end = end;
    };
    for (int i = 0; i < Count(lines_); ++i) {
        if (const auto name = SectionName(lines_[i].text)) {
            close(i);
            const auto [entry, added] = sections_.try_emplace(Folded(*name), SectionIndex{{i, i + 1}, {}});
            open = added ? &entry->second : nullptr;
            continue;
        }
        const auto pair = open ? SplitKeyValue(lines_[i].text) : std::nullopt;
        if (pair && !open->keyLines.contains(Folded(pair->key)))
            open->keyLines.insert(Folded(pair->key), i);
    }
    close(Count(lines_));
}

const IniFile::SectionIndex* IniFile::FindSection(const QString& section) const
{
    const auto found = sections_.find(Folded(section));
    return found == sections_.end() ? nullptr : &found->second;
}

int IniFile::FindKeyLine(const SectionIndex& section, const QString& key) const
{
    return section.keyLines.value(Folded(key), -1);
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const
{
    const SectionIndex* found = FindSection(section);
    if (!found)
        return std::nullopt;
    const int line = FindKeyLine(*found, key);
    if (line < 0)
        return std::nullopt;
    return SplitKeyValue(lines_[line].text)->value;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    return Value(section, key).value_or(fallback);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    const auto text = Value(section, key);
    if (!text)
        return fallback;
    return ParseIniInteger(*text).value_or(fallback);
}

QStringList IniFile::Sections() const
{
    QStringList names;
    for (const Line& line : lines_) {
        const auto name = SectionName(line.text);
        if (!name)
            continue;
        const bool known = std::any_of(names.begin(), names.end(),
                                       [&](const QString& n) { return SameName(n, *name); });
        if (!known)
            names.append(*name);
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
    const SectionIndex* found = FindSection(section);
    if (!found)
        return entries;
    for (int i = found->span.header + 1; i < found->span.end; ++i) {
        if (const auto pair = SplitKeyValue(lines_[i].text))
            entries.emplace_back(pair->key, pair->value);
    }
    return entries;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + u'=' + value;
    const SectionIndex* found = FindSection(section);
    if (!found) {
        if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty())
            InsertLine(Count(lines_), QString());
        InsertLine(Count(lines_), u'[' + section + u']');
        InsertLine(Count(lines_), line);
        BuildIndex();
        return;
    }
    const int existing = FindKeyLine(*found, key);
    if (existing >= 0) {
        lines_[existing].SetText(line); // the same key: the index still holds
        return;
    }
    // After the section's last non-blank line, so blank separators stay below.
    int insertAt = found->span.end;
    while (insertAt > found->span.header + 1 && lines_[insertAt - 1].text.trimmed().isEmpty())
        --insertAt;
    InsertLine(insertAt, line);
    BuildIndex();
}

void IniFile::InsertLine(int at, const QString& text)
{
    Line line{{}, lineEnd_, {}};
    line.SetText(text);
    // Behind an unterminated last line, the new last line stays unterminated
    // as the file was; every line that has an ending keeps its own.
    if (at == Count(lines_) && !lines_.empty() && lines_.back().end.isEmpty())
        std::swap(line.end, lines_.back().end);
    lines_.insert(lines_.begin() + at, std::move(line));
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

QByteArray IniFile::Bytes() const
{
    QByteArray bytes = hasBom_ ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const Line& line : lines_)
        bytes += line.content + line.end;
    return bytes;
}

bool IniFile::Save(const QString& path) const
{
    return WriteWholeFile(path, Bytes());
}

std::optional<int> ParseIniInteger(const QString& text)
{
    QString digits = text.trimmed();
    int base = 10;
    if (digits.startsWith(u'$')) {
        digits.remove(0, 1);
        base = 16;
    } else if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
        digits.remove(0, 2);
        base = 16;
    }
    if (digits.isEmpty() || (base == 16 && (digits[0] == u'-' || digits[0] == u'+')))
        return std::nullopt;
    bool ok = false;
    const int value = digits.toInt(&ok, base);
    if (!ok)
        return std::nullopt;
    return value;
}

bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    IniFile ini = IniFile::Load(path);
    ini.WriteString(section, key, value);
    return ini.Save(path);
}

bool WriteIniInteger(const QString& path, const QString& section, const QString& key, int value)
{
    return WriteIniString(path, section, key, QString::number(value));
}

} // namespace j460
