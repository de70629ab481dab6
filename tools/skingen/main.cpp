// j460-skingen: renders one skin source into its INI file and pictures.
//
//   j460-skingen [--legend-font FILE] [--preview FILE.png] SOURCE SKIN_FOLDER ICON_FOLDER
//
// The output depends on nothing but the source, this program and the legend
// font, so every run writes the same bytes.

#include "Output.h"
#include "SkinSource.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTextStream>

namespace {

using namespace j460::skingen;

// Holds the paths taken from the command line. legendFont and preview stay empty when their
// options are absent.
struct Arguments
{
    QString source;
    QString skinFolder;
    QString iconFolder;
    QString legendFont;
    QString preview;
};

// Skips words[0], the program name. An option takes the next word only when one exists, so a
// trailing "--preview" and any unknown option fall through as positionals. Exactly three
// positionals are required: "a b c --preview" yields four, and the result is nullopt.
std::optional<Arguments> ReadArguments(const QStringList& words)
{
    Arguments arguments;
    QStringList positional;
    for (int i = 1; i < words.size(); ++i) {
        if (words[i] == QLatin1String("--legend-font") && i + 1 < words.size())
            arguments.legendFont = words[++i];
        else if (words[i] == QLatin1String("--preview") && i + 1 < words.size())
            arguments.preview = words[++i];
        else
            positional << words[i];
    }
    if (positional.size() != 3)
        return std::nullopt;
    arguments.source = positional[0];
    arguments.skinFolder = positional[1];
    arguments.iconFolder = positional[2];
    return arguments;
}

// Yields nullopt for an empty path, or when registration gives no families. Otherwise it returns
// the first registered family, set to bold with full hinting.
std::optional<QFont> LoadLegendFont(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return std::nullopt;
    QFont font(families.first());
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Prefixes "skingen: " and returns exit code 1, so callers can return its result directly.
int Fail(const QString& message)
{
    QTextStream(stderr) << "skingen: " << message << '\n';
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must run before the QGuiApplication is constructed, so the program paints without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const auto arguments = ReadArguments(application.arguments());
    if (!arguments)
        return Fail(QStringLiteral("usage: j460-skingen [--legend-font FILE] [--preview FILE.png] "
                                   "SOURCE SKIN_FOLDER ICON_FOLDER"));

    QFile file(arguments->source);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1").arg(arguments->source));
    // The whole file is read and decoded as UTF-8 before parsing.
    const ParseResult parsed = ParseSkinSource(QString::fromUtf8(file.readAll()));
    if (!parsed.skin)
        return Fail(QStringLiteral("%1: %2").arg(arguments->source, parsed.error));
    // An empty string means the skin passed the check. Otherwise the message is reported together
    // with the source path.
    if (const QString why = CheckSkin(*parsed.skin); !why.isEmpty())
        return Fail(QStringLiteral("%1: %2").arg(arguments->source, why));

    // A single context is shared by WriteSkin and WritePreview. Its font is nullopt when the
    // option is absent or the font fails to load.
    const PaintContext context{LoadLegendFont(arguments->legendFont)};
    if (!WriteSkin(*parsed.skin, context, arguments->skinFolder, arguments->iconFolder))
        return 1;
    // The preview is written only after the skin files succeed. Both failures exit with 1 without
    // printing a message here.
    if (!arguments->preview.isEmpty() && !WritePreview(*parsed.skin, context, arguments->preview))
        return 1;
    return 0;
}
