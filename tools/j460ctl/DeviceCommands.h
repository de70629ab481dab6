#pragma once

#include "Cli.h"
#include "HeadlessHost.h"
#include "SettingsNames.h"

#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace j460 {
class SettingsBlock;
}

namespace j460::cli {

// The keyboard as a command reaches it: the running program's, or one
// connected for this command.
std::unique_ptr<HeadlessHost> ConnectHost(Context& context);
// A settings block as the backlight page shows it, for its current key
// mode, with names in the language of `text`.
QJsonObject DecodeSettings(const SettingsBlock& settings, const TextSource& text);

// Commands through the keyboard model, as the windows run them. Each opens
// the keyboard itself; those that need one fail (status 1) without it.
int ListKeyboards(Context& context, const QStringList& operands);
int ShowInfo(Context& context, const QStringList& operands);
int ShowProfiles(Context& context, const QStringList& operands);
int SelectProfile(Context& context, const QStringList& operands); // N
int CommitProfile(Context& context, const QStringList& operands);
int ResetProfile(Context& context, const QStringList& operands);  // N
int ImportProfile(Context& context, const QStringList& operands); // N FILE
int ChangeSetting(Context& context, const QStringList& operands); // WHAT VALUE

// The settings `set` changes, and the values a shell may offer for one
// (English names or numbers); nothing for an unknown setting.
QStringList SettingNames();
QStringList SettingWords(const QString& name);

} // namespace j460::cli
