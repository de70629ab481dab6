/*
 * Turns the text of a skin source into a SkinSpec, one directive per line. Run strips comments
 * after '#' and splits each line into words, and Directive dispatches on the first word to a
 * handler that checks its values and sets or appends fields of the spec held in skin_. Key and
 * lamp lines place rectangles through keys_, a pen in key units that keyunit, keyrow and keygap
 * set and that each key advances, so their order in the source decides positions. The first bad
 * line stops parsing with its number; ParseSkinSource uses a fresh Parser each call, so nothing
 * carries between sources.
 */
#include "SkinSource.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace j460::skingen {
namespace {

// Words of a line; a word in double quotes may hold blanks, and an option
// written key="..." keeps its quoted value whole.
QStringList SplitWords(const QString& line)
{
    // A word is either an optional word= followed by a double-quoted run, or any run of
    // non-blanks; every quote is then removed. So sample="Play all" x gives the words sample=Play
    // all and x.
    static const QRegularExpression word(QStringLiteral(R"((\w+=)?"[^"]*"|\S+)"));
    QStringList words;
    for (auto it = word.globalMatch(line); it.hasNext();)
        words << it.next().captured(0).remove(QLatin1Char('"'));
    return words;
}

// The text must split into exactly count parts, each a number: "10,20,30,40" with count 4 gives
// four values, while "10,20" gives nullopt.
std::optional<std::vector<double>> Numbers(const QString& text, QChar separator, int count)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != count)
        return std::nullopt;
    std::vector<double> values;
    for (const QString& part : parts) {
        bool ok = false;
        values.push_back(part.toDouble(&ok));
        if (!ok)
            return std::nullopt;
    }
    return values;
}

std::optional<QRect> RectOf(const QString& text)
{
    const auto v = Numbers(text, QLatin1Char(','), 4);
    if (!v)
        return std::nullopt;
    // Values are truncated toward zero, so 12.9 becomes 12.
    return QRect(int((*v)[0]), int((*v)[1]), int((*v)[2]), int((*v)[3]));
}

std::optional<QPoint> PointOf(const QString& text)
{
    const auto v = Numbers(text, QLatin1Char(','), 2);
    if (!v)
        return std::nullopt;
    return QPoint(int((*v)[0]), int((*v)[1]));
}

std::optional<QSize> SizeOf(const QString& text)
{
    // Sizes use x as their separator, as in 640x480.
    const auto v = Numbers(text, QLatin1Char('x'), 2);
    if (!v)
        return std::nullopt;
    return QSize(int((*v)[0]), int((*v)[1]));
}

std::optional<LookState> StateOf(const QString& text)
{
    static const QHash<QString, LookState> states = {
        {QStringLiteral("normal"), LookState::Normal},
        {QStringLiteral("over"), LookState::Over},
        {QStringLiteral("down"), LookState::Down},
        {QStringLiteral("disable"), LookState::Disable},
    };
    const auto it = states.find(text);
    return it == states.end() ? std::nullopt : std::optional<LookState>(*it);
}

// Keys are laid out in key units: a row starts at a point and each key moves
// the pen right by its width.
struct KeyPen
{
    // Pixels per key unit; it stays 0 until keyunit sets it.
    double unit = 0;
    QPointF origin;
    QPointF at;  // in units
    int gap = 2; // pixels between neighbouring caps

    // Example: unit 40, origin (10,20) and pen at (1.5,0) with width 1 give x 10+60=70, y 20 and a
    // 38×38 rectangle. The gap comes off the right and bottom only, so neighbouring caps stay 2 px
    // apart.
    QRect Rect(double x, double y, double w, double h) const
    {
        const auto px = [this](double units) { return int(std::lround(units * unit)); };
        return QRect(int(origin.x()) + px(x), int(origin.y()) + px(y), px(w) - gap, px(h) - gap);
    }
};

class Parser
{
public:
    ParseResult Run(const QString& text)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            // Everything from the first '#' on is dropped, even inside quotes, so colour values
            // are written without '#' and ControlOption puts it back.
            const QString line = lines[i].section(QLatin1Char('#'), 0, 0).trimmed();
            if (line.isEmpty())
                continue;
            const QString why = Directive(SplitWords(line));
            if (!why.isEmpty())
                return {std::nullopt, QStringLiteral("line %1: %2").arg(i + 1).arg(why)};
        }
        // Checked only after every line, so window may come anywhere in a skin; a size that was
        // never set is empty and fails here.
        if (!skin_.iniName.isEmpty() && skin_.size.isEmpty())
            return {std::nullopt, QStringLiteral("a skin needs its window size")};
        return {skin_, {}};
    }

