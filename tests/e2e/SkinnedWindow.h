#pragma once

// The user's hand and eye on a window of skinned controls: xdotool points at
// the controls the skin map knows, ImageMagick shows how they look.
#include "e2e/ScreenTour.h"
#include "e2e/Xdotool.h"

#include <QImage>

#include <gtest/gtest.h>

namespace j460::test {

// The user's hand and eye on a window of skinned controls.
class SkinnedWindow
{
public:
    SkinnedWindow(const SkinMap& skins, SkinPart part, QString id) : skins_(skins), part_(part), id_(std::move(id)) {}

    const QString& Id() const { return id_; }

    // Where the control lies on the screen.
    QRect Area(const char* control) const
    {
        const std::optional<QRect> area = skins_.Area(part_, QLatin1String(control));
        EXPECT_TRUE(area) << control << " is in the skin";
        return area.value_or(QRect()).translated(WindowArea(id_).topLeft());
    }
    void PointAt(const char* control) const
    {
        const QPoint centre = skins_.Centre(part_, QLatin1String(control)).value_or(QPoint());
        Xdotool({"mousemove", "--window", id_, QString::number(centre.x()), QString::number(centre.y())});
    }
    void Click(const char* control) const
    {
        PointAt(control);
        Xdotool({"click", "1"});
    }
    QImage Look(const char* control) const { return ScreenShot().copy(Area(control)); }

private:
    const SkinMap& skins_;
    SkinPart part_;
    QString id_;
};

} // namespace j460::test
