#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace j460 {

// The image control of a skinned window: shows its picture (the skin's
// display surface) and hands its mouse events to whoever listens.
class TSkinImage : public QWidget
{
public:
    // The point, and whether the event pressed a button.
    using MouseListener = std::function<void(QPoint, bool press)>;

    explicit TSkinImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    // Replaces the whole picture and sizes the control to it.
    void SetPicture(const QImage& picture);
    // Copies the rectangles from the source into the picture and shows them.
    void CopyToPicture(const QImage& source, const QRegion& area);
    // Draws straight onto the picture; the next copy from the source covers it again.
    void DrawOutline(const QRect& rect, const QColor& colour, int width);

    void SetMouseListener(MouseListener listener) { listener_ = std::move(listener); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Report(QMouseEvent* event);

    QImage picture_;
    MouseListener listener_;
};

} // namespace j460