private:
    using Handler = QString (Parser::*)(const QStringList&);

    QString Directive(const QStringList& words)
    {
        static const QHash<QString, Handler> handlers = {
            {QStringLiteral("ini"), &Parser::Ini},
            {QStringLiteral("window"), &Parser::Window},
            {QStringLiteral("hide"), &Parser::Hide},
            {QStringLiteral("colormask"), &Parser::ColorMask},
            {QStringLiteral("region"), &Parser::Region},
            {QStringLiteral("control"), &Parser::Control},
            {QStringLiteral("cut"), &Parser::Cut},
            {QStringLiteral("thumbnail"), &Parser::Thumbnail},
            {QStringLiteral("thumbs"), &Parser::Thumbs},
            {QStringLiteral("scrollbar"), &Parser::ScrollBar},
            {QStringLiteral("appicon"), &Parser::AppIcon},
            {QStringLiteral("themeicon"), &Parser::ThemeIcon},
            {QStringLiteral("keyedicon"), &Parser::KeyedIcon},
            {QStringLiteral("keyunit"), &Parser::KeyUnit},
            {QStringLiteral("keyrow"), &Parser::KeyRow},
            {QStringLiteral("key"), &Parser::Key},
            {QStringLiteral("keygap"), &Parser::KeyGap},
            {QStringLiteral("lamp"), &Parser::Lamp},
        };
        // A line that is not blank after trimming always yields at least one word, so first() has
        // something to read.
        const auto it = handlers.find(words.first());
        if (it == handlers.end())
            return QStringLiteral("unknown directive \"%1\"").arg(words.first());
        // Calls the matching member handler on this parser, which returns an empty string on
        // success.
        return (this->**it)(words);
    }

    static QString Need(const QStringList& words, int count)
    {
        // count includes the directive itself: Need(w, 4) on "control button" reports that
        // "control" needs 3 values. Extra words pass here and are left to each handler.
        return words.size() < count ? QStringLiteral("\"%1\" needs %2 values").arg(words.first()).arg(count - 1)
                                    : QString();
    }

    QString Ini(const QStringList& w)
    {
        if (const QString why = Need(w, 2); !why.isEmpty())
            return why;
        skin_.iniName = w[1];
        return {};
    }

    QString Window(const QStringList& w)
    {
        if (const QString why = Need(w, 2); !why.isEmpty())
            return why;
        const auto size = SizeOf(w[1]);
        if (!size)
            return QStringLiteral("window size is WIDTHxHEIGHT");
        skin_.size = *size;
        // Options are read in order after the size, and a repeated one overrides the earlier one;
        // a chamfer that is not a number becomes 0.
        for (const QString& option : w.mid(2)) {
            if (option.startsWith(QLatin1String("fill=")))
                skin_.fill = option.mid(5);
            else if (option.startsWith(QLatin1String("chamfer=")))
                skin_.chamfer = option.mid(8).toInt();
            else
                return QStringLiteral("unknown window option \"%1\"").arg(option);
        }
        return {};
    }

    QString Hide(const QStringList&)
    {
        skin_.hide = true;
        return {};
    }

    QString ColorMask(const QStringList&)
    {
        skin_.colorMask = true;
        return {};
    }

    QString Region(const QStringList& w)
    {
        if (const QString why = Need(w, 3); !why.isEmpty())
            return why;
        const auto rect = RectOf(w[2]);
        if (!rect)
            return QStringLiteral("region rectangle is X,Y,W,H");
        skin_.regions.push_back({w[1], *rect});
        return {};
    }

    QString Control(const QStringList& w)
    {
        if (const QString why = Need(w, 4); !why.isEmpty())
            return why;
        ControlSpec control;
        control.kind = w[1];
        control.name = w[2];
        const auto rect = RectOf(w[3]);
        // QRect::isEmpty also rejects a zero or negative width or height.
        if (!rect || rect->isEmpty())
            return QStringLiteral("control rectangle is X,Y,W,H with a positive size");
        control.rect = *rect;
        // Options apply in order, so a repeated option keeps its last value; the first unknown
        // option fails the whole line.
        for (const QString& option : w.mid(4)) {
            const QString why = ControlOption(control, option);
            if (!why.isEmpty())
                return why;
        }
        skin_.controls.push_back(control);
        return {};
    }

    static QString ControlOption(ControlSpec& control, const QString& option)
    {
        // The key is what comes before the first '=' and the value is everything after it, so a
        // value may itself hold '='; an option without '=' is its own key.
        const QString key = option.section(QLatin1Char('='), 0, 0);
        const QString value = option.section(QLatin1Char('='), 1);
        if (key == QLatin1String("text")) {
            control.textRect = RectOf(value);
            return control.textRect ? QString() : QStringLiteral("text rectangle is X,Y,W,H");
        }
        if (key == QLatin1String("slant")) {
            control.slant = PointOf(value);
            return control.slant ? QString() : QStringLiteral("slant is LEFT,RIGHT");
        }
        // A colour value carries no '#', since '#' starts a comment, so one is put in front here.
        // pt gives 0 for a non-number, and once is matched against the whole word.
        if (key == QLatin1String("icon"))
            control.icon = value;
        else if (key == QLatin1String("legend"))
            control.legend = value;
        else if (key == QLatin1String("colour"))
            control.colour = QColor(QLatin1Char('#') + value);
        else if (key == QLatin1String("sample"))
            control.sample = value;
        else if (key == QLatin1String("pt"))
            control.samplePoints = value.toInt();
        else if (option == QLatin1String("once"))
            control.once = true;
        else
            return QStringLiteral("unknown control option \"%1\"").arg(option);
        return {};
    }

    QString Cut(const QStringList& w)
    {
        if (const QString why = Need(w, 4); !why.isEmpty())
            return why;
        const auto state = StateOf(w[3]);
        if (!state)
            return QStringLiteral("state is normal, over, down or disable");
        CutSpec cut{w[1], w[2], *state, {}};
        // Only the fifth word is read, and only when it starts with icon=.
        if (w.size() > 4 && w[4].startsWith(QLatin1String("icon=")))
            cut.icon = w[4].mid(5);
        skin_.cuts.push_back(cut);
        return {};
    }

    QString Thumbnail(const QStringList& w)
    {
        if (const QString why = Need(w, 3); !why.isEmpty())
            return why;
        skin_.thumbnail = w[1];
        // A width that is not a number becomes 0.
        skin_.thumbnailWidth = w[2].toInt();
        return {};
    }

    QString Thumbs(const QStringList&)
    {
        skin_.thumbs = true;
        return {};
    }

    QString ScrollBar(const QStringList& w)
    {
        if (const QString why = Need(w, 2); !why.isEmpty())
            return why;
        skin_.scrollBar = w[1];
        return {};
    }

    QString AppIcon(const QStringList& w)
    {
        if (const QString why = Need(w, 3); !why.isEmpty())
            return why;
        // Any state word other than plugged makes an unplugged icon.
        skin_.appIcons.push_back({w[1], w[2] == QLatin1String("plugged")});
        return {};
    }

    // themeicon NAME SIZE... where a size is a number of pixels or "scalable"
    QString ThemeIcon(const QStringList& w)
    {
        if (const QString why = Need(w, 3); !why.isEmpty())
            return why;
        ThemeIconSpec icon{w[1], {}, false};
        for (const QString& size : w.mid(2)) {
            bool isNumber = false;
            const int pixels = size.toInt(&isNumber);
            // Sizes can mix with scalable: "48 256 scalable" gives sizes 48 and 256 and an SVG,
            // while "0" or "2048" fails the line.
            if (size == QLatin1String("scalable"))
                icon.scalable = true;
            else if (isNumber && pixels > 0 && pixels <= 1024)
                icon.sizes.push_back(pixels);
            else
                return QStringLiteral("theme icon size \"%1\" is neither 1..1024 nor scalable").arg(size);
        }
        skin_.themeIcons.push_back(icon);
        return {};
    }

    // keyedicon FILE WIDTHxHEIGHT ICON INK
    QString KeyedIcon(const QStringList& w)
    {
        if (const QString why = Need(w, 5); !why.isEmpty())
            return why;
        const auto size = SizeOf(w[2]);
        if (!size || size->isEmpty())
            return QStringLiteral("icon picture size is WIDTHxHEIGHT");
        // The ink word is kept as written; KeyedIcon in the renderer needs one that IsKeyedIconInk
        // accepts.
        skin_.keyedIcons.push_back({w[1], *size, w[3], w[4]});
        return {};
    }

    QString KeyUnit(const QStringList& w)
    {
        if (const QString why = Need(w, 3); !why.isEmpty())
            return why;
        const auto origin = PointOf(w[2]);
        if (!origin)
            return QStringLiteral("key origin is X,Y");
        // A unit that is not a positive number makes every later key fail with the key-unit
        // message.
        keys_.unit = w[1].toDouble();
        keys_.origin = *origin;
        return {};
    }

    QString KeyRow(const QStringList& w)
    {
        if (const QString why = Need(w, 3); !why.isEmpty())
            return why;
        // Sets the pen in key units, not pixels: keyrow 0 1 starts a row one unit below the
        // origin.
        keys_.at = QPointF(w[1].toDouble(), w[2].toDouble());
        return {};
    }

    QString KeyGap(const QStringList& w)
    {
        if (const QString why = Need(w, 2); !why.isEmpty())
            return why;
        // Moves the pen right without placing a key, so keygap 0.25 leaves a quarter-unit space.
        keys_.at.rx() += w[1].toDouble();
        return {};
    }

    // key NAME WIDTH[xHEIGHT] ["LEGEND"] [absent]
    QString Key(const QStringList& w)
    {
        if (const QString why = Need(w, 3); !why.isEmpty())
            return why;
        // WIDTH alone means one unit high, so 2.25 and 1x2 are both accepted.
        const QStringList size = w[2].split(QLatin1Char('x'));
        const double width = size[0].toDouble();
        const double height = size.size() > 1 ? size[1].toDouble() : 1.0;
        ControlSpec key;
        key.kind = QStringLiteral("key");
        key.name = w[1];
        key.rect = keys_.Rect(keys_.at.x(), keys_.at.y(), width, height);
        // absent turns the key into an absent control, and any other word becomes the legend, the
        // last one winning.
        for (const QString& extra : w.mid(3)) {
            if (extra == QLatin1String("absent"))
                key.kind = QStringLiteral("absent");
            else
                key.legend = extra;
        }
        // With no unit every length is 0 pixels, so the rectangle is -2 wide and empty; checking
        // after it is built gives both failures one message.
        if (key.rect.isEmpty() || keys_.unit <= 0)
            return QStringLiteral("keys need a key unit first");
        skin_.controls.push_back(key);
        // Only a placed key moves the pen, by its width in units, so the next key starts just
        // after it.
        keys_.at.rx() += width;
        return {};
    }

    // lamp NAME X,Y WIDTHxHEIGHT (key units)
    QString Lamp(const QStringList& w)
    {
        if (const QString why = Need(w, 4); !why.isEmpty())
            return why;
        const auto at = Numbers(w[2], QLatin1Char(','), 2);
        const auto size = Numbers(w[3], QLatin1Char('x'), 2);
        if (!at || !size)
            return QStringLiteral("lamp is NAME X,Y WxH in key units");
        ControlSpec lamp;
        lamp.kind = QStringLiteral("lamp");
        lamp.name = w[1];
        // Placed at absolute key-unit coordinates from the origin; the pen is neither read nor
        // moved.
        lamp.rect = keys_.Rect((*at)[0], (*at)[1], (*size)[0], (*size)[1]);
        skin_.controls.push_back(lamp);
        return {};
    }

    // Both collect state across the lines of one Run.
    SkinSpec skin_;
    KeyPen keys_;
};

} // namespace

ParseResult ParseSkinSource(const QString& text)
{
    return Parser().Run(text);
}

} // namespace j460::skingen
