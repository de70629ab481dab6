#pragma once

#include "support/IniFile.h"

#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace j460::skintest {

// One "BUTTONPOS" line as the program's loader reads it.
struct ControlLine
{
    QString name;
    QRect rect;
    int a = -32768; // -32768: absent
    int b = -32768;
    int c = -1;
    int d = -1;

    // Where the caption goes: the slant narrows it, a given rectangle replaces
    // the parts of it that lie within the control.
    QRect TextRect() const;
};

std::optional<ControlLine> ParseControlLine(const QString& value);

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
