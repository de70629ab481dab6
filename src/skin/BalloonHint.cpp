#include "skin/BalloonHint.h"

#include <QFontMetrics>
#include <QToolTip>

namespace j460 {
namespace {

BalloonHint* installedHint = nullptr;

} // namespace

void UseBalloonHint(BalloonHint* hint)
{
    installedHint = hint;
}

BalloonHint* CurrentBalloonHint()
{
    return installedHint;
}

void ToolTipBalloonHint::Show(const QString& text, QPoint anchor, bool below)
{
    // A tool tip opens below its point; above the anchor it needs its own height.
    QPoint at = anchor;
    if (!below)
        at.ry() -= 2 * QFontMetrics(QToolTip::font()).height();
    QToolTip::showText(at, text);
}

void ToolTipBalloonHint::Cancel()
{
    QToolTip::hideText();
}

bool ToolTipBalloonHint::IsShowing() const
{
    return QToolTip::isVisible();
}

} // namespace j460
