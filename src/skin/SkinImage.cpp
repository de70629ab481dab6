#include "skin/SkinImage.h"

#include "skin/SkinBitmap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace j460 {

TSkinImage::TSkinImage(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSkinImage::SetPicture(const QImage& picture)
{
    picture_ = picture.copy();
    resize(picture_.size());
    update();
}

void TSkinImage::CopyToPicture(const QImage& source, const QRegion& area)
{
    if (picture_.size() != source.size() || picture_.format() != source.format()) {
        SetPicture(source);
        return;
    }
    for (const QRect& rect : area) {
        const SkinRect block = SkinRect::FromQRect(rect);
        CopyBlock(picture_, rect.topLeft(), source, block);
    }
    update(area);
}

void TSkinImage::DrawOutline(const QRect& rect, const QColor& colour, int width)
{
    if (picture_.isNull())
        return;
    QPainter painter(&picture_);
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.end();
    update();
}

void TSkinImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& rect : event->region())
        painter.drawImage(rect.topLeft(), picture_, rect);
}

void TSkinImage::Report(QMouseEvent* event)
{
    if (listener_)
        listener_(event->position().toPoint(),
                  event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick);
}

void TSkinImage::mousePressEvent(QMouseEvent* event)
{
    Report(event);
}

void TSkinImage::mouseMoveEvent(QMouseEvent* event)
{
    Report(event);
}

void TSkinImage::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointer<TSkinImage> alive(this);
    Report(event);
    // Windows reports the pointer once more when a click lets the mouse go;
    // X does not, and without a report with the button up the skin would take
    // the next press at the same spot, a second click, as no press at all.
    if (alive && listener_)
        listener_(event->position().toPoint(), false);
}

void TSkinImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    Report(event);
}

} // namespace j460
