#include "Completion.h"

#include "Cli.h"
#include "CommandOutput.h"
#include "DeviceCommands.h"

namespace j460::cli {
namespace {

QStringList Matching(const QStringList& candidates, const QString& typed)
{
    QStringList matching;
    for (const QString& candidate : candidates) {
        if (candidate.startsWith(typed, Qt::CaseInsensitive) && !matching.contains(candidate))
            matching << candidate;
    }
    return matching;
}

// The command words and operands typed so far, without the options.
QStringList WithoutOptions(const QStringList& words)
{
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i] == QLatin1String(kConfigFolderOption))
            ++i; // and its folder
        else if (!words[i].startsWith(u'-'))
            kept << words[i];
    }
    return kept;
}

// The values an operand placeholder of the help stands for; nothing for
// files and names the shell or the user knows better.
QStringList OperandWords(const QString& placeholder, const QStringList& earlierOperands)
{
    if (placeholder == QLatin1String("N"))
        return ProfileNumbers();
    if (placeholder == QLatin1String("WHAT"))
        return SettingNames();
    if (placeholder == QLatin1String("VALUE"))
        return SettingWords(earlierOperands.value(0));
    return {};
}

// What may follow the typed words in one command's form.
QStringList Following(const CommandForm& form, const QStringList& typed)
{
    const QStringList commandWords = form.words.split(u' ');
    if (typed.size() < commandWords.size())
        return typed == commandWords.mid(0, typed.size()) ? QStringList{commandWords[typed.size()]} : QStringList();
    if (typed.mid(0, commandWords.size()) != commandWords)
        return {};
    const QStringList operands = typed.mid(commandWords.size());
    const QString placeholder = form.operands.split(u' ', Qt::SkipEmptyParts).value(operands.size());
    return OperandWords(placeholder, operands);
}

} // namespace

QStringList Completions(const QStringList& words)
{
    const QString typed = words.value(words.size() - 1);
    const QStringList before = words.mid(0, words.size() - 1);
    if (before.value(before.size() - 1) == QLatin1String(kConfigFolderOption))
        return {};
    if (typed.startsWith(u'-'))
        return Matching(OptionNames(), typed);
    const QStringList commandSoFar = WithoutOptions(before);
    QStringList offered;
    for (const CommandForm& form : CommandForms())
        offered << Following(form, commandSoFar);
    return Matching(offered, typed);
}

} // namespace j460::cli
