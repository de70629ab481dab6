#include "SkinFiles.h"

#include <QFileInfo>

#include <cstdio>

namespace j460::skintest {

QRect ControlLine::TextRect() const
{
    QRect text = rect;
    if (a == -32768)
        return text;
    if (c < 0 && d < 0) {
        const int right = b == -32768 ? a : b;
        if (a > 0)
            text.setLeft(text.left() + a);
        if (right < 0)
            text.setRight(text.right() + right);
        return text;
    }
    if (c > 0 && a >= rect.left() && a + c <= rect.left() + rect.width()) {
        text.setLeft(a);
        text.setWidth(c);
    }
    if (d > 0 && b >= rect.top() && b + d <= rect.top() + rect.height()) {
        text.setTop(b);
        text.setHeight(d);
    }
    return text;
}

std::optional<ControlLine> ParseControlLine(const QString& value)
{
    const QByteArray bytes = value.toLocal8Bit();
    char name[260] = {};
    char flags[260] = {};
    int x = 0, y = 0, width = 0, height = 0;
    ControlLine line;
    const int fields = std::sscanf(bytes.constData(), "%259[^,],%259[^0-9]%d,%d,%d,%d,%d,%d,%d,%d", name,
                                   flags, &x, &y, &width, &height, &line.a, &line.b, &line.c, &line.d);
    if (fields < 6 || width <= 0 || height <= 0)
        return std::nullopt;
    line.name = QString::fromLocal8Bit(name);
    line.rect = QRect(x, y, width, height);
    return line;
}

const ControlLine* SkinFile::Find(const QString& name) const
{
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
    for (const auto& [key, value] : skin.ini.Entries(QStringLiteral("BUTTONPOS")))
        if (const auto line = ParseControlLine(value))
            skin.controls.push_back(*line);
    return skin;
}

} // namespace j460::skintest
