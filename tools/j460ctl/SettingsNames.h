#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace j460::cli {

// Names of the backlight effects 0..15 and basic colours 0..8 in a language;
// `text` gives text N of the text table in that language.
using TextSource = std::function<QString(int)>;

QString EffectName(int effect, const TextSource& text);
QString BasicColourName(int colour, const TextSource& text);

// An effect or basic colour from its number or its name, in English or in
// the language `text` speaks, ignoring case; nothing when none matches. An
// effect's former English name is taken too ("Trial of light").
std::optional<int> ParseEffect(const QString& word, const TextSource& text);
std::optional<int> ParseBasicColour(const QString& word, const TextSource& text);

// The English names, which scripts can rely on whatever the language.
TextSource EnglishTexts();
// Every effect's and basic colour's English name, in number order.
QStringList EffectNames();
QStringList BasicColourNames();

} // namespace j460::cli
