/*
 * Converts backlight effect and basic colour numbers to names and back. The text ids come from
 * kEffectNameTexts and kBasicColourNameTexts, and a TextSource supplies the language. Names are
 * printed in the given language. Parsing accepts a number, the English name or the name in the
 * given language, together with the former effect names. The multicolour value is handled apart
 * from the tables by its fixed English word.
 */
#include "SettingsNames.h"

#include "i18n/Language.h"
#include "model/SettingsTables.h"

#include <array>
#include <span>
#include <utility>

namespace j460::cli {
namespace {

const QString kMultiColourName = QStringLiteral("multicolour");

// English effect names of earlier versions, still taken so that scripts
// written against them keep working; only the current names are printed.
constexpr std::pair<const char*, int> kFormerEffectNames[] = {
    {"Trial of light", 1}, // now "Light trail"
};

QString NameOf(std::span<const int> textIds, int index, const TextSource& text)
{
    // A number outside the table prints as itself; for example index 42 of a shorter table prints
    // "42".
    if (index < 0 || index >= static_cast<int>(textIds.size()))
        return QString::number(index);
    return text(textIds[static_cast<std::size_t>(index)]);
}

std::optional<int> FindName(std::span<const int> textIds, const QString& word, const TextSource& text)
{
    bool isNumber = false;
    const int number = word.toInt(&isNumber);
    // A numeric word never falls through to name matching: in range it is the index, out of range
    // the result is nothing.
    if (isNumber)
        return number >= 0 && number < static_cast<int>(textIds.size()) ? std::optional<int>(number) : std::nullopt;
    const TextSource english = EnglishTexts();
    for (std::size_t i = 0; i < textIds.size(); ++i) {
        // For each index English is tried before the chosen language, and the lowest index wins
        // when two entries share a name.
        for (const TextSource* source : {&english, &text}) {
            if ((*source)(textIds[i]).compare(word, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

} // namespace

TextSource EnglishTexts()
{
    return [](int n) { return Languages::Entry(LanguageId::English, n); };
}

QString EffectName(int effect, const TextSource& text)
{
    return NameOf(kEffectNameTexts, effect, text);
}

QString BasicColourName(int colour, const TextSource& text)
{
    return colour == kMultiColour ? kMultiColourName : NameOf(kBasicColourNameTexts, colour, text);
}

QStringList EffectNames()
{
    QStringList names;
    for (int effect = 0; effect < kEffectCount; ++effect)
        names << EffectName(effect, EnglishTexts());
    return names;
}

QStringList BasicColourNames()
{
    QStringList names;
    // The loop runs up to and including kMultiColour, so the list ends with "multicolour" instead
    // of a name from the table.
    for (int colour = 0; colour <= kMultiColour; ++colour)
        names << BasicColourName(colour, EnglishTexts());
    return names;
}

std::optional<int> ParseEffect(const QString& word, const TextSource& text)
{
    // Former names are checked first, so they win over any current name that equals them.
    for (const auto& [name, effect] : kFormerEffectNames) {
        if (word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return effect;
    }
    return FindName(kEffectNameTexts, word, text);
}

std::optional<int> ParseBasicColour(const QString& word, const TextSource& text)
{
    // Multicolour matches by its word, ignoring case, or by its exact number, before the table is
    // searched.
    if (word.compare(kMultiColourName, Qt::CaseInsensitive) == 0 || word == QString::number(kMultiColour))
        return kMultiColour;
    return FindName(kBasicColourNameTexts, word, text);
}

} // namespace j460::cli
