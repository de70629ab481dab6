#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace j460::skingen {

// The four pictures every skin has, in the order the INI names them.
enum class LookState { Normal, Over, Down, Disable };
inline constexpr LookState kLookStates[] = {LookState::Normal, LookState::Over, LookState::Down, LookState::Disable};

// One control line of a source: what the INI lists and how the pictures draw it.
struct ControlSpec
{
    QString kind;
    QString name;
    QRect rect;
    std::optional<QRect> textRect;
    std::optional<QPoint> slant; // shift of the top edge's left and right end
    QString icon;
    QString legend; // keys: the glyphs printed on the cap
    QColor colour;  // colour cells: the colour they stand for
    QString sample; // preview only: a caption to show
    int samplePoints = 10;
    bool once = false;
};

// A decorated area of the background.
struct RegionSpec
{
    QString style;
    QRect rect;
};

// A picture cut out of one state of the skin: the control's rectangle with the
// control drawn, optionally with another icon.
struct CutSpec
{
    QString file;
    QString control;
    LookState state = LookState::Normal;
    QString icon;
};

// The program's tray icons.
struct AppIconSpec
{
    QString file;
    bool plugged = true;
};

// The program's mark in the desktop's icon theme: a PNG picture per size and,
// when asked, a scalable SVG, under hicolor/ in the icon folder.
struct ThemeIconSpec
{
    QString name;
    std::vector<int> sizes;
    bool scalable = false;
};

// An icon alone in a picture of its own, on the colour the program keys out.
struct KeyedIconSpec
{
    QString file;
    QSize size;
    QString icon;
    QString ink; // "light", "quiet" or "accent"
};

// Everything one source file describes.
struct SkinSpec
{
    QString iniName; // empty: the source only makes shared pictures
    QSize size;
    QString fill = QStringLiteral("window"); // background style
    int chamfer = 0;                         // > 0: two corners cut away by a "Mask"
    bool hide = false;                       // write a "Hide" picture (background without controls)
    bool colorMask = false;
    std::vector<RegionSpec> regions;
    std::vector<ControlSpec> controls;
    std::vector<CutSpec> cuts;
    QString thumbnail; // a scaled copy of "Normal"
    int thumbnailWidth = 0;
    bool thumbs = false; // the eight track-bar thumbs
    QString scrollBar;
    std::vector<AppIconSpec> appIcons;
    std::vector<ThemeIconSpec> themeIcons;
    std::vector<KeyedIconSpec> keyedIcons;
};

struct ParseResult
{
    std::optional<SkinSpec> skin;
    QString error; // "line N: why" when the source is wrong
};

ParseResult ParseSkinSource(const QString& text);

} // namespace j460::skingen
