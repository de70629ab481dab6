#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace j460 {

// The image control of a skinned window: shows its skin's working picture,
// repainting only what the skin reports changed, and hands its mouse events
// to whoever listens.
class TSkinImage : public QWidget
{
public:
    // The point, and whether the event pressed a button.
    using MouseListener = std::function<void(QPoint, bool press)>;

    explicit TSkinImage(QWidget* parent = nullptr);

    // The picture shown (a null image when none).
    const QImage& Picture() const;
    // Shows the picture, which stays the caller's and must outlive its use
    // here (null: show nothing), and sizes the control to it.
    void SetPicture(const QImage* picture);
    // Repaints the area of the picture that changed; an outline goes with it.
    void ShowChanges(const QRegion& area);
    // Draws an outline over the picture until the next change is shown.
    void DrawOutline(const QRect& rect, const QColor& colour, int width);

    void SetMouseListener(MouseListener listener) { listener_ = std::move(listener); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Outline
    {
        QRect rect;
        QColor colour;
        int width = 0;
        // What the pen covers: half its width on either side of the edges, rounded up.
        QRect Covered() const { return rect.adjusted(-width, -width, width, width); }
    };

    void Report(QMouseEvent* event);
    void ClearOutline();

    const QImage* picture_ = nullptr;
    std::optional<Outline> outline_;
    MouseListener listener_;
};

} // namespace j460
