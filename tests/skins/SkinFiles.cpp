/*
 * Reads a built skin INI into a SkinFile. The size of the "Normal" picture is taken first, and
 * each BUTTONPOS entry is then parsed and placed against that size. The lines that succeed are
 * kept with their control and caption rectangles. Find is a linear search by exact name, and
 * Picture resolves a SCREEN key against the INI's own folder.
 */
#include "SkinFiles.h"

#include "skin/SkinControlLine.h"

#include <QFileInfo>

namespace j460::skintest {

const ControlLine* SkinFile::Find(const QString& name) const
{
    // Returns the first matching control, so when a name occurs twice the earlier entry wins.
    for (const ControlLine& control : controls)
        if (control.name == name)
            return &control;
    return nullptr;
}

QString SkinFile::PicturePath(const char* key) const
{
    const QString file = ini.ReadString(QStringLiteral("SCREEN"), QLatin1String(key), {});
    return file.isEmpty() ? QString() : QDir(folder).filePath(file);
}

QImage SkinFile::Picture(const char* key) const
{
    const QString path = PicturePath(key);
    return path.isEmpty() ? QImage() : QImage(path);
}

QDir BuiltSkins()
{
    return QDir(QStringLiteral(J460_SKINS_DIR));
}

std::optional<SkinFile> LoadSkinFile(const QString& iniName)
{
    const QString path = BuiltSkins().filePath(iniName);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    SkinFile skin{QFileInfo(path).absolutePath(), IniFile::Load(path), {}};
    const QSize background = skin.Picture("Normal").size();
    for (const auto& [key, value] : skin.ini.Entries(QStringLiteral("BUTTONPOS"))) {
        const auto line = ParseControlLine(value.toLocal8Bit());
        // Entries that fail to parse or place are skipped without an error, so Find later reports
        // them as missing.
        const auto geometry = line ? GeometryOfLine(*line, 0, 0, background) : std::nullopt;
        if (geometry)
            skin.controls.push_back({line->name, geometry->rect.ToQRect(), geometry->textRect.ToQRect()});
    }
    return skin;
}

} // namespace j460::skintest
