/*
 * Checks a skin description and writes the files a skin is made of. CheckSkin reports the first
 * problem as a sentence and returns an empty string when there is none. WriteSkin renders every
 * look state through SkinRenderer, saves each as a 24-bit bitmap, and records the bitmaps and one
 * line per control in the skin's ini file. It then adds cut-outs, a thumbnail, scroll arrows, the
 * scroll-bar grid, keyed icons and the application icons. Each writer keeps going after a failed
 * file and reports the failure only in its result, so one bad path does not stop the others being
 * written.
 */
#include "Output.h"

#include "Icons.h"
#include "Renderer.h"
#include "support/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QSvgGenerator>
#include <QTextStream>

namespace j460::skingen {
namespace {

QString Stem(const SkinSpec& skin)
{
    // completeBaseName keeps every dot but the last, so "dark.blue.ini" gives "dark.blue".
    return QFileInfo(skin.iniName).completeBaseName();
}

bool Save(const QImage& image, const QString& path, const char* format)
{
    if (image.save(path, format))
        return true;
    QTextStream(stderr) << "skingen: cannot write " << path << '\n';
    return false;
}

bool SaveAppIconSvg(const QString& path, const QString& title)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        QTextStream(stderr) << "skingen: cannot write " << path << '\n';
        return false;
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setTitle(title);
    svg.setDescription(QString());
    svg.setSize(QSize(kAppIconGrid, kAppIconGrid));
    svg.setViewBox(QRect(0, 0, kAppIconGrid, kAppIconGrid));
    QPainter painter(&svg);
    // The painter is declared after the generator and the file, so it is destroyed first and
    // finishes the SVG before the file closes.
    PaintAppIcon(painter, true);
    return true;
}

// Where a desktop looks for an icon: hicolor/<size>/apps/<name>.<type>.
bool WriteThemeIcon(const ThemeIconSpec& icon, const QString& iconFolder)
{
    // A 48-pixel size lands in hicolor/48x48/apps/<name>.png, and the scalable form lands in
    // hicolor/scalable/apps/<name>.svg.
    const QDir hicolor(QDir(iconFolder).filePath(QStringLiteral("hicolor")));
    const auto place = [&](const QString& size, const char* type) {
        const QString folder = size + QStringLiteral("/apps");
        hicolor.mkpath(folder);
        return hicolor.filePath(QStringLiteral("%1/%2.%3").arg(folder, icon.name, QLatin1String(type)));
    };
    bool ok = true;
    for (int size : icon.sizes)
        ok = Save(AppIcon(true, size), place(QStringLiteral("%1x%1").arg(size), "png"), "PNG") && ok;
    if (icon.scalable)
        ok = SaveAppIconSvg(place(QStringLiteral("scalable"), "svg"), icon.name) && ok;
    return ok;
}

// Bitmaps are 24-bit, as the skin loader works on them.
bool SaveBitmap(const QImage& image, const QString& path)
{
    // Converting to RGB888 drops any alpha channel before the BMP is written.
    return Save(image.convertToFormat(QImage::Format_RGB888), path, "BMP");
}

// The engine hands a press to every control under it and the first of them
// keeps it, so a control that only marks a place would take the clicks of the
// controls inside it. This slant pulls the top edge's right end back past the
// left edge: every row of the control's hit and drawn area is empty, while its
// rectangle stays for the program to read.
QPoint EmptyingSlant(const QRect& rect)
{
    // A 40 by 12 control gets the slant (0, -480).
    return QPoint(0, -rect.width() * rect.height());
}

std::optional<QPoint> SlantOf(const ControlSpec& control)
{
    // A control that takes clicks keeps its own slant, which may be absent, and any other control
    // always gets the emptying slant.
    return TakesClicks(control) ? control.slant : EmptyingSlant(control.rect);
}

QString CheckControl(const ControlSpec& control, QSize window)
{
    // Checks run in this order and the first that fails names the problem, so an unknown kind is
    // reported before anything else.
    if (!IsControlKind(control.kind))
        return QStringLiteral("unknown kind \"%1\"").arg(control.kind);
    if (!TakesClicks(control) && (control.slant || control.textRect))
        return QStringLiteral("a control that takes no clicks takes neither a slant nor a caption rectangle");
    if (!QRect(QPoint(), window).contains(control.rect))
        return QStringLiteral("lies outside the window");
    if (!control.icon.isEmpty() && !IsIcon(control.icon))
        return QStringLiteral("unknown icon \"%1\"").arg(control.icon);
    if (control.slant && (control.textRect || !control.icon.isEmpty()))
        return QStringLiteral("a slanted control takes neither a caption rectangle nor an icon");
    if (control.textRect && !control.rect.contains(*control.textRect))
        return QStringLiteral("its caption rectangle leaves the control");
    if (control.kind == QLatin1String("icon") && control.icon.isEmpty())
        return QStringLiteral("an icon button needs its icon");
    return {};
}

struct Picture
{
    // The suffix names the bitmap file, as in <stem>_<suffix>.bmp.
    const char* key; // in "SCREEN"
    const char* suffix;
};

} // namespace

