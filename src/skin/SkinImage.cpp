#include "skin/SkinImage.h"

#include "skin/Skin.h"
#include "skin/SkinAccessible.h"
#include "skin/SkinBitmap.h"
#include "skin/SkinnedDialog.h"

#include <QDialog>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace j460 {
namespace {

// Rows of a repainted area converted at a time.
constexpr int kBandRows = 32;

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step with SSSE3's byte shuffle; gives how many it converted.
__attribute__((target("ssse3"))) int ToRgb32Shuffled(const uchar* from, QRgb* to, int count)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000));
    int x = 0;
    // A step reads 16 bytes for the 12 it converts: it stops while 18 remain.
    for (; x + 6 <= count; x += 4, from += 12) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), opaque));
    }
    return x;
}

int ToRgb32Fast(const uchar* from, QRgb* to, int count)
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    return shuffles ? ToRgb32Shuffled(from, to, count) : 0;
}
#else
int ToRgb32Fast(const uchar*, QRgb*, int)
{
    return 0;
}
#endif

// Blue, green, red bytes to opaque 32-bit pixels: as many as the processor
// converts at once, the rest four at a time (three little-endian words hold
// four pixels).
void ToRgb32(const uchar* from, QRgb* to, int count)
{
    constexpr QRgb kOpaque = 0xFF000000;
    int x = ToRgb32Fast(from, to, count);
    from += 3 * x;
    for (; x + 4 <= count; x += 4, from += 12) {
        std::uint32_t word[3];
        std::memcpy(word, from, sizeof word);
        to[x] = kOpaque | word[0];
        to[x + 1] = kOpaque | word[0] >> 24 | word[1] << 8;
        to[x + 2] = kOpaque | word[1] >> 16 | word[2] << 16;
        to[x + 3] = kOpaque | word[2] >> 8;
    }
    for (; x < count; ++x, from += 3)
        to[x] = qRgb(from[2], from[1], from[0]);
}

// The scratch band repaints go through, shared by every image control (all
// paint on the GUI thread) and as wide as the widest area painted so far.
QImage& Band(int width)
{
    static QImage band;
    if (band.width() < width)
        band = QImage(width, kBandRows, QImage::Format_RGB32);
    return band;
}

// Where the painter writes its pixels: the window's backing store, when it
// is an image of opaque-capable 32-bit pixels of its own, placed at a whole
// pixel offset without scaling. Repaints then convert the picture's rows
// straight into it, instead of into a band that Qt copies again.
struct DirectTarget
{
    QImage* image = nullptr;
    QPoint offset;
};

std::optional<DirectTarget> DirectTargetOf(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = image->format();
    const bool thirtyTwoBits = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
    const QTransform transform = painter.deviceTransform();
    const QPointF origin = transform.map(QPointF());
    // A shared image would be detached by writing, away from what the painter and the screen use.
    if (!thirtyTwoBits || !image->isDetached() || image->devicePixelRatio() != 1.0
        || transform.type() > QTransform::TxTranslate || QPointF(origin.toPoint()) != origin)
        return std::nullopt;
    return DirectTarget{image, origin.toPoint()};
}

// Converts the area of the picture into the target's rows; false when the
// area does not lie wholly inside the target.
bool ConvertInto(const DirectTarget& target, const QImage& picture, const QRect& rect)
{
    if (!target.image->rect().contains(rect.translated(target.offset)))
        return false;
    const ImageRows<uchar> rows = WritableRows(*target.image);
    const ImageRows<const uchar> pictureRows = ReadableRows(picture);
    const int left = rect.left() + target.offset.x();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        ToRgb32(pictureRows.Row(y) + 3 * rect.left(), reinterpret_cast<QRgb*>(rows.Row(y + target.offset.y())) + left,
                rect.width());
    }
    return true;
}

