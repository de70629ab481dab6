#pragma once

#include <QPoint>
#include <QString>

namespace j460 {

// The hint balloon skins show over their controls; the main window owns the
// one in use. Skins show no hints while none is installed.
class BalloonHint
{
public:
    virtual ~BalloonHint() = default;
    // Anchored at a screen point; pointing down-right (balloon below the
    // point) when below is set, else up-right.
    virtual void Show(const QString& text, QPoint anchor, bool below) = 0;
    virtual void Cancel() = 0;
    virtual bool IsShowing() const = 0;
};

// Installs the program's balloon (nullptr: none).
void UseBalloonHint(BalloonHint* hint);
BalloonHint* CurrentBalloonHint();

// The balloon as tool tips show it.
class ToolTipBalloonHint final : public BalloonHint
{
public:
    void Show(const QString& text, QPoint anchor, bool below) override;
    void Cancel() override;
    bool IsShowing() const override;
};

} // namespace j460
