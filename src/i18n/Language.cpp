/*
 * Holds the language state and its text lookup: a configured id, the system's list taken from the
 * locale, and the current list. ChooseLanguageList derives the current list from the other two.
 * Entries come from three compile-time tables chosen by ListTexts. Further helpers give the
 * language code and the legacy charset for that list, pick a font face with fallbacks, and load or
 * save the language id in the main settings file.
 */
#include "i18n/Language.h"

#include "i18n/TextTables.h"
#include "support/IniFile.h"

#include <QFileInfo>

namespace j460 {
namespace {

const QString kSettingSection = QStringLiteral("Setting");
const QString kLanguageKey = QStringLiteral("Language");
const QString kFallbackFace = QStringLiteral("Arial Unicode MS");

// The return after the switch also sends any value outside the three enumerators to the English
// table.
TextList ListTexts(LanguageId list)
{
    switch (list) {
    case LanguageId::SimplifiedChinese: return kSimplifiedChineseTexts;
    case LanguageId::TraditionalChinese: return kTraditionalChineseTexts;
    case LanguageId::English: break;
    }
    return kEnglishTexts;
}

bool IsChinese(LanguageId list)
{
    // Both Chinese lists count; only English does not.
    return list != LanguageId::English;
}

QString MainSettingsPath(const QString& configFolder)
{
    // No separator is inserted, so configFolder must already end with one.
    return configFolder + QString::fromLatin1(kMainSettingsFile);
}

} // namespace

QString Languages::Entry(LanguageId list, int n)
{
    // Out of range gives an empty text, unlike TextById, which marks the bad id.
    if (n < 0 || n >= kTextCount)
        return {};
    const std::string_view text = ListTexts(list)[static_cast<std::size_t>(n)];
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Charset Languages::CharsetOf(LanguageId list)
{
    switch (list) {
    case LanguageId::SimplifiedChinese: return Charset::Gb2312;
    case LanguageId::TraditionalChinese: return Charset::Big5;
    case LanguageId::English: break;
    }
    return Charset::Ansi;
}

QString Languages::TextById(int n) const
{
    if (!HasCurrentList())
        return {};
    if (n < 0)
        return QStringLiteral("[???]");
    if (n >= kTextCount)
        return QStringLiteral("[%1]").arg(n);
    return Entry(CurrentList(), n);
}

void Languages::ChooseLanguageList(const QLocale& system)
{
    // The system list is recomputed on each call. A configured id in range wins; otherwise the
    // system list is used when enabled, and English is used when it is not.
    system_ = SystemLanguageList(system);
    if (configured_ >= 0 && configured_ < kLanguageCount)
        current_ = configured_;
    else
        current_ = static_cast<int>(IsListEnabled(system_) ? system_ : LanguageId::English);
}

QString Languages::LanguageCode(bool forceEnglish) const
{
    if (forceEnglish || !HasCurrentList())
        return QStringLiteral("EN");
    switch (CurrentList()) {
    case LanguageId::SimplifiedChinese: return QStringLiteral("ZH-CN");
    case LanguageId::TraditionalChinese: return QStringLiteral("ZH-TW");
    case LanguageId::English: break;
    }
    return QStringLiteral("EN");
}

Charset Languages::LanguageCharset(const QString& mainWindowFace) const
{
    if (!HasCurrentList())
        return Charset::Default;
    // The window's face counts as a fallback when it is neither the current list's font face nor
    // kFallbackFace. Then a Chinese system's charset wins: current English, system Traditional
    // Chinese and another face give Big5.
    const bool fallbackFace = mainWindowFace != Entry(CurrentList(), kEntryFontFace) && mainWindowFace != kFallbackFace;
    if (fallbackFace && IsChinese(system_))
        return CharsetOf(system_);
    return CharsetOf(CurrentList());
}

LanguageId SystemLanguageList(const QLocale& locale)
{
    if (locale.language() != QLocale::Chinese)
        return LanguageId::English;
    switch (locale.territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Singapore:
    case QLocale::Macao: return LanguageId::TraditionalChinese;
    default: return LanguageId::SimplifiedChinese;
    }
}

int LoadLanguageSetting(const QString& configFolder)
{
    // The setting defaults to kFollowSystem when absent.
    return IniFile::Load(MainSettingsPath(configFolder))
        .ReadInteger(kSettingSection, kLanguageKey, Languages::kFollowSystem);
}

bool SaveLanguageSetting(const QString& configFolder, int id)
{
    return WriteIniInteger(MainSettingsPath(configFolder), kSettingSection, kLanguageKey, id);
}

} // namespace j460

namespace j460 {

FontChoice ChooseFontFace(const Languages& languages, const QStringList& installedFaces, const QString& fontFolder,
                          const std::function<bool(const QString& path)>& addFontFile)
{
    // Faces are tried in order: the current list's face if installed; then its bundled font file
    // registered through addFontFile; then the current second face and the system list's first and
    // second faces. The path is returned only when the file was registered.
    const LanguageId current = languages.CurrentList();
    const QString fontFile = Languages::Entry(current, kEntryFontFile);
    const QString face = Languages::Entry(current, kEntryFontFace);
    const auto installed = [&](const QString& name) { return installedFaces.contains(name, Qt::CaseSensitive); };
    if (installed(face))
        return {face, {}};

    const QString fontPath = fontFolder + fontFile;
    // The empty check keeps the bare folder, which exists, from being handed to addFontFile.
    if (!fontFile.isEmpty() && QFileInfo::exists(fontPath) && addFontFile(fontPath))
        return {face, fontPath};

    const LanguageId system = languages.SystemList();
    for (const QString& fallback :
         {Languages::Entry(current, kEntrySecondFontFace), Languages::Entry(system, kEntryFontFace),
          Languages::Entry(system, kEntrySecondFontFace)}) {
        if (installed(fallback))
            return {fallback, {}};
    }
    // The last resort is returned without checking that it is installed.
    return {kFallbackFace, {}};
}

} // namespace j460