QString ControlLineText(const ControlSpec& control)
{
    const QRect r = control.rect;
    // Control "Play" at (10,20) sized 30 by 40 gives "Play, 10,20,30,40", or
    // "Play,ONCE,10,20,30,40" when it is marked once.
    QString line = QStringLiteral("%1,%2%3,%4,%5,%6")
                       .arg(control.name, control.once ? QStringLiteral("ONCE,") : QStringLiteral(" "))
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height());
    // A slant and a caption rectangle never share a line, and a line with a slant ends there.
    if (const std::optional<QPoint> slant = SlantOf(control))
        return line + QStringLiteral(",%1,%2").arg(slant->x()).arg(slant->y());
    const QRect text = control.textRect.value_or(DefaultTextRect(control));
    // The caption rectangle is written only when it differs from the control's own rectangle.
    if (text != r)
        line += QStringLiteral(",%1,%2,%3,%4").arg(text.x()).arg(text.y()).arg(text.width()).arg(text.height());
    return line;
}

QString CheckSkin(const SkinSpec& skin)
{
    QSet<QString> names;
    for (const ControlSpec& control : skin.controls) {
        const QString why = CheckControl(control, skin.size);
        if (!why.isEmpty())
            return QStringLiteral("control \"%1\": %2").arg(control.name, why);
        if (names.contains(control.name))
            return QStringLiteral("control \"%1\" appears twice").arg(control.name);
        names.insert(control.name);
    }
    // The control loop has filled the name set before the cuts are matched against it.
    for (const RegionSpec& region : skin.regions)
        if (!IsRegionStyle(region.style))
            return QStringLiteral("unknown region style \"%1\"").arg(region.style);
    for (const CutSpec& cut : skin.cuts)
        if (!names.contains(cut.control))
            return QStringLiteral("\"%1\" cuts from a control that does not exist").arg(cut.file);
    for (const KeyedIconSpec& icon : skin.keyedIcons)
        if (!IsIcon(icon.icon) || !IsKeyedIconInk(icon.ink))
            return QStringLiteral("\"%1\" takes an unknown icon or ink").arg(icon.file);
    // A skin without an ini file only yields extra files and never paints a window, so its fill is
    // not checked.
    if (!skin.iniName.isEmpty() && !IsWindowFill(skin.fill))
        return QStringLiteral("unknown window fill \"%1\"").arg(skin.fill);
    return {};
}

