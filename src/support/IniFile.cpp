#include "support/IniFile.h"

#include "support/FileIo.h"

#include <QFile>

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

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile IniFile::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (bom)
        bytes.remove(0, 3);
    IniFile ini = FromText(QString::fromUtf8(bytes));
    ini.hasBom_ = bom;
    return ini;
}

IniFile IniFile::FromText(const QString& text)
{
    IniFile ini;
    if (text.isEmpty())
        return ini;
    ini.lineEnd_ = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    ini.endsWithNewline_ = text.endsWith(u'\n');
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ini.lines_ = normalised.split(u'\n');
    if (ini.endsWithNewline_)
        ini.lines_.removeLast();
    return ini;
}

std::optional<IniFile::Span> IniFile::FindSection(const QString& section) const
{
    for (int i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (!name || !SameName(*name, section))
            continue;
        Span span{i, i + 1};
        while (span.end < lines_.size() && !SectionName(lines_[span.end]))
            ++span.end;
        return span;
    }
    return std::nullopt;
}

int IniFile::FindKeyLine(const Span& span, const QString& key) const
{
    for (int i = span.header + 1; i < span.end; ++i) {
        const auto pair = SplitKeyValue(lines_[i]);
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
    return SplitKeyValue(lines_[line])->value;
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
    for (const QString& line : lines_) {
        const auto name = SectionName(line);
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
        if (const auto pair = SplitKeyValue(lines_[i]))
            entries.emplace_back(pair->key, pair->value);
    }
    return entries;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + u'=' + value;
    const auto span = FindSection(section);
    if (!span) {
        if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append(u'[' + section + u']');
        lines_.append(line);
        return;
    }
    const int existing = FindKeyLine(*span, key);
    if (existing >= 0) {
        lines_[existing] = line;
        return;
    }
    // After the section's last non-blank line, so blank separators stay below.
    int insertAt = span->end;
    while (insertAt > span->header + 1 && lines_[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines_.insert(insertAt, line);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

QString IniFile::Text() const
{
    QString text = lines_.join(lineEnd_);
    if (endsWithNewline_ && !lines_.isEmpty())
        text += lineEnd_;
    return text;
}

bool IniFile::Save(const QString& path) const
{
    QByteArray bytes = hasBom_ ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += Text().toUtf8();
    return WriteWholeFile(path, bytes);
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
