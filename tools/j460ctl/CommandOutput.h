#pragma once

#include "Cli.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace j460::cli {

// "j460ctl: message" on standard error...
void Tell(Context& context, const QString& message);
std::function<void(const QString&)> Teller(Context& context);
// ...and the exit status of a keyboard or data error.
int Fail(Context& context, const QString& message);
// The same for wrong usage, with the pointer to --help.
int WrongUsage(Context& context, const QString& message);

// The whole text as a decimal number in first..last; nothing otherwise.
std::optional<int> NumberIn(const QString& text, int first, int last);
// The numbers first..last as words.
QStringList NumberWords(int first, int last);
// Profile numbers are counted from 1 on the command line, from 0 in the model.
std::optional<int> ProfileIndex(const QString& text);
QStringList ProfileNumbers();

void PrintJson(Context& context, const QJsonValue& value);

// Whether the descriptor is a terminal, where a person reads what is said.
bool IsTerminal(int fd);

} // namespace j460::cli
