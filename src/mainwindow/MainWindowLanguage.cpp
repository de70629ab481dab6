// The language of the texts and the font that draws them.
#include "mainwindow/MainWindow.h"

#include "i18n/DesktopTexts.h"
#include "mainwindow/AutostartItem.h"
#include "mainwindow/PopupMenus.h"
#include "mainwindow/TrayIcon.h"
#include "model/ProfileRecord.h"
#include "skin/Skin.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QMenu>

namespace j460 {
namespace {

// Text id of the word used for profiles that were never named.
constexpr int kTextProfile = 86;

} // namespace

void TForm1::SetLanguage(int id)
{
    // Picking the language already configured reloads nothing.
    if (id == shell_.Language().ConfiguredLanguage())
        return;
    shell_.Language().SetConfiguredLanguage(id);
    shell_.Language().ChooseLanguageList();
    // Fonts come after ChooseLanguageList, because ApplyFonts needs the current list that it sets.
    // The setting is saved last, once texts and fonts are applied.
    ApplyFonts();
    ApplyLanguage();
    ShowPage(-1);
    SaveLanguageSetting(ProgramFolders().config, id);
}

void TForm1::ApplyLanguage()
{
    ApplyToolkitTranslation();
    tray_->SetCaptions([this](int n) { return TextById(n); });
    autostart_->SetCaption(DesktopTextOf(DesktopText::StartWithDesktop));
    RefreshProfileCaption();
    if (skin_)
        SetMainCaptions();
    shell_.ForEachDevice([](TClassDevice& device) { device.UpdatePageTexts(); });
}

// Qt's own dialogs (open, save) speak the program's language where Qt's
// translations are installed; English needs none.
void TForm1::ApplyToolkitTranslation()
{
    // The old translator is removed first, so a switch back to English leaves none installed.
    QCoreApplication::removeTranslator(&toolkitTranslator_);
    const Languages& languages = shell_.Language();
    if (!languages.HasCurrentList() || languages.CurrentList() == LanguageId::English)
        return;
    // Every list other than English and simplified Chinese gets the traditional Chinese Qt texts.
    // If loading fails, no translator is installed.
    const QString name = languages.CurrentList() == LanguageId::SimplifiedChinese ? QStringLiteral("qtbase_zh_CN")
                                                                                  : QStringLiteral("qtbase_zh_TW");
    if (toolkitTranslator_.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkitTranslator_);
}

void TForm1::ApplyFonts()
{
    // The previously installed font is dropped before choosing again, so at most one font from
    // here is installed at a time.
    if (installedFontId_ >= 0) {
        QFontDatabase::removeApplicationFont(installedFontId_);
        installedFontId_ = -1;
    }
    // When terminating or without a language list, only that removal happens.
    if (Terminating() || !shell_.Language().HasCurrentList())
        return;
    int added = -1;
    const FontChoice choice = ChooseFontFace(shell_.Language(), QFontDatabase::families(),
                                             ProgramFolders().resources + QStringLiteral("font/"),
                                             [&added](const QString& path) {
                                                 // added holds the id of the last font the callback
                                                 // installed. It is kept only when the choice reports
                                                 // an installed font file.
                                                 added = QFontDatabase::addApplicationFont(path);
                                                 return added >= 0;
                                             });
    if (!choice.installedFontFile.isEmpty())
        installedFontId_ = added;
    // Without a chosen face the window, skins and pages keep their fonts.
    if (choice.face.isEmpty())
        return;
    QFont windowFont = font();
    windowFont.setFamily(choice.face);
    setFont(windowFont);
    // The charset the language gives for this face goes to the skin default, the main skin and
    // every device's pages alike.
    const Charset charset = shell_.Language().LanguageCharset(choice.face);
    SetSkinDefaultFont(choice.face, charset);
    if (skin_)
        skin_->SetFont(choice.face, charset, true);
    shell_.ForEachDevice([&](TClassDevice& device) { device.SetPageFont(choice.face, charset); });
}

void TForm1::RefreshProfileCaption()
{
    TClassDevice* device = CurrentDevice();
    // -1 when there is no device; visibleName turns that into an empty caption.
    const int current = device ? device->CurrentProfile() : -1;
    // The names given in the profile manager; a profile never named in the language's own word.
    const auto visibleName = [this, device](int profile) {
        const ProfileRecord* record = device ? device->GetProfileRecord(profile, nullptr) : nullptr;
        // Only indices from 0 to below kProfileCount get a name, and any other index gives an
        // empty string.
        return profile >= 0 && profile < TClassDevice::kProfileCount
            ? ProfileRecord::ShownName(record ? record->Name() : QString(), profile, TextById(kTextProfile))
            : QString();
    };
    // The loop follows the menu's item count, not kProfileCount; the current profile's item is
    // marked.
    const int items = static_cast<int>(profileMenu_->actions().size());
    for (int profile = 0; profile < items; ++profile)
        SetMenuItem(profileMenu_.get(), profile, visibleName(profile), profile == current);
    if (skin_)
        skin_->SetCaption(QStringLiteral("Profile Select"), visibleName(current));
}

} // namespace j460
