#pragma once

#include "support/IniFile.h"

#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace j460::skintest {

// One control as the skin engine reads and places it.
struct ControlLine
{
    QString name;
    QRect rect;
    QRect textRect; // where the caption goes

    QRect TextRect() const { return textRect; }
};

// A skin INI file of the build with its controls in file order.
struct SkinFile
{
    QString folder; // of the INI file, where its pictures are
    IniFile ini;
    std::vector<ControlLine> controls;

    const ControlLine* Find(const QString& name) const;
    QString PicturePath(const char* key) const;
    QImage Picture(const char* key) const; // null when not named or not loadable
};

QDir BuiltSkins();
std::optional<SkinFile> LoadSkinFile(const QString& iniName);

} // namespace j460::skintest
