#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace j460 {

class HueBar;

// A two-dimensional colour field: saturation across, brightness down, for the
// hue of its hue bar. Both axes run from full at the left and top to none.
class ColorField : public QWidget
{
    Q_OBJECT

public:
    explicit ColorField(QWidget* parent = nullptr);

    QColor Color() const { return colour_; }
    void SetColor(const QColor& colour);
    // The hue bar that picks this field's hue; the two follow each other.
    void LinkHueBar(HueBar* bar);
    HueBar* LinkedHueBar() const { return hueBar_; }
    void SetCrossColor(const QColor& colour);

signals:
    void ColorChanged(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PickAt(QPoint point);
    void SetHue(int hue);
    void RebuildField();

    QColor colour_ = QColor::fromHsv(0, 255, 255);
    int hue_ = 0;
    QColor cross_ = Qt::white;
    QImage field_;
    HueBar* hueBar_ = nullptr;
};

// A hue slider; horizontal when at least as wide as it is high.
class HueBar : public QWidget
{
    Q_OBJECT

public:
    explicit HueBar(QWidget* parent = nullptr);

    int Hue() const { return hue_; }
    void SetHue(int hue);
    void SetArrowColor(const QColor& colour);
    bool IsHorizontal() const { return width() >= height(); }

signals:
    void HueChanged(int hue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void PickAt(QPoint point);

    int hue_ = 0;
    QColor arrow_ = Qt::white;
};

} // namespace j460
