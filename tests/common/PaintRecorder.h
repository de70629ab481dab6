#pragma once

// What a widget was asked to paint: the areas of its paint events, gathered
// until cleared.
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

namespace j460::test {

class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QObject* watched) { watched->installEventFilter(this); }

    const QRegion& Painted() const { return painted_; }
    int Paints() const { return paints_; }
    void Clear()
    {
        painted_ = QRegion();
        paints_ = 0;
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted_ += static_cast<QPaintEvent*>(event)->region();
            ++paints_;
        }
        return false;
    }

private:
    QRegion painted_;
    int paints_ = 0;
};

} // namespace j460::test