// Draws the area of a 24-bit picture (blue, green, red) as 32-bit pixels,
// the form of the window's backing store: straight into it where it can be
// written, else by bands that Qt then copies instead of converting every
// pixel through its generic path.
void DrawArea(QPainter& painter, const std::optional<DirectTarget>& direct, const QImage& picture, const QRect& area)
{
    if (picture.format() != kSkinImageFormat) {
        painter.drawImage(area.topLeft(), picture, area);
        return;
    }
    const QRect rect = area.intersected(picture.rect());
    if (rect.isEmpty() || (direct && ConvertInto(*direct, picture, rect)))
        return;
    QImage& band = Band(rect.width());
    const ImageRows<uchar> bandRows = WritableRows(band);
    const ImageRows<const uchar> pictureRows = ReadableRows(picture);
    for (int top = rect.top(); top <= rect.bottom(); top += kBandRows) {
        const int rows = std::min(kBandRows, rect.bottom() + 1 - top);
        for (int row = 0; row < rows; ++row) {
            ToRgb32(pictureRows.Row(top + row) + 3 * rect.left(), reinterpret_cast<QRgb*>(bandRows.Row(row)),
                    rect.width());
        }
        painter.drawImage(QPoint(rect.left(), top), band, QRect(0, 0, rect.width(), rows));
    }
}

} // namespace

TSkinImage::TSkinImage(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallSkinAccessibility();
}

TSkinImage::~TSkinImage() = default;

void TSkinImage::SetSkin(TSkin* skin)
{
    if (interfaces_)
        interfaces_->Clear();
    skin_ = skin;
    setFocusPolicy(skin ? Qt::TabFocus : Qt::NoFocus);
    UpdateFocusMark();
}

SkinControlInterfaces& TSkinImage::Interfaces()
{
    if (!interfaces_)
        interfaces_ = std::make_unique<SkinControlInterfaces>(*this);
    return *interfaces_;
}

void TSkinImage::FocusMoved()
{
    UpdateFocusMark();
    if (hasFocus() && skin_)
        Interfaces().AnnounceFocus(skin_->FocusedControl());
}

void TSkinImage::ControlChanged(const TSkinButton& control)
{
    if (interfaces_)
        interfaces_->Changed(control);
}

const QImage& TSkinImage::Picture() const
{
    static const QImage none;
    return picture_ ? *picture_ : none;
}

void TSkinImage::SetPicture(const QImage* picture)
{
    picture_ = picture;
    outline_.reset();
    if (picture_)
        resize(picture_->size());
    update();
}

void TSkinImage::ShowChanges(const QRegion& area)
{
    ClearOutline();
    update(area);
}

void TSkinImage::DrawOutline(const QRect& rect, const QColor& colour, int width)
{
    if (!picture_ || picture_->isNull())
        return;
    ClearOutline();
    outline_ = Outline{rect, colour, width};
    update(outline_->Covered());
}

void TSkinImage::ClearOutline()
{
    if (outline_)
        update(outline_->Covered());
    outline_.reset();
}

void TSkinImage::paintEvent(QPaintEvent* event)
{
    if (!picture_)
        return;
    QPainter painter(this);
    const std::optional<DirectTarget> direct = DirectTargetOf(painter);
    for (const QRect& rect : event->region())
        DrawArea(painter, direct, *picture_, rect);
    if (ShowsFocus() || outline_)
        painter.setClipRegion(event->region());
    if (ShowsFocus())
        DrawFocusMark(painter);
    if (outline_) {
        painter.setPen(QPen(outline_->colour, outline_->width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline_->rect);
    }
}

void TSkinImage::Report(QMouseEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (listener_)
        listener_(event->position().toPoint(), press ? MouseChange::Pressed : MouseChange::Moved);
}

void TSkinImage::mousePressEvent(QMouseEvent* event)
{
    // The mouse took over: the mark goes until a key is used again.
    showFocus_ = false;
    UpdateFocusMark();
    Report(event);
}

void TSkinImage::mouseMoveEvent(QMouseEvent* event)
{
    Report(event);
}

void TSkinImage::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointer<TSkinImage> alive(this);
    const QPoint pointer = QCursor::pos();
    Report(event);
    // Windows reports the pointer once more when a click lets the mouse go;
    // X does not, and without a report with the button up the skin would take
    // the next press at the same spot, a second click, as no press at all.
    // A click that ran a menu or a window may end with the pointer elsewhere
    // and the button down on the press that closed the menu: the report is of
    // where the pointer is now, with the click over.
    if (!alive || !listener_)
        return;
    const QPoint now = QCursor::pos();
    listener_(now == pointer ? event->position().toPoint() : mapFromGlobal(now), MouseChange::LetGo);
}

void TSkinImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    Report(event);
}

// ------------------------------------------------------------------ keyboard

namespace {

constexpr int kMarkGap = 2;   // between the control and the mark
constexpr int kMarkWidth = 2; // of each of the mark's two rings

} // namespace

QRect TSkinImage::FocusMarkRect() const
{
    const TSkinButton* focused = ShowsFocus() && skin_ ? skin_->FocusedControl() : nullptr;
    if (!focused)
        return {};
    const int grow = kMarkGap + 2 * kMarkWidth;
    return focused->main.rect.ToQRect().adjusted(-grow, -grow, grow, grow).intersected(rect());
}

void TSkinImage::UpdateFocusMark()
{
    const QRect mark = FocusMarkRect();
    if (mark == focusMark_)
        return;
    update(focusMark_);
    update(mark);
    focusMark_ = mark;
}

// A light ring inside a dark one: one of them stands out from any skin's colours.
void TSkinImage::DrawFocusMark(QPainter& painter) const
{
    const QRect mark = FocusMarkRect();
    if (mark.isEmpty())
        return;
    painter.setBrush(Qt::NoBrush);
    const auto ring = [&](const QColor& colour, int inset) {
        painter.setPen(QPen(colour, kMarkWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        const int edge = inset + kMarkWidth / 2;
        painter.drawRect(mark.adjusted(edge, edge, -edge, -edge));
    };
    ring(Qt::black, 0);
    ring(Qt::white, kMarkWidth);
}

void TSkinImage::keyPressEvent(QKeyEvent* event)
{
    // Enter answers the window (its "Ok") until the keyboard has picked a control.
    const bool picked = std::exchange(showFocus_, true);
    UpdateFocusMark();
    const QPointer<TSkinImage> alive(this);
    const bool enter = IsEnterKey(event->key());
    if (skin_ && (picked || !enter) && skin_->KeyPress(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    // Enter that no control took answers a dialog with its "Ok"; a main window has none.
    if (alive && qobject_cast<QDialog*>(window()) && IsPlainEnter(*event) && PressDefaultButton(*window())) {
        event->accept();
        return;
    }
    if (alive)
        QWidget::keyPressEvent(event);
}

void TSkinImage::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        showFocus_ = true;
    if (skin_) {
        const std::vector<const TSkinButton*> chain = skin_->FocusChain();
        const bool keep = skin_->FocusedControl() && reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason;
        if (!chain.empty() && !keep)
            skin_->SetFocusedControl(reason == Qt::BacktabFocusReason ? chain.back() : chain.front());
        Interfaces().AnnounceFocus(skin_->FocusedControl());
    }
    UpdateFocusMark();
    QWidget::focusInEvent(event);
}

void TSkinImage::focusOutEvent(QFocusEvent* event)
{
    UpdateFocusMark();
    QWidget::focusOutEvent(event);
}

// The first Tab in a window that took the focus by itself shows where it is.
bool TSkinImage::focusNextPrevChild(bool next)
{
    const bool shown = std::exchange(showFocus_, true);
    const bool stays = skin_ && hasFocus() && ((!shown && skin_->FocusedControl()) || skin_->MoveFocus(next));
    UpdateFocusMark();
    return stays || QWidget::focusNextPrevChild(next);
}

} // namespace j460
