#include "i18n/Language.h"
#include "support/Folders.h"
#include "support/SystemHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

using namespace j460;

// Until the windows exist the program reports what it found and ends.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);

    const Folders folders = WorkOutFolders();
    QDir().mkdir(folders.config);

    Languages languages;
    for (int id = 0; id < kLanguageCount; ++id)
        languages.EnableList(static_cast<LanguageId>(id));
    languages.SetConfiguredLanguage(LoadLanguageSetting(folders.config));
    languages.ChooseLanguageList();

    out << "Vaskorin J460RGB-VX " << FileVersionText() << '\n'
        << "skins:    " << folders.skins << '\n'
        << "settings: " << folders.config << '\n'
        << "language: " << languages.TextById(kEntryMenuCaption) << '\n';
    return 0;
}
