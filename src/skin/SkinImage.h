#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace j460 {

class SkinControlInterfaces;
class TSkin;
struct TSkinButton;

// The image control of a skinned window: shows its skin's working picture,
// repainting only what the skin reports changed, and hands its mouse events
// to whoever listens. It is the skin's place in the window's focus chain: Tab
// walks the skin's controls, the keys go to the focused one, which wears a
// focus mark while the keyboard is in use; and it lists the controls to
// screen readers.
class TSkinImage : public QWidget
{
public:
    // What a mouse report says of the buttons: a press, nothing (a move or a
    // release: the buttons are as they are), or that they are up for certain.
    enum class MouseChange { Pressed, Moved, LetGo };
    using MouseListener = std::function<void(QPoint, MouseChange)>;

    explicit TSkinImage(QWidget* parent = nullptr);
    ~TSkinImage() override;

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

    // The skin drawing into the control (none): its controls take the keys.
    void SetSkin(TSkin* skin);
    TSkin* Skin() const { return skin_; }
    // The skin's focused control changed, or what a control shows.
    void FocusMoved();
    void ControlChanged(const TSkinButton& control);
    // The accessible objects of the skin's controls, made as screen readers ask.
    SkinControlInterfaces& Interfaces();
    // The focus mark shows: the control has the focus and the keyboard moved it.
    bool ShowsFocus() const { return showFocus_ && hasFocus(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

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
    QRect FocusMarkRect() const;
    void UpdateFocusMark();
    void DrawFocusMark(QPainter& painter) const;

    const QImage* picture_ = nullptr;
    std::optional<Outline> outline_;
    MouseListener listener_;
    TSkin* skin_ = nullptr;
    bool showFocus_ = false;
    QRect focusMark_; // where the mark was last drawn
    std::unique_ptr<SkinControlInterfaces> interfaces_;
};

} // namespace j460
