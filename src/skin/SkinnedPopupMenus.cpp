/*
 * Restyles every QMenu of the application. An event filter on qApp catches each menu's Polish
 * event and gives it one shared SkinnedMenuStyle, which paints panel, separators, selection,
 * submenu triangles, check marks and captions in the PopupMenuStyle colours. Menus whose parent is
 * not a menu count as top-level and get aboutToShow/aboutToHide hooks that call the notifier with
 * 1 and 0 and apply, then clear, a one-shot minimum width. The skinner lives in a QPointer owned
 * by qApp, and a notifier set before skinning waits in PendingNotifier. OpenPopupAtControl sets
 * the style's measure before exec and clears it after.
 */
#include "skin/SkinnedPopupMenus.h"

#include "skin/Contrast.h"
#include "skin/Skin.h"
#include "skin/SkinImage.h"
#include "support/SystemHelpers.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace j460 {
namespace {

constexpr int kSeparatorHeight = 8;
constexpr int kItemMinimumHeight = 18;
constexpr int kItemExtraWidth = 47;
constexpr int kTextLeft = 22;
constexpr int kTextRightGap = 12;
constexpr int kPopupItemHeight = 19;
constexpr int kPopupTextWidthGap = 19;

// Extra room for the items of the menu opened at a skin control.
struct PopupMeasure
{
    int minimumTextWidth = 0;
    int itemHeight = 0;
};

class SkinnedMenuStyle final : public QProxyStyle
{
public:
    explicit SkinnedMenuStyle(const PopupMenuStyle& colours) : colours_(colours) {}

    void SetMeasure(const PopupMeasure& measure) { measure_ = measure; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelMenu || element == PE_FrameMenu) {
            painter->fillRect(option->rect, ToQColor(colours_.background));
            painter->setPen(ToQColor(colours_.frame));
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuEmptyArea) {
            painter->fillRect(option->rect, ToQColor(colours_.background));
            return;
        }
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        DrawItem(*item, painter);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return {size.width(), kSeparatorHeight};
        // Measured in the font it is drawn in: the default item is bold.
        QFont font = item->font;
        font.setBold(item->menuItemType == QStyleOptionMenuItem::DefaultItem);
        const QFontMetrics metrics(font);
        // Only the caption before a tab is measured: "Open\tCtrl+O" with a 30-pixel "Open" is at
        // least 30 + 47 = 77 wide, or the control-based minimum if that is larger.
        const int textWidth = metrics.size(Qt::TextShowMnemonic, item->text.section(u'\t', 0, 0)).width();
        const int width = std::max({size.width(), textWidth + kItemExtraWidth, measure_.minimumTextWidth});
        // A 13-pixel font gives 17, which is raised to the 18 minimum, or to 19 while a control's
        // popup is open.
        const int height = std::max({size.height(), metrics.height() + 4, kItemMinimumHeight, measure_.itemHeight});
        return {width, height};
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The 1-pixel panel width matches the 1-pixel frame that drawPrimitive draws.
        if (metric == PM_MenuPanelWidth)
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    // Every item but a disabled one reads at 4.5:1 on what lies behind it.
    QColor TextColour(const QStyleOptionMenuItem& item) const
    {
        if (!(item.state & State_Enabled))
            return ToQColor(colours_.disabledText);
        const auto readable = [](ColorRef text, ColorRef behind) {
            // ReadableInk gets the single colour the text sits on, as a one-element span.
            return ToQColor(ReadableInk(text, std::span(&behind, 1)));
        };
        if (item.state & State_Selected)
            return readable(colours_.highlightText, colours_.selectionFill);
        if (item.menuItemType == QStyleOptionMenuItem::DefaultItem)
            return readable(colours_.defaultText, colours_.background);
        return readable(colours_.text, colours_.background);
    }

    void DrawItem(const QStyleOptionMenuItem& item, QPainter* painter) const
    {
        const QRect r = item.rect;
        painter->save();
        painter->fillRect(r, ToQColor(colours_.background));
        if (item.menuItemType == QStyleOptionMenuItem::Separator) {
            painter->setPen(ToQColor(colours_.frame));
            const int y = r.top() + r.height() / 2;
            // The line is one pixel in from each side, at the vertical middle of the 8-pixel
            // separator height.
            painter->drawLine(r.left() + 1, y, r.right() - 1, y);
            painter->restore();
            return;
        }
        const QColor text = TextColour(item);
        if ((item.state & State_Selected) && (item.state & State_Enabled)) {
            painter->setPen(ToQColor(colours_.selectionFrame));
            painter->setBrush(ToQColor(colours_.selectionFill));
            // adjusted(0, 0, -1, -1) keeps the 1-pixel outline inside r, since drawRect of a QRect
            // otherwise covers one more pixel to the right and below.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        // This is the exclusive right edge (left + width), one past QRect::right().
        const int right = r.left() + r.width();
        if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
            // The triangle is 6 high and 3 wide, with its tip 7 pixels from the right; in a
            // 19-pixel item its top lies 6 below the item top.
            const int y = r.top() + (r.height() - 6) / 2;
            const QPoint triangle[] = {{right - 10, y}, {right - 10, y + 6}, {right - 7, y + 3}};
            painter->setPen(text);
            painter->setBrush(text);
            painter->drawPolygon(triangle, 3);
        }
        if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked) {
            painter->setPen(text);
            const int y = r.top() + (r.height() - 7) / 2 + 2;
            // Three polylines, each one pixel lower, draw a tick 3 pixels thick.
            for (int step = 0; step < 3; ++step) {
                const QPoint mark[] = {
                    {r.left() + 4, y + step}, {r.left() + 6, y + 2 + step}, {r.left() + 11, y - 3 + step}};
                painter->drawPolyline(mark, 3);
            }
        }
        QFont font = item.font;
        font.setBold(item.menuItemType == QStyleOptionMenuItem::DefaultItem);
        painter->setFont(font);
        painter->setPen(text);
        const QString caption = item.text.section(u'\t', 0, 0);
        // Text runs from 22 pixels in to 12 before the right edge; shortcut text after a tab is
        // not drawn.
        const QRect textArea(r.left() + kTextLeft, r.top(), right - kTextRightGap - r.left() - kTextLeft, r.height());
        painter->drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextShowMnemonic,
                          caption);
        painter->restore();
    }

    PopupMenuStyle colours_;
    PopupMeasure measure_;
};

