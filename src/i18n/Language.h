#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace j460 {

enum class LanguageId : int { English = 0, SimplifiedChinese = 1, TraditionalChinese = 2 };
inline constexpr int kLanguageCount = 3;

// Character sets of the languages' fonts (writing systems on this platform).
enum class Charset { Default, Ansi, Gb2312, Big5 };

// Entries 0..4 describe the language itself.
enum LanguageEntry : int {
    kEntryListName = 0,
    kEntryMenuCaption = 1,
    kEntryFontFile = 2,
    kEntryFontFace = 3,
    kEntrySecondFontFace = 4,
};

// The program's languages: the configured choice, the list matching the
// system language, and the list every text is taken from.
class Languages
{
public:
    static constexpr int kFollowSystem = -1;

    // Text N of the current list: empty before a list is chosen, "[???]" for
    // N < 0, "[N]" past the end.
    QString TextById(int n) const;

    // Sets the system list from the system locale and the current list from
    // the configured language.
    void ChooseLanguageList(const QLocale& system = QLocale::system());

    // "EN", "ZH-CN" or "ZH-TW"; "EN" with forceEnglish or without a list.
    QString LanguageCode(bool forceEnglish) const;

    // The current list's character set; the system list's when a fallback face
    // (neither the list's own nor "Arial Unicode MS") is in use on a Chinese
    // system. Default without a current list.
    Charset LanguageCharset(const QString& mainWindowFace) const;

    int ConfiguredLanguage() const { return configured_; }
    void SetConfiguredLanguage(int id) { configured_ = id; }
    bool HasCurrentList() const { return current_ >= 0; }
    LanguageId CurrentList() const { return static_cast<LanguageId>(current_); }
    LanguageId SystemList() const { return system_; }

    // A list takes part once its language menu item exists.
    void EnableList(LanguageId id) { enabled_[static_cast<std::size_t>(id)] = true; }
    bool IsListEnabled(LanguageId id) const { return enabled_[static_cast<std::size_t>(id)]; }

    // Entry N of a given list (no range text: empty outside the table).
    static QString Entry(LanguageId list, int n);
    static Charset CharsetOf(LanguageId list);

private:
    int configured_ = kFollowSystem;
    LanguageId system_ = LanguageId::English;
    int current_ = -1;
    std::array<bool, kLanguageCount> enabled_{};
};

// The system locale's list: Traditional Chinese for Taiwan, Hong Kong,
// Singapore and Macao, Simplified for any other Chinese, else English.
LanguageId SystemLanguageList(const QLocale& locale);

// "Setting"/"Language" of "config_main.ini" in the configuration folder:
// -1 (follow the system) when the file, the key or a number is missing.
int LoadLanguageSetting(const QString& configFolder);
bool SaveLanguageSetting(const QString& configFolder, int id);

inline constexpr char kMainSettingsFile[] = "config_main.ini";

} // namespace j460

namespace j460 {

struct FontChoice
{
    QString face;              // empty: leave the fonts as they are
    QString installedFontFile; // a font file added for this run, to remove later
};

// The face for the current language: its own face when installed, or when its
// font file (entry 2, from fontFolder) could be added; else the first
// installed of its second face, the system list's face and second face; else
// "Arial Unicode MS". Face names compare exactly.
FontChoice ChooseFontFace(const Languages& languages, const QStringList& installedFaces, const QString& fontFolder,
                          const std::function<bool(const QString& path)>& addFontFile);

} // namespace j460
