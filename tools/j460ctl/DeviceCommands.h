#pragma once

#include "Cli.h"

#include <QStringList>

namespace j460::cli {

// Commands through the keyboard model, as the windows run them. Each opens
// the keyboard itself; those that need one fail (status 1) without it.
int ListKeyboards(Context& context, const QStringList& operands);
int ShowInfo(Context& context, const QStringList& operands);
int ShowProfiles(Context& context, const QStringList& operands);
int SelectProfile(Context& context, const QStringList& operands);   // N
int CommitProfile(Context& context, const QStringList& operands);
int ResetProfile(Context& context, const QStringList& operands);    // N
int ImportProfile(Context& context, const QStringList& operands);   // N FILE
int ChangeSetting(Context& context, const QStringList& operands);   // WHAT VALUE

// The settings `set` changes, and the values a shell may offer for one
// (English names or numbers); nothing for an unknown setting.
QStringList SettingNames();
QStringList SettingWords(const QString& name);

} // namespace j460::cli