// Gives every menu the skinned style as it is prepared and tells the
// notifier when top-level menus open and close.
class MenuSkinner final : public QObject
{
public:
    explicit MenuSkinner(const PopupMenuStyle& colours) : style_(new SkinnedMenuStyle(colours)) {}
    ~MenuSkinner() override
    {
        // Any menu still using the style is detached from it before deletion, so no menu keeps a
        // pointer to the deleted style.
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* menu = qobject_cast<QMenu*>(widget);
            if (menu && menu->style() == style_)
                menu->setStyle(nullptr);
        }
        delete style_;
    }

    SkinnedMenuStyle* Style() const { return style_; }
    void SetNotifier(std::function<void(int)> notifier) { notifier_ = std::move(notifier); }
    void SetNextWidth(int width) { nextWidth_ = width; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        // Setting the style only when it differs means each menu's signals are hooked once, even
        // if the menu is polished again.
        if (menu && event->type() == QEvent::Polish && menu->style() != style_) {
            menu->setStyle(style_);
            // A menu whose parent widget is not a QMenu is a top-level popup, not a submenu.
            if (!qobject_cast<QMenu*>(menu->parentWidget()))
                WatchTopLevel(menu);
        }
        // Returning false lets the Polish event go on to the menu.
        return false;
    }

private:
    void WatchTopLevel(QMenu* menu)
    {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            if (notifier_)
                notifier_(1);
            // A width of 0 or less leaves the menu's own minimum in place.
            if (nextWidth_ > 0)
                menu->setMinimumWidth(nextWidth_);
        });
        connect(menu, &QMenu::aboutToHide, this, [this, menu] {
            // Clearing the width here makes SetNextMenuWidth apply to one menu only.
            nextWidth_ = 0;
            menu->setMinimumWidth(0);
            if (notifier_)
                notifier_(0);
        });
    }

    SkinnedMenuStyle* style_;
    std::function<void(int)> notifier_;
    int nextWidth_ = 0;
};

// Owned by the application, so it ends with the program at the latest.
QPointer<MenuSkinner>& Skinner()
{
    static QPointer<MenuSkinner> skinner;
    return skinner;
}

std::function<void(int)>& PendingNotifier()
{
    static std::function<void(int)> notifier;
    return notifier;
}

} // namespace

int SkinPopupMenus(const PopupMenuStyle& style)
{
    if (!IsSkinnableWindows() || !qApp)
        return 0;
    // Any earlier skinner is removed first, so only one filter and style are active.
    UnskinPopupMenus();
    Skinner() = new MenuSkinner(style);
    Skinner()->setParent(qApp);
    // A notifier set before this call, held in PendingNotifier, is handed on here.
    Skinner()->SetNotifier(PendingNotifier());
    qApp->installEventFilter(Skinner());
    return 1;
}

void UnskinPopupMenus()
{
    // Deleting through the QPointer nulls it, so ArePopupMenusSkinned turns false; with no skinner
    // this deletes null and does nothing.
    delete Skinner().data();
}

bool ArePopupMenusSkinned()
{
    return Skinner() != nullptr;
}

void SetMenuTrackingNotifier(std::function<void(int)> notifier)
{
    // The notifier is kept for a later SkinPopupMenus as well as given to the current skinner;
    // without a skinner it only waits.
    PendingNotifier() = notifier;
    if (Skinner())
        Skinner()->SetNotifier(std::move(notifier));
}

void SetNextMenuWidth(int width)
{
    if (Skinner())
        Skinner()->SetNextWidth(width);
}

QAction* OpenPopupAtControl(QMenu* menu, TSkin& skin, const TSkinButton& control, bool beside)
{
    if (!menu)
        return nullptr;
    const SkinRect anchor = control.extraArea.IsEmpty() ? control.main.rect : control.extraArea;
    // Below, the point is one pixel right of the anchor's left, at its exclusive bottom; beside,
    // it is one past its exclusive right, at its top. These are skin-image coordinates, mapped to
    // the screen when there is an image.
    const QPoint local = beside ? QPoint(anchor.right + 1, anchor.top) : QPoint(anchor.left + 1, anchor.bottom);
    const QPoint at = skin.Image() ? skin.Image()->mapToGlobal(local) : local;
    skin.MouseLeave();
    if (Skinner()) {
        // A 120-pixel anchor gives items at least 101 wide and 19 high, and a menu at least 120
        // wide.
        Skinner()->Style()->SetMeasure({anchor.Width() - kPopupTextWidthGap, kPopupItemHeight});
        SetNextMenuWidth(anchor.Width());
    }
    QPointer<QMenu> guard(menu);
    QAction* chosen = menu->exec(at);
    if (Skinner())
        Skinner()->Style()->SetMeasure({});
    // The guard is null if the menu was deleted while exec ran; then nullptr is returned instead
    // of its action.
    return guard ? chosen : nullptr;
}

} // namespace j460
