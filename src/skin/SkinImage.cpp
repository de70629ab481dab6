#include "skin/SkinImage.h"

#include "skin/SkinBitmap.h"

#include <QMouseEvent>
#include <QPainter>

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
        listener_(event->position().toPoint(), event->type() == QEvent::MouseButtonPress);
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
    Report(event);
}

void TSkinImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    Report(event);
}

} // namespace j460
