/*
 * Output and parsing helpers shared by j460ctl's commands. Messages go to the context's error
 * stream behind the j460ctl prefix and are flushed at once. Fail and WrongUsage pair such a
 * message with the failure or usage exit status, so a command can return their result directly.
 * The number helpers read decimal operands within a range; profiles are numbered from 1 for people
 * and from 0 inside.
 */
#include "CommandOutput.h"

#include "model/ProfileRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace j460::cli {

void Tell(Context& context, const QString& message)
{
    context.err << kMessagePrefix << message << '\n';
    context.err.flush();
}

std::function<void(const QString&)> Teller(Context& context)
{
    // The lambda holds a reference to the context, so it must not outlive it.
    return [&context](const QString& message) { Tell(context, message); };
}

int Fail(Context& context, const QString& message)
{
    Tell(context, message);
    return kFailure;
}

int WrongUsage(Context& context, const QString& message)
{
    context.err << kMessagePrefix << message << "\nTry 'j460ctl --help'.\n";
    context.err.flush();
    return kUsage;
}

std::optional<int> NumberIn(const QString& text, int first, int last)
{
    bool ok = false;
    // Base 10 only: text that is not a whole number, or that lies outside first..last, gives
    // nothing; with 1..5, "6" and "x" both fail.
    const int value = text.toInt(&ok, 10);
    if (!ok || value < first || value > last)
        return std::nullopt;
    return value;
}

QStringList NumberWords(int first, int last)
{
    QStringList words;
    for (int n = first; n <= last; ++n)
        words << QString::number(n);
    return words;
}

std::optional<int> ProfileIndex(const QString& text)
{
    const std::optional<int> number = NumberIn(text, 1, kProfiles);
    // Profile "1" becomes index 0.
    return number ? std::optional<int>(*number - 1) : std::nullopt;
}

QStringList ProfileNumbers()
{
    return NumberWords(1, kProfiles);
}

void PrintJson(Context& context, const QJsonValue& value)
{
    // Arrays are written as arrays and anything else as an object, so a plain value becomes an
    // empty object through toObject.
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    context.out << document.toJson(QJsonDocument::Indented);
    context.out.flush();
}

bool IsTerminal(int fd)
{
    // isatty returns 1 only for a terminal.
    return isatty(fd) == 1;
}

} // namespace j460::cli
