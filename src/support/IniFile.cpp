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
    while (!bytes.isEmpty()) {
        const qsizetype newline = bytes.indexOf('\n');
        Line line;
        line.content = newline < 0 ? bytes.toByteArray() : bytes.first(newline).toByteArray();
        if (newline >= 0) {
            line.end = "\n";
            if (line.content.endsWith('\r')) {
                line.content.chop(1);
                line.end = "\r\n";
                ini.lineEnd_ = line.end;
            }
        }
        line.text = QString::fromUtf8(line.content);
        ini.lines_.push_back(std::move(line));
        bytes = newline < 0 ? QByteArrayView() : bytes.sliced(newline + 1);
    }
    return ini;
}

std::optional<IniFile::Span> IniFile::FindSection(const QString& section) const
{
    for (int i = 0; i < Count(lines_); ++i) {
        const auto name = SectionName(lines_[i].text);
        if (!name || !SameName(*name, section))
            continue;
        Span span{i, i + 1};
        while (span.end < Count(lines_) && !SectionName(lines_[span.end].text))
            ++span.end;
        return span;
    }
    return std::nullopt;
}

int IniFile::FindKeyLine(const Span& span, const QString& key) const
{
    for (int i = span.header + 1; i < span.end; ++i) {
        const auto pair = SplitKeyValue(lines_[i].text);
        if (pair && SameName(pair->key, key))
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const
{
    const auto span = FindSection(section);
    if (!span)
        return std::nullopt;
    const int line = FindKeyLine(*span, key);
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
    const auto span = FindSection(section);
    if (!span)
        return entries;
    for (int i = span->header + 1; i < span->end; ++i) {
        if (const auto pair = SplitKeyValue(lines_[i].text))
            entries.emplace_back(pair->key, pair->value);
    }
    return entries;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + u'=' + value;
    const auto span = FindSection(section);
    if (!span) {
        if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty())
            InsertLine(Count(lines_), QString());
        InsertLine(Count(lines_), u'[' + section + u']');
        InsertLine(Count(lines_), line);
        return;
    }
    const int existing = FindKeyLine(*span, key);
    if (existing >= 0) {
        lines_[existing].SetText(line);
        return;
    }
    // After the section's last non-blank line, so blank separators stay below.
    int insertAt = span->end;
    while (insertAt > span->header + 1 && lines_[insertAt - 1].text.trimmed().isEmpty())
        --insertAt;
    InsertLine(insertAt, line);
}

void IniFile::InsertLine(int at, const QString& text)
{
    Line line{{}, lineEnd_, {}};
    line.SetText(text);
    // A new last line takes over the file's ending (none when the file had no final newline).
    if (at == Count(lines_) && !lines_.empty())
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

bool WriteIniString(const QString& path, const QString& section, const QString& key,
                    const QString& value)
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