bool WriteSkin(const SkinSpec& skin, const PaintContext& context, const QString& skinFolder, const QString& iconFolder)
{
    const QDir skins(skinFolder);
    // Both folders are created up front, and failing to make either already marks the result as
    // failed, though writing still goes on.
    bool ok = QDir().mkpath(skinFolder) && QDir().mkpath(iconFolder);

    // Without an ini name no renderer is built, and nothing that depends on the window is written.
    if (!skin.iniName.isEmpty()) {
        const SkinRenderer renderer(skin, context);
        const QString stem = Stem(skin);
        IniFile ini;
        const auto picture = [&](const char* key, const char* suffix, const QImage& image) {
            const QString file = stem + QLatin1Char('_') + QLatin1String(suffix) + QStringLiteral(".bmp");
            ini.WriteString(QStringLiteral("SCREEN"), QLatin1String(key), file);
            ok = SaveBitmap(image, skins.filePath(file)) && ok;
        };
        // The table is indexed by the numeric value of the state, so its order must follow
        // LookState's.
        static constexpr Picture states[] = {
            {"Normal", "normal"}, {"Over", "over"}, {"Down", "down"}, {"Disable", "disable"}};
        for (LookState state : kLookStates) {
            // For a stem "dark", the Normal state goes to dark_normal.bmp and is recorded as
            // SCREEN/Normal.
            const Picture& name = states[static_cast<int>(state)];
            picture(name.key, name.suffix, renderer.State(state));
        }
        if (skin.hide)
            picture("Hide", "hide", renderer.Hide());
        if (skin.colorMask)
            picture("ColorMask", "colormask", renderer.ColourMask());
        // The mask bitmap is written only when the window has chamfered corners to cut off.
        if (skin.chamfer > 0)
            picture("Mask", "mask", renderer.WindowMask());
        // Lines are numbered from Button1 in the order the controls are listed.
        int line = 0;
        for (const ControlSpec& control : skin.controls)
            ini.WriteString(QStringLiteral("BUTTONPOS"), QStringLiteral("Button%1").arg(++line),
                            ControlLineText(control));
        ok = ini.Save(skins.filePath(skin.iniName)) && ok;
        for (const CutSpec& cut : skin.cuts)
            ok = SaveBitmap(renderer.Cut(cut), skins.filePath(cut.file)) && ok;
        if (!skin.thumbnail.isEmpty()) {
            // The thumbnail is the Normal state scaled to thumbnailWidth, with its height
            // following the aspect ratio.
            const QImage normal = renderer.State(LookState::Normal);
            ok = SaveBitmap(normal.scaledToWidth(skin.thumbnailWidth, Qt::SmoothTransformation),
                            skins.filePath(skin.thumbnail))
                && ok;
        }
    }

    if (skin.thumbs) {
        // These names are indexed by the numeric value of ThumbDirection, so their order must
        // follow that enum's.
        static constexpr const char* directions[] = {"up", "down", "left", "right"};
        // This writes eight files, such as scroll_arrow_up.bmp and scroll_arrow_up_dis.bmp.
        for (int i = 0; i < 4; ++i)
            for (bool disabled : {false, true})
                ok = SaveBitmap(Thumb(static_cast<ThumbDirection>(i), disabled),
                                skins.filePath(QStringLiteral("scroll_arrow_%1%2.bmp")
                                                   .arg(QLatin1String(directions[i]),
                                                        disabled ? QStringLiteral("_dis") : QString())))
                    && ok;
    }
    if (!skin.scrollBar.isEmpty())
        ok = SaveBitmap(ScrollBarGrid(), skins.filePath(skin.scrollBar)) && ok;
    for (const KeyedIconSpec& icon : skin.keyedIcons)
        ok = SaveBitmap(KeyedIcon(icon), skins.filePath(icon.file)) && ok;
    for (const AppIconSpec& icon : skin.appIcons)
        ok = Save(AppIcon(icon.plugged), QDir(iconFolder).filePath(icon.file), "ICO") && ok;
    for (const ThemeIconSpec& icon : skin.themeIcons)
        ok = WriteThemeIcon(icon, iconFolder) && ok;
    return ok;
}

bool WritePreview(const SkinSpec& skin, const PaintContext& context, const QString& path)
{
    // A skin without an ini file has no window to preview, and that counts as success.
    if (skin.iniName.isEmpty())
        return true;
    return Save(SkinRenderer(skin, context).Preview(), path, "PNG");
}

} // namespace j460::skingen
