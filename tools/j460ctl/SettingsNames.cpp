#include "SettingsNames.h"

#include "i18n/Language.h"
#include "model/SettingsTables.h"

#include <array>
#include <span>

namespace j460::cli {
namespace {

// The text numbers of the effect names, in effect order.
constexpr std::array<int, kEffectCount> kEffectTextIds = {
    275, 266, 269, 280, 270, 279, 281, 268, // Flow by direction .. Constantly bright
    255, 256, 257, 258, 262, 259, 261, 263, // Red, Orange, Yellow, Green, Cyan, Blue, Purple, White
};

// The text numbers of basic colours 0..7; 8, multicolour, has no text of its own.
constexpr std::array<int, kMultiColour> kColourTextIds = {255, 256, 257, 258, 262, 259, 261, 263};
const QString kMultiColourName = QStringLiteral("multicolour");

QString NameOf(std::span<const int> textIds, int index, const TextSource& text)
{
    if (index < 0 || index >= static_cast<int>(textIds.size()))
        return QString::number(index);
    return text(textIds[static_cast<std::size_t>(index)]);
}

std::optional<int> FindName(std::span<const int> textIds, const QString& word, const TextSource& text)
{
    bool isNumber = false;
    const int number = word.toInt(&isNumber);
    if (isNumber)
        return number >= 0 && number < static_cast<int>(textIds.size()) ? std::optional<int>(number) : std::nullopt;
    const TextSource english = EnglishTexts();
    for (std::size_t i = 0; i < textIds.size(); ++i) {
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
    return NameOf(kEffectTextIds, effect, text);
}

QString BasicColourName(int colour, const TextSource& text)
{
    return colour == kMultiColour ? kMultiColourName : NameOf(kColourTextIds, colour, text);
}

std::optional<int> ParseEffect(const QString& word, const TextSource& text)
{
    return FindName(kEffectTextIds, word, text);
}

std::optional<int> ParseBasicColour(const QString& word, const TextSource& text)
{
    if (word.compare(kMultiColourName, Qt::CaseInsensitive) == 0 || word == QString::number(kMultiColour))
        return kMultiColour;
    return FindName(kColourTextIds, word, text);
}

} // namespace j460::cli
